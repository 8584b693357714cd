// A demo's details as the window's tips and the command line show them, and
// the details remembered per file for the run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include "DemoDetails.h"
#include "DemoShared.h"
#include "MCore.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"

namespace vln {
namespace fs = std::filesystem;

// The details read so far in this run, per demo file (its native path), with
// the size and time of last change the file had when they were read.
struct DemoDetailsMemo {
    struct Entry {
        std::uintmax_t iSize = 0;
        fs::file_time_type tChanged{};
        DemoDetails details;
    };
    std::unordered_map<std::string, Entry> entries;
};

namespace {

const char* kindText(DemoKind e) {
    switch (e) {
        case DemoKind::Client:
            return "recorded by a player alone";
        case DemoKind::NetClient:
            return "recorded by a player on a server";
        case DemoKind::Server:
            return "recorded by a server";
        case DemoKind::Unknown:
            break;
    }
    return nullptr;
}

std::string counted(uint64_t n, const char* szOne, const char* szMany, const std::string& sGroup) {
    return digitsGrouped(static_cast<long long>(n), sGroup) + " " + (n == 1 ? szOne : szMany);
}

// The dot between the pieces, in the system's encoding; a hyphen where the
// encoding has no dot.
std::string piecesDot(IPlatform& platform) {
    std::string s = platform.textFromUtf8("\xC2\xB7");
    return s.empty() ? std::string("-") : s;
}

// Why a file that the reader could not open cannot be read.
std::error_code openFailure(const std::string& sNative) {
    std::error_code ec;
    const fs::path p = fsPathAsIs(sNative);
    const fs::file_status st = fs::status(p, ec);
    if (ec) return ec;
    if (!fs::exists(st)) return std::make_error_code(std::errc::no_such_file_or_directory);
    if (fs::is_directory(st)) return std::make_error_code(std::errc::is_a_directory);
    return std::make_error_code(std::errc::permission_denied);
}

}  // namespace

std::string demoLengthText(double dSeconds) {
    const long long iTotal = std::isfinite(dSeconds) && dSeconds > 0 ? std::llround(dSeconds) : 0;
    char sz[48];
    if (iTotal >= 3600)
        std::snprintf(sz, sizeof sz, "%lld:%02lld:%02lld", iTotal / 3600, iTotal / 60 % 60, iTotal % 60);
    else
        std::snprintf(sz, sizeof sz, "%lld:%02lld", iTotal / 60, iTotal % 60);
    return sz;
}

std::string demoDetailsText(const DemoDetails& d, const std::string& sGroup, const std::string& sDot, bool bTickRate) {
    const std::string sSep = " " + sDot + " ";
    std::string s = d.sMap.empty() ? std::string("unknown map") : d.sMap;
    if (const char* szKind = kindText(d.eKind)) s += sSep + szKind;
    s += sSep + demoLengthText(d.dSeconds);
    s += sSep + counted(d.iFrames, "frame", "frames", sGroup);
    s += sSep + counted(d.iPackages, "package", "packages", sGroup);
    if (bTickRate && d.iTickRate > 0) s += sSep + "tick rate " + std::to_string(d.iTickRate);
    if (d.bCutShort) s += sSep + "cut short";
    return s;
}

std::string demoRowTip(AppContext& ctx, const IList& lstDemos, int32_t iRow) {
    if (iRow < 0 || iRow >= lstDemos.count()) return {};
    // The entry the row was listed from, never the row's text read back as a path.
    const fs::path p = demo::listedDemo(ctx, lstDemos, iRow);
    if (p.empty()) return {};
    const std::string sNative = fsString(p);

    std::error_code ec;
    const std::uintmax_t iSize = fs::file_size(p, ec);
    const fs::file_time_type tChanged = ec ? fs::file_time_type{} : fs::last_write_time(p, ec);
    if (ec) return "This demo cannot be read: " + reasonText(ec) + ".";

    std::shared_ptr<DemoDetailsMemo>& memo = demoState(ctx).demoDetails;
    if (!memo) memo = std::make_shared<DemoDetailsMemo>();
    auto& entries = memo->entries;
    auto it = entries.find(sNative);
    if (it == entries.end() || it->second.iSize != iSize || it->second.tChanged != tChanged) {
        const std::optional<DemoDetails> d = demoDetailsRead(sNative);
        if (!d) return "This demo cannot be read: " + reasonText(openFailure(sNative)) + ".";
        it = entries.insert_or_assign(sNative, DemoDetailsMemo::Entry{iSize, tChanged, *d}).first;
    }
    return demoDetailsText(it->second.details, ctx.platform.groupingSeparator(), piecesDot(ctx.platform));
}

bool demoInfoLine(IPlatform& platform, const std::string& sFile, std::string& sLine) {
    const std::optional<DemoDetails> d = demoDetailsRead(sFile);
    if (!d) {
        sLine = "cannot read the demo " + sFile + ": " + reasonText(openFailure(sFile));
        return false;
    }
    sLine = sFile + ": " + demoDetailsText(*d, platform.groupingSeparator(), piecesDot(platform), true);
    return true;
}

}  // namespace vln

#include "AtomicFile.h"

#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "SafeCopy.h"
#include "TempFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {
namespace fs = std::filesystem;
using tempfiles::FileHandle;
using tempfiles::kNoFile;

namespace {

// What a save keeps of the file it replaces: its permission bits (POSIX).
struct Replaced {
    bool bExisting = false;
    unsigned uMode = 0;
};

// Follows at most this many symbolic links from the target, as the system does.
constexpr int kMaxLinkHops = 40;
// The count of hex digits in a temporary name (see tempfiles::TempKind::Save).
constexpr size_t kTempHexDigits = 16;

// ---- what differs between the systems ----------------------------------

#ifdef _WIN32

// An existing file that carries the read-only attribute.
bool refusesWriting(const fs::path& p) {
    const DWORD dwAttr = GetFileAttributesW(p.c_str());
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (dwAttr & FILE_ATTRIBUTE_READONLY) != 0;
}

Replaced replacedOf(const fs::path&) { return {}; }

void modeKeep(FileHandle, const Replaced&) {}

#else

// An existing file that nobody may write (mode 0444: the user made it
// read-only, which even root respects here, as Windows does its read-only
// attribute), or that this process may not write.
bool refusesWriting(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

Replaced replacedOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<unsigned>(st.st_mode & 07777)};
}

// Gives the new file the replaced file's bits. Best effort: some file systems
// keep no permission bits.
void modeKeep(FileHandle h, const Replaced& old) {
    if (old.bExisting) (void)::fchmod(static_cast<int>(h), static_cast<mode_t>(old.uMode));
}

#endif

// ---- the same on every system ------------------------------------------

// The file a save replaces: the target, or the file that the target's chain
// of symbolic links ends at (which need not exist yet). An error (too many
// link levels) for a chain without end.
std::error_code linkEnd(fs::path& p) {
    for (int i = 0; i < kMaxLinkHops; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return {};
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return ec;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

bool isDigit(fs::path::value_type c) { return c >= '0' && c <= '9'; }
bool isHexDigit(fs::path::value_type c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

// The process id that the suffix of a temporary name carries, read from
// position iFrom on: pid "." 16 hex digits ".vln.tmp" or pid "." n "." n "."
// n ".tmp"; 0 for anything else.
unsigned long suffixPid(const fs::path::string_type& sName, std::size_t iFrom) {
    // Printable ASCII in both patterns; split it at its periods.
    std::vector<std::string> fields(1);
    for (size_t i = iFrom; i < sName.size(); ++i) {
        const auto c = sName[i];
        if (c < 0x20 || c > 0x7E) return 0;
        if (c == '.')
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(c);
    }
    auto digits = [](const std::string& s, bool bHex) {
        if (s.empty()) return false;
        for (char c : s)
            if (!(bHex ? isHexDigit(static_cast<fs::path::value_type>(c))
                       : isDigit(static_cast<fs::path::value_type>(c))))
                return false;
        return true;
    };
    const bool bCurrent = fields.size() == 4 && digits(fields[0], false) && fields[1].size() == kTempHexDigits &&
                          digits(fields[1], true) && fields[2] == "vln" && fields[3] == "tmp";
    const bool bEarlier = fields.size() == 5 && digits(fields[0], false) && digits(fields[1], false) &&
                          digits(fields[2], false) && digits(fields[3], false) && fields[4] == "tmp";
    if (!bCurrent && !bEarlier) return 0;
    unsigned long ulPid = 0;
    for (char c : fields[0]) {
        if (ulPid > 0xFFFFFFFFul / 10) return 0;  // no process has such an id
        ulPid = ulPid * 10 + static_cast<unsigned long>(c - '0');
    }
    return ulPid <= 0xFFFFFFFFul ? ulPid : 0;
}

// The process id in a file name that is a temporary name of ours for the
// target name sTarget: sTarget "." pid "." 16 hex digits ".vln.tmp", or the
// other form of our temporary names, sTarget "." pid "." n "." n "." n ".tmp"; a
// target name too long to take the suffix is cut (see tempNameFor). 0 when
// the name is not one of ours.
unsigned long leftoverPid(const fs::path::string_type& sName, const fs::path::string_type& sTarget) {
    for (const std::size_t nFields : {std::size_t{4}, std::size_t{5}}) {
        // The suffix begins at the period before its first field.
        std::size_t iDot = sName.size();
        for (std::size_t i = 0; i < nFields && iDot != fs::path::string_type::npos; ++i)
            iDot = iDot == 0 ? fs::path::string_type::npos : sName.rfind('.', iDot - 1);
        if (iDot == fs::path::string_type::npos || iDot == 0) continue;
        if (sName.compare(0, iDot, tempfiles::tempStem(sTarget, sName.size() - iDot)) != 0) continue;
        if (const unsigned long ulPid = suffixPid(sName, iDot + 1)) return ulPid;
    }
    return 0;
}

// Removes what crashed saves of the target left beside it: regular files with
// one of our temporary names whose process is gone. Once per folder and name
// in a process, so that many saves in a row do not list a large folder each
// time (this process leaves none behind on its own).
void leftoversRemove(const fs::path& target) {
    static std::mutex s_mutex;
    static std::set<fs::path> s_done;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (!s_done.insert(target).second) return;
    }
    const fs::path::string_type sTarget = target.filename().native();
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const unsigned long ulPid = leftoverPid(it->path().filename().native(), sTarget);
        if (ulPid == 0 || !tempfiles::ownerGone(ulPid)) continue;
        std::error_code ecType;
        if (!it->is_regular_file(ecType) || it->is_symlink(ecType)) continue;
        std::error_code ecRemove;
        fs::remove(it->path(), ecRemove);
    }
}

}  // namespace

std::error_code writeFileAtomic(const fs::path& targetGiven, std::string_view sBytes) {
    if (targetGiven.empty() || targetGiven.filename().empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    fs::path target = targetGiven;
    if (const std::error_code ecLink = linkEnd(target)) return ecLink;
    if (refusesWriting(target)) return std::make_error_code(std::errc::permission_denied);
    const Replaced old = replacedOf(target);

    leftoversRemove(target);

    // The new file is private until it has the replaced file's bits; without
    // a replaced file the umask applies, as for any new file.
    const tempfiles::NewFile temp = tempfiles::fileCreateNew(
        [&] { return tempfiles::tempNameFor(target, tempfiles::TempKind::Save); }, old.bExisting ? 0600 : 0666);
    if (temp.h == kNoFile) return temp.ec;

    std::error_code ecFail;
    if (!tempfiles::fileWriteAll(temp.h, sBytes.data(), sBytes.size(), ecFail)) {
        tempfiles::fileCloseQuietly(temp.h);
    } else {
        modeKeep(temp.h, old);
        ecFail = tempfiles::fileFinish(temp.h, true);
        if (!ecFail) ecFail = tempfiles::renameOver(temp.path, target, true);
    }
    if (ecFail) {
        std::error_code ecIgnore;
        fs::remove(temp.path, ecIgnore);
        return ecFail;
    }
    // Makes the rename itself durable. Failure here does not undo the save.
    folderFlush(target.parent_path());
    return {};
}

}  // namespace vln

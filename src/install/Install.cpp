#include "Install.h"

#include <array>
#include <future>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "CacheKeep.h"
#include "CacheShared.h"
#include "FileNames.h"
#include "FolderIndex.h"
#include "MCache.h"
#include "MCore.h"
#include "NativePath.h"
#include "PackageVersion.h"
#include "SafeCopy.h"
#include "SafeWrite.h"
#include "Uz2.h"
#include "WholeFile.h"

namespace vln {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kProgressTitle = "Installing downloaded files";
// Progress shows for this many files, or this many bytes.
constexpr std::size_t kProgressMinFiles = 10;
constexpr std::uintmax_t kProgressMinBytes = std::uintmax_t{32} << 20;
// A plain file is copied in pieces of this size; Cancel is asked between two
// pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// The extensions of the game's package files: a file of one of them must
// begin with the package tag.
constexpr std::array<const char*, 8> kPackageExts = {"u", "ut2", "utx", "uax", "usx", "ukx", "upx", "uvx"};

bool packageExpected(const std::string& sName) {
    const std::string sExt = cacheExtGet(sName);
    for (const char* szExt : kPackageExts)
        if (equalsNoCase(sExt, szExt)) return true;
    return false;
}

bool hasPackageTag(const std::string& sHead) { return sHead.compare(0, 4, "\xC1\x83\x2A\x9E") == 0; }

std::string uz2FaultText(const Uz2Result& r, const std::error_code& ecRead) {
    const std::string sAt = " (at byte " + std::to_string(r.iChunkAt) + ")";
    switch (r.eFault) {
        case Uz2Fault::None:
            break;
        case Uz2Fault::Empty:
            return "the file is empty";
        case Uz2Fault::CutSizes:
            return "the file is cut short or has bytes after its end: it ends inside a chunk's sizes" + sAt;
        case Uz2Fault::ChunkTooLarge:
            return "the file is broken: a chunk's size is out of bounds" + sAt;
        case Uz2Fault::CutData:
            return "the file is cut short: it ends inside a chunk's data" + sAt;
        case Uz2Fault::BadData:
            return "the file is broken: a chunk holds no whole zlib data of its size" + sAt;
        case Uz2Fault::WrongSize:
            return "the file is broken: a chunk does not inflate to the size it states" + sAt;
        case Uz2Fault::NotPackage:
            return "it holds no package file";
        case Uz2Fault::Read:
            return "it cannot be read: " + ecRead.message();
        case Uz2Fault::Write:
            return "it could not be written";
        case Uz2Fault::NoMemory:
            return "there is not enough memory to inflate it";
    }
    return {};
}

// A file that is filled under its temporary name and is being flushed and
// named while the next one is made; its line is written once that is done.
struct Naming {
    std::size_t iLine = 0;
    fs::path dst;
    std::string sSub;
    std::string sKept;  // the GUID under which the cache keeps the replaced version
    std::string sWhy;   // why the filling stopped, when it did
    bool bReplacing = false;
    std::future<CopyError> done;
};

struct Run {
    AppContext& ctx;
    std::vector<InstallLine>& vLines;
    bool bProgress = false;
    bool bCancel = false;
    int32_t iDone = 0;
    int32_t iTotal = 0;
    std::string sItem{};
    std::optional<std::string> sCacheFolder{};
    std::optional<Naming> naming{};   // the file being named
    std::optional<Naming> next{};     // the file just filled, to be named next
    std::set<std::string> cleaned{};  // the folders rid of what a crash left

    // Asks the progress display; false once the player cancelled.
    bool step() {
        if (bProgress && !bCancel && !ctx.dialogs.progressStep(kProgressTitle, iDone, iTotal, sItem)) bCancel = true;
        return !bCancel;
    }

    // Waits for the file being named and writes its line.
    void settle() {
        if (!naming) return;
        Naming& n = *naming;
        const CopyError err = n.done.get();
        InstallLine& line = vLines[n.iLine];
        if (!err) {
            line.e = n.bReplacing ? InstallOutcome::Replaced : InstallOutcome::Installed;
            line.sText = "in " + n.sSub;
            if (!n.sKept.empty()) line.sText += "; the version it replaced is in the cache as " + n.sKept;
        } else if (n.sWhy == "cancelled") {
            line.e = InstallOutcome::Cancelled;
            line.sText = "cancelled";
        } else {
            line.e = InstallOutcome::Refused;
            if (err.eStep == CopyStep::Replace && err.ec == std::errc::file_exists)
                line.sText = "a file of that name appeared in " + n.sSub + " meanwhile; it was kept";
            else if (!n.sWhy.empty())
                line.sText = n.sWhy;
            else
                line.sText = "it could not be written to " + n.sSub + ": " + err.ec.message();
        }
        naming.reset();
    }
};

// A downloaded file open for reading, as the package file it gives.
class Download {
public:
    Download(const fs::path& p, bool bUz2) : m_path(p), m_bUz2(bUz2) {}

    bool open(std::error_code& ec) { return m_in.open(m_path, ec); }
    std::uintmax_t size() const { return m_in.size(); }

    // The package file's first bytes (at most kPackageHeadBytes); none, with
    // sWhy, when they cannot be had.
    std::optional<std::string> head(std::string& sWhy) {
        std::string sHead;
        if (!m_bUz2) {
            char buf[kPackageHeadBytes];
            std::size_t iGot = 0;
            while (iGot < sizeof buf) {
                const std::ptrdiff_t r = m_in.read(buf + iGot, sizeof buf - iGot);
                if (r < 0) return sWhy = "it cannot be read: " + m_in.lastError().message(), std::nullopt;
                if (r == 0) break;
                iGot += static_cast<std::size_t>(r);
            }
            m_sHead.assign(buf, iGot);
            return m_sHead;
        }
        // The first chunk of a .uz2 gives the header; it is inflated again
        // when the file is written.
        const Uz2Result r = m_inflater.run(reader(), [&](const unsigned char* p, std::size_t n) {
            sHead.append(reinterpret_cast<const char*>(p), std::min(n, kPackageHeadBytes - sHead.size()));
            return sHead.size() < kPackageHeadBytes;
        });
        if (!r && r.eFault != Uz2Fault::Write) return sWhy = uz2FaultText(r, m_in.lastError()), std::nullopt;
        return sHead;
    }

    // Hands the whole package file to put; false with sWhy when it cannot.
    bool fill(const ChunkPut& put, Run& run, std::string& sWhy) {
        std::error_code ec;
        if (!m_bUz2) {
            // The head read first, then the rest from where it stopped.
            if (!put(m_sHead.data(), m_sHead.size())) return false;
            std::string buf(kPiece, '\0');
            for (;;) {
                if (!run.step()) return sWhy = "cancelled", false;
                const std::ptrdiff_t r = m_in.read(buf.data(), buf.size());
                if (r < 0) return sWhy = "it cannot be read: " + m_in.lastError().message(), false;
                if (r == 0) return true;
                if (!put(buf.data(), static_cast<std::size_t>(r))) return false;
            }
        }
        if (!m_in.open(m_path, ec)) return sWhy = "it cannot be read: " + ec.message(), false;
        std::uintmax_t iSinceStep = 0;
        bool bPutFailed = false;
        const Uz2Result r = m_inflater.run(reader(), [&](const unsigned char* p, std::size_t n) {
            iSinceStep += n;
            if (iSinceStep >= kPiece) {
                iSinceStep = 0;
                if (!run.step()) return false;
            }
            if (put(reinterpret_cast<const char*>(p), n)) return true;
            bPutFailed = true;
            return false;
        });
        if (r) return true;
        if (r.eFault == Uz2Fault::Write && !bPutFailed) sWhy = "cancelled";
        if (r.eFault != Uz2Fault::Write) sWhy = uz2FaultText(r, m_in.lastError());
        return false;
    }

private:
    Uz2Read reader() {
        return [this](unsigned char* p, std::size_t n) { return m_in.read(p, n); };
    }

    fs::path m_path;
    bool m_bUz2;
    FileReader m_in;
    Uz2Inflater m_inflater;
    std::string m_sHead;
};

InstallLine installOne(Run& run, const fs::path& file) {
    AppContext& ctx = run.ctx;
    InstallLine line;
    line.sFile = fsString(file.filename());
    const auto refuse = [&](const std::string& sWhy) {
        line.e = InstallOutcome::Refused;
        line.sText = sWhy;
        return line;
    };

    const bool bUz2 = endsWithNoCase(line.sFile, ".uz2");
    const std::string sName = bUz2 ? uz2InnerName(line.sFile) : line.sFile;
    if (sName.empty() || !cache::actualNameUsable(sName)) return refuse("its name is no name a game file can have");
    const std::string sSub = cacheDestFolderGet(ctx, sName);
    if (sSub.empty())
        return refuse("the conversion table names no folder for files ending in \"." + cacheExtGet(sName) + "\"");
    const std::string sGame = gameFolderGet(ctx);
    if (sGame.empty()) return refuse("no game folder is set");
    const std::string sFolderText = sGame + sSub;
    const fs::path folder = fsPath(sFolderText);
    if (!run.sCacheFolder) run.sCacheFolder = cache::cacheFolderGet(ctx);
    if (isWithinFolder(folder, fsPath(*run.sCacheFolder)))
        return refuse("the conversion table puts it into the cache folder");

    Download in(file, bUz2);
    std::error_code ec;
    if (!in.open(ec)) return refuse("it cannot be read: " + ec.message());
    std::string sWhy;
    const std::optional<std::string> sHead = in.head(sWhy);
    if (!sHead) return refuse(sWhy);
    if ((bUz2 || packageExpected(sName)) && !hasPackageTag(*sHead)) return refuse("it is no package file");
    const std::optional<PackageVersion> vNew =
        packageVersionOf(std::span(reinterpret_cast<const unsigned char*>(sHead->data()), sHead->size()));

    // A file of the same name still being named is waited for: it is the
    // installed file this one meets.
    if (run.naming && asciiLowered(fsString(run.naming->dst.lexically_normal())) ==
                          asciiLowered(fsString((folder / fsPathAsIs(sName)).lexically_normal())))
        run.settle();

    // The installed file of that name, in any letter case.
    const FolderIndex names(folder);
    const std::string* pExisting = names.findNoCase(sName);
    const fs::path existing = pExisting ? names.pathOf(*pExisting) : fs::path();
    const std::string sShown = sSub + (existing.empty() ? sName : fsString(existing.filename()));
    bool bKeepOld = false;
    if (!existing.empty()) {
        const std::optional<PackageVersion> vOld = packageVersionRead(existing);
        if (vNew && vOld && vNew->guid == vOld->guid) {
            line.e = InstallOutcome::Skipped;
            line.sText = "the same version is installed already in " + sSub;
            return line;
        }
        std::string sQuestion;
        if (vNew && vOld) {
            sQuestion = "'" + sShown + "' is installed in another version." + kCrLf +
                        "Installed: " + packageVersionText(vOld) + kCrLf + "Downloaded: " + packageVersionText(vNew) +
                        kCrLf + kCrLf +
                        "Replace it with the downloaded version? The installed version is kept in the game's cache.";
        } else {
            sQuestion = "'" + sShown + "' is installed already; the two versions cannot be compared." + kCrLf +
                        "Installed: " + packageVersionText(vOld) + kCrLf + "Downloaded: " + packageVersionText(vNew) +
                        kCrLf + kCrLf + "Replace it with the downloaded file?" +
                        (vOld ? " The installed version is kept in the game's cache." : "");
        }
        if (ctx.dialogs.msgBox(sQuestion, "", MsgButtons::YesNoDefaultNo, MsgIcon::Question) != MsgAnswer::Yes) {
            line.e = InstallOutcome::Skipped;
            line.sText = "the installed file was kept";
            return line;
        }
        bKeepOld = vOld.has_value();
    }

    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return refuse("the folder " + sSub + " cannot be made: " + ec.message());
    }
    // What a crash left in the folder goes, once per run: later, this run's
    // own file being named there would look like such a leftover.
    if (run.cleaned.insert(sFolderText).second) partFilesRemove(folder);

    const fs::path dst = existing.empty() ? folder / fsPathAsIs(sName) : existing;
    Naming n;
    n.dst = dst;
    n.sSub = sSub;
    n.bReplacing = !existing.empty();
    n.done = fileWriteReplacingLater(dst, true, !existing.empty(), [&](const ChunkPut& put, std::error_code&) {
        if (!in.fill(put, run, n.sWhy)) return false;
        if (!bKeepOld) return true;
        // The new file is whole beside its target: the old version goes into
        // the cache before it is replaced.
        const CacheKeepResult kept = cachePackageKeep(ctx, existing, fsString(existing.filename()));
        if (kept.e == CacheKeepOutcome::Failed) {
            n.sWhy = "the installed version could not be kept in the cache: " + kept.sReason;
            return false;
        }
        n.sKept = kept.sGuid;
        return true;
    });
    run.next = std::move(n);
    return line;
}

}  // namespace

std::vector<InstallLine> downloadsInstall(AppContext& ctx, const std::vector<fs::path>& vFiles) {
    std::vector<InstallLine> vLines;
    Run run{ctx, vLines};
    std::uintmax_t iBytes = 0;
    for (const fs::path& p : vFiles) {
        const FileStamp st = fileStampOf(p);
        if (st.bFound) iBytes += st.iSize;
    }
    run.bProgress = vFiles.size() >= kProgressMinFiles || iBytes >= kProgressMinBytes;
    run.iTotal = static_cast<int32_t>(vFiles.size());
    for (const fs::path& p : vFiles) {
        run.sItem = fsString(p.filename());
        if (!run.step()) {
            vLines.push_back({run.sItem, InstallOutcome::Cancelled, "cancelled"});
            continue;
        }
        vLines.push_back(installOne(run, p));
        if (run.next) {
            // This file is filled: the one before it is named by now, or
            // nearly; it is waited for, and this one is named meanwhile.
            run.settle();
            run.naming = std::move(run.next);
            run.next.reset();
            run.naming->iLine = vLines.size() - 1;
        }
        ++run.iDone;
    }
    run.settle();
    if (run.bProgress) ctx.dialogs.progressEnd();
    return vLines;
}

std::string installSummaryText(const std::vector<InstallLine>& vLines) {
    struct Group {
        const char* szHead;
        bool (*pick)(InstallOutcome);
    };
    const Group groups[] = {
        {"Installed:",
         [](InstallOutcome e) { return e == InstallOutcome::Installed || e == InstallOutcome::Replaced; }},
        {"Skipped:", [](InstallOutcome e) { return e == InstallOutcome::Skipped; }},
        {"Not installed:",
         [](InstallOutcome e) { return e == InstallOutcome::Refused || e == InstallOutcome::Cancelled; }},
    };
    std::string sText;
    for (const Group& g : groups) {
        std::string sPart;
        for (const InstallLine& l : vLines) {
            if (g.pick(l.e)) sPart += kCrLf + ("'" + l.sFile + "': " + l.sText);
        }
        if (sPart.empty()) continue;
        if (!sText.empty()) sText += std::string(kCrLf) + kCrLf;
        sText += g.szHead + sPart;
    }
    return sText.empty() ? std::string("No files were given to install.") : sText;
}

void downloadsInstallShow(AppContext& ctx, const std::vector<fs::path>& vFiles) {
    const std::vector<InstallLine> vLines = downloadsInstall(ctx, vFiles);
    bool bAllDone = true;
    for (const InstallLine& l : vLines)
        bAllDone = bAllDone && (l.e != InstallOutcome::Refused && l.e != InstallOutcome::Cancelled);
    ctx.dialogs.msgBox(installSummaryText(vLines), "Install downloads", MsgButtons::Ok,
                       bAllDone ? MsgIcon::Information : MsgIcon::Exclamation);
}

}  // namespace vln

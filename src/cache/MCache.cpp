#include "MCache.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "AsciiText.h"
#include "CacheFolder.h"
#include "CacheShared.h"
#include "CfgNames.h"
#include "ExtractRun.h"
#include "FileNames.h"
#include "CacheKeep.h"
#include "MCore.h"
#include "Messages.h"
#include "NativePath.h"
#include "PackageVersion.h"
#include "SafeCopy.h"

namespace vln {

namespace fs = std::filesystem;
using namespace cache;

namespace {

// An extraction shows progress from this many selected rows, or this many
// bytes of cache files, on.
constexpr std::size_t kProgressMinRows = 10;
constexpr std::uintmax_t kProgressMinBytes = std::uintmax_t{32} << 20;
// Cache files opened ahead of their copies at most, and the share of the
// files the process may still open that they take: the rest is left to the
// copies and to the rest of the program.
constexpr std::size_t kOpenAheadMax = 512;
constexpr std::size_t kOpenAheadShare = 2;

// Copies src over dst through a temporary file beside it (see
// fileCopyReplacing), creating dst's folder when it is missing; with bFlush
// the copy is on the disk when it returns. Returns "" when dst is complete,
// else the reason; stCopy then holds the copy's facts as it was completed.
std::string copyReplacing(SourceFile& src, const std::string& sDstFolder, const fs::path& dst, bool bFlush,
                          bool& bOnDisk, FileStamp& stCopy, ExtractRun& run, const std::string& sName) {
    bOnDisk = false;
    std::error_code ec;
    if (!run.paths.folderMake(sDstFolder, ec)) {
        return "the folder " + inQuotes(fsString(run.paths.folderPath(sDstFolder))) +
               " cannot be created: " + reasonText(ec);
    }
    const CopyError err = fileCopyReplacing(
        src, dst, bFlush, [&](std::uintmax_t iCopied) { run.step(sName, static_cast<int64_t>(iCopied / 1024)); },
        &stCopy);
    bOnDisk = err.eStep == CopyStep::None;
    const std::string sWhere = inQuotes(fsString(err.where));
    switch (err.eStep) {
        case CopyStep::None:
            return {};
        case CopyStep::OpenSource:
            return "the cache file " + sWhere + " cannot be read: " + reasonText(err.ec);
        case CopyStep::ReadSource:
            return "reading the cache file " + sWhere + " failed: " + reasonText(err.ec);
        case CopyStep::CreateTemp:
            return sWhere + " cannot be created: " + reasonText(err.ec);
        case CopyStep::WriteTemp:
            return "writing " + sWhere + " failed: " + reasonText(err.ec);
        case CopyStep::Incomplete:
            return "the copy " + sWhere + " is incomplete";
        case CopyStep::Replace:
            return sWhere + " cannot be replaced: " + reasonText(err.ec);
        case CopyStep::FolderFlush:
            return {};  // the copy is in place; bOnDisk tells the rest
    }
    return "failed";
}

// Removes entry iPos + 1 of the section "Cache" from the store; shows the
// message when that fails.
bool entryRemove(AppContext& ctx, ExtractRun& run, const std::string& sName, int32_t iPos) {
    CCfgIO& ini = *cacheState(ctx).gCacheIni;
    if (ini.valueDel(kCacheSection, ini.fieldGetIdx(kCacheSection, iPos + 1))) {
        run.bIndexChanged = true;
        cacheState(ctx).cacheIniText.reset();  // the store no longer holds what the text gives
        return true;
    }
    ctx.dialogs.msgBox("Unable to remove the entry '" + sName + "' from the ini file.", "", MsgButtons::Ok,
                       MsgIcon::None);
    return false;
}

// Why a cache file could not be opened, when it exists: the path and the
// system's reason. Empty when every form of the name was missing.
struct OpenFailure {
    fs::path where;
    std::error_code ec;
};

// Opens the cache file of a key, found by cacheFileLocate. When none opens,
// pWhy (if given) receives the first failure other than a missing file.
bool cacheFileOpen(ExtractRun& run, const std::string& sKey, SourceFile& in, OpenFailure* pWhy = nullptr) {
    OpenFailure why;
    const fs::path found = cacheFileLocate(run.cacheFiles, sKey, [&](const fs::path& p) {
        std::error_code ec;
        if (in.open(p, ec)) return true;
        if (why.where.empty() && !isNoSuchFile(ec)) why = {p, ec};
        return false;
    });
    if (!found.empty()) return true;
    if (pWhy) *pWhy = std::move(why);
    return false;
}

// The size of the cache file of a key, found as cacheFileOpen finds it.
bool cacheFileSize(ExtractRun& run, const std::string& sKey, std::uintmax_t& iSize) {
    return !cacheFileLocate(run.cacheFiles, sKey, [&](const fs::path& p) {
                std::error_code ec;
                iSize = fs::file_size(p, ec);
                return !ec;
            }).empty();
}

// One entry on its way out of the cache: what the steps below learn of it.
struct Entry {
    std::string sName;  // the row's text, as messages show it
    int32_t iPos = 0;   // its position in the section "Cache", from 0
    std::string sKey;
    std::string sActual;
    std::unique_ptr<SourceFile> pIn;  // the cache file, open while it is copied
    fs::path src;
    std::string sDstFolder;
    fs::path dst;
    std::string sDstKey;   // dst lowered: what ExtractRun::written holds
    bool bMoved = false;   // moved by a rename rather than copied
    bool bOnDisk = false;  // a copy that is on the disk with its folder entry
};

// A step either settles the entry's outcome or lets the next one go on.
using Step = std::optional<CacheOutcome>;

// The destination folders must be defined; says so when they are not.
Step destinationsCheck(AppContext& ctx) {
    if (ctx.gCfg.sectionLen(kExtSection) != 0) return {};
    ctx.dialogs.msgBox(std::string("No Cache destinations folders defined in VLN.ini") + kCrLf +
                           "Please add definitions under [" + kExtSection + "] or reset the cfg file." + kCrLf,
                       "", MsgButtons::Ok, MsgIcon::Exclamation);
    return CacheOutcome::Unchanged;
}

// The entry's key and actual name. The names come from a file the game wrote
// from what servers sent: the key must be a plain file name before its cache
// file is looked for.
Step keyCheck(AppContext& ctx, ExtractRun& run, Entry& e) {
    CCfgIO* pIni = cacheState(ctx).gCacheIni.get();
    e.sKey = pIni ? pIni->fieldGetIdx(kCacheSection, e.iPos + 1) : std::string();
    e.sActual = pIni ? pIni->valueGetIdx(kCacheSection, e.iPos + 1) : std::string();
    if (e.sKey.empty()) {
        run.fail(e.sName, "refused: the cache index holds no entry for it");
        return CacheOutcome::Refused;
    }
    if (!plainFileName(e.sKey)) {
        run.fail(e.sName, "refused: its cache key " + inQuotes(shown(e.sKey)) + " is not a plain file name");
        return CacheOutcome::Refused;
    }
    if (!cacheKeyUsable(e.sKey)) {
        run.fail(e.sName, "refused: its cache key " + inQuotes(shown(e.sKey)) + " cannot name a file, because " +
                              deviceNameReason());
        return CacheOutcome::Refused;
    }
    return {};
}

// The cache file is missing: asks whether its entry goes. Removing an entry
// touches no file, so it is offered whatever the name.
CacheOutcome missingFileAsk(AppContext& ctx, ExtractRun& run, const Entry& e) {
    const MsgAnswer eAnswer =
        ctx.dialogs.msgBox("The file '" + e.sName + "' specified in the cache doesn't exists" + kCrLf + kCrLf +
                               "Remove the unreferenced entry from the cache.ini list?",
                           "", MsgButtons::YesNo, MsgIcon::Information);
    if (eAnswer != MsgAnswer::Yes) return CacheOutcome::Unchanged;
    if (!entryRemove(ctx, run, e.sName, e.iPos)) return CacheOutcome::RemoveFailed;
    return CacheOutcome::Dropped;
}

// The actual name must stay a plain file name inside its destination folder;
// the destination folder is the entry of the conversion settings whose key is
// the extension, matched case-sensitively (none: the game folder itself).
Step destinationFind(ExtractRun& run, Entry& e) {
    if (!plainFileName(e.sActual)) {
        run.fail(e.sName, "refused: the name is not a plain file name");
        return CacheOutcome::Refused;
    }
    if (endsInDotOrBlank(e.sActual)) {
        run.fail(e.sName, "refused: the name cannot be used, because " + dotOrBlankEndReason());
        return CacheOutcome::Refused;
    }
    if (isDeviceName(e.sActual)) {
        run.fail(e.sName, "refused: the name cannot be used, because " + deviceNameReason());
        return CacheOutcome::Refused;
    }
    e.sDstFolder = run.destFolder(e.sActual);
    if (run.inCacheFolder(e.sDstFolder)) {
        run.fail(e.sName, "refused: its destination folder " + inQuotes(fsString(run.paths.folderPath(e.sDstFolder))) +
                              " lies inside the cache folder, where it could replace the cache index or another "
                              "cached file; the conversion settings must send ." +
                              cacheExtGet(e.sActual) + " files elsewhere");
        return CacheOutcome::Refused;
    }
    e.dst = run.paths.file(e.sDstFolder, e.sActual);
    e.sDstKey = asciiLowered(fsString(e.dst));

    // Two entries of one real name: the first keeps the destination, the
    // later ones keep their cache files and entries.
    std::optional<FileId> dstId;
    if (!run.writtenIds.empty()) dstId = fileIdOf(e.dst);
    if (run.written.count(e.sDstKey) != 0 || (dstId && run.writtenIds.count(*dstId) != 0)) {
        run.fail(e.sName, "skipped: another cached file of this name was just extracted to " +
                              inQuotes(fsString(e.dst)) + "; this one keeps its cache file and its entry");
        return CacheOutcome::Unchanged;
    }
    std::error_code ec;
    if (run.bDelete && fs::equivalent(e.src, e.dst, ec)) {
        run.fail(e.sName, "copied onto itself: the destination is the cache file itself; it keeps its entry");
        return CacheOutcome::Copied;
    }
    return {};
}

// A package of another version at the destination goes into the cache under
// its own GUID, with its entry written, before it is replaced: both versions
// stay, each whole in one place with its entry, whenever the run stops.
Step otherVersionKeep(AppContext& ctx, ExtractRun& run, const Entry& e) {
    if (!isGuidText(e.sKey)) return {};
    const std::optional<PackageVersion> have = packageVersionRead(e.dst);
    if (!have || guidTextEqual(packageGuidText(*have), e.sKey)) return {};
    const CacheKeepResult kept = cachePackageKeepIn(run.cacheFiles, run.sCacheFolder, *cacheState(ctx).gCacheIni, e.dst,
                                                    fsString(e.dst.filename()), *have);
    std::string sWhy = kept.sReason;
    if (kept.e != CacheKeepOutcome::Failed && kept.bEntryAdded) {
        cacheState(ctx).cacheIniText.reset();  // the store no longer holds what the text gives
        run.bIndexChanged = true;
        if (!run.indexCommit()) sWhy = "its entry could not be written to the cache index";
    }
    if (kept.e == CacheKeepOutcome::Failed || !sWhy.empty()) {
        run.fail(e.sName, "not copied: the installed version (GUID " + kept.sGuid +
                              ") could not be kept in the cache (" + sWhy + "); it stays as it was");
        return CacheOutcome::CopyFailed;
    }
    return {};
}

// Puts the file at its destination. With the delete option the file moves by
// a rename where it can; where it cannot (another volume, a cache file in
// use), the copy is on the disk before the cache file is deleted.
Step fileTransfer(AppContext& ctx, ExtractRun& run, Entry& e) {
    // The file at the destination is replaced: what was noted of it no
    // longer holds, whatever the spelling of its name in the note (a copy may
    // keep the cache file's time, so the note's time check cannot tell).
    sameBytesForget(ctx, e.dst);
    std::error_code ec;
    if (run.bDelete && run.paths.folderMake(e.sDstFolder, ec)) {
        e.pIn->close();  // Windows renames no file that is open
        e.bMoved = fileMoveReplacing(e.src, e.dst, ec);
        if (!e.bMoved && !e.pIn->open(e.src)) {
            run.fail(e.sName, "not copied: the cache file " + inQuotes(fsString(e.src)) + " cannot be read");
            return CacheOutcome::CopyFailed;
        }
    }
    if (!e.bMoved) {
        const FileStamp stBefore = e.pIn->stamp();  // as it was opened
        FileStamp stCopy;
        const std::string sWhy =
            copyReplacing(*e.pIn, e.sDstFolder, e.dst, run.bDelete, e.bOnDisk, stCopy, run, e.sName);
        if (!sWhy.empty()) {
            run.fail(e.sName, "not copied: " + sWhy);
            return CacheOutcome::CopyFailed;
        }
        // The copy holds the cache file's bytes, unless the cache file
        // changed while it was read: the Cache tab's marks need not read the
        // two again, and the list's refill right after this run need not ask
        // for either file's facts.
        const FileStamp stAfter = e.pIn->stamp();  // as it was closed
        if (stBefore.bFound && stAfter.bFound && stAfter.iSize == stBefore.iSize &&
            stAfter.tChanged == stBefore.tChanged) {
            sameBytesNote(run.justMade, e.src, stAfter, e.dst, stCopy, true);
        }
    }
    run.written.insert(e.sDstKey);
    if (const std::optional<FileId> id = fileIdOf(e.dst)) run.writtenIds.insert(*id);
    run.paths.created(e.sDstFolder, fsString(e.dst.filename()));
    if (!run.bDelete) return CacheOutcome::Copied;
    return {};
}

// With the delete option: the cache file goes (a moved one went already),
// then its entry.
CacheOutcome cacheFileDrop(AppContext& ctx, ExtractRun& run, const Entry& e) {
    if (e.bMoved) {
        run.movedInto.insert(run.paths.folderPath(e.sDstFolder));
    } else {
        if (!e.bOnDisk) {
            run.fail(e.sName,
                     "copied, but the copy's folder entry could not be put on the disk; the cache file "
                     "keeps its entry");
            return CacheOutcome::Copied;
        }
        // The cache file goes first: when it cannot be deleted (in use), it
        // keeps its entry.
        std::error_code ec;
        fs::remove(e.src, ec);
        if (ec) {
            run.fail(e.sName, "copied, but the cache file " + inQuotes(fsString(e.src)) + " cannot be deleted (" +
                                  reasonText(ec) + "); it keeps its entry");
            return CacheOutcome::Copied;
        }
    }
    // The entry was just read by position, so removing it by its key does not fail.
    if (!entryRemove(ctx, run, e.sName, e.iPos)) return CacheOutcome::RemoveFailed;
    return CacheOutcome::Moved;
}

// A cache file opened ahead of its entry's turn, with the key it was found by.
struct OpenedFile {
    std::string sKey;
    std::unique_ptr<SourceFile> pFile;
};

// Extracts entry iPos + 1 of the section "Cache"; opened, when it holds a
// file, is that entry's cache file, opened already.
CacheOutcome entryExtract(AppContext& ctx, ExtractRun& run, const std::string& sName, int32_t iPos,
                          OpenedFile opened = {}) {
    if (const Step s = destinationsCheck(ctx)) return *s;
    Entry e;
    e.sName = sName;
    e.iPos = iPos;
    if (const Step s = keyCheck(ctx, run, e)) return *s;
    // The cache file is missing only when the system says there is no such
    // file; opened, it stays open for the copy.
    if (opened.pFile && opened.sKey == e.sKey) {
        e.pIn = std::move(opened.pFile);
    } else {
        e.pIn = std::make_unique<SourceFile>();
        OpenFailure why;
        if (!cacheFileOpen(run, e.sKey, *e.pIn, &why)) {
            if (why.where.empty()) return missingFileAsk(ctx, run, e);
            // It exists but cannot be read: the entry stays, with its file.
            const std::string sWhy =
                why.ec == std::errc::invalid_argument ? "it is not a regular file" : reasonText(why.ec);
            run.fail(e.sName, "not copied: the cache file " + inQuotes(fsString(why.where)) + " cannot be read (" +
                                  sWhy + "); it keeps its entry");
            return CacheOutcome::CopyFailed;
        }
    }
    e.src = e.pIn->path();
    if (const Step s = destinationFind(run, e)) return *s;
    if (const Step s = otherVersionKeep(ctx, run, e)) return *s;
    if (const Step s = fileTransfer(ctx, run, e)) return *s;
    return cacheFileDrop(ctx, run, e);
}

// Keeps the same-bytes notes of the copies a run made for the Cache tab's
// next marks. Each copy's destination lost its earlier notes when it was
// replaced.
void notesAdopt(AppContext& ctx, SameBytesNotes&& justMade) { cacheState(ctx).sameBytesNotes.merge(justMade); }

}  // namespace

std::string cacheOutcomeText(CacheOutcome e) {
    switch (e) {
        case CacheOutcome::Unchanged:
            return "nothing changed";
        case CacheOutcome::Copied:
            return "copied; the entry and the cache file stay";
        case CacheOutcome::Moved:
            return "moved: copied, the cache file deleted and the entry removed";
        case CacheOutcome::RemoveFailed:
            return "the entry could not be removed from the cache index";
        case CacheOutcome::Dropped:
            return "the cache file was missing; its entry was removed";
        case CacheOutcome::Refused:
            return "refused: an unsafe or unknown entry; nothing was read, copied or deleted";
        case CacheOutcome::CopyFailed:
            return "the copy failed; the entry and the cache file stay";
    }
    return "unknown outcome " + std::to_string(static_cast<int32_t>(e));
}

std::string cacheDestFolderGet(AppContext& ctx, const std::string& sName) {
    const std::string sExt = cacheExtGet(sName);
    const int32_t nExt = ctx.gCfg.sectionLen(kExtSection);
    for (int32_t i = 1; i <= nExt; ++i) {
        if (ctx.gCfg.fieldGetIdx(kExtSection, i) == sExt) return ctx.gCfg.valueGetIdx(kExtSection, i);
    }
    return {};
}

std::string cacheExtGet(const std::string& sName) {
    // Character position L - 4 counting from 1 is index L - 5.
    const std::size_t iFrom = sName.size() > 5 ? sName.size() - 5 : 0;
    const std::size_t iDot = sName.find('.', iFrom);
    return iDot == std::string::npos ? sName : sName.substr(iDot + 1);
}

namespace {

// Fills the list from the index; the copies pJustMade lists were made just
// now, and their facts are used as noted.
void listFill(AppContext& ctx, IList& lstCache, SameBytesNotes* pJustMade) {
    int32_t iPos = std::max(lstCache.currentIndex(), int32_t{0});
    lstCache.clear();

    if (indexRead(ctx)) {
        CCfgIO& ini = *cacheState(ctx).gCacheIni;
        const int32_t n = ini.sectionLen(kCacheSection);
        for (int32_t i = 1; i <= n; ++i) lstCache.add(ini.valueGetIdx(kCacheSection, i));
        installedMark(ctx, lstCache, pJustMade);
    }

    const int32_t nRows = lstCache.count();
    if (iPos >= nRows) iPos = nRows - 1;
    if (nRows > 0) lstCache.select(iPos);
}

}  // namespace

void cacheListFill(AppContext& ctx, IList& lstCache) { listFill(ctx, lstCache, nullptr); }

std::string convTableGet(AppContext& ctx) {
    std::string s = std::string("Convert to: ") + kCrLf;
    const int32_t n = ctx.gCfg.sectionLen(kExtSection);
    for (int32_t i = 1; i <= n; ++i) {
        s += ctx.gCfg.fieldGetIdx(kExtSection, i) + ": " + ctx.gCfg.valueGetIdx(kExtSection, i) + kCrLf;
    }
    return s;
}

CacheOutcome cacheEntryExtract(AppContext& ctx, const std::string& sName, int32_t iPos, bool bDelete) {
    ExtractRun run(ctx, bDelete);
    const CacheOutcome eResult = entryExtract(ctx, run, sName, iPos);
    run.indexCommit();
    run.report();
    notesAdopt(ctx, std::move(run.justMade));
    return eResult;
}

namespace {

// Extracts the rows vRows (ascending; row r is entry r + 1 of the cache index
// as cacheState(ctx).gCacheIni holds it) whose texts are vNames: one run with its
// progress, one write of the index and one message at the end.
SameBytesNotes rowsExtract(AppContext& ctx, const std::vector<int32_t>& vRows, const std::vector<std::string>& vNames,
                           bool bDelete) {
    ExtractRun run(ctx, bDelete);

    // Weigh each entry by its cache file, read before any removal shifts the
    // store: row r is still entry r + 1. Without the delete option the first
    // files are opened to be weighed and stay open for their copies: nothing
    // in the run moves or deletes a cache file then, so each is still the
    // file that its turn would open.
    std::vector<int64_t> vWeight(vRows.size(), 1);
    std::vector<OpenedFile> vOpened(
        bDelete ? 0 : std::min({vRows.size(), kOpenAheadMax, openFilesLeft() / kOpenAheadShare}));
    std::uintmax_t iBytes = 0;
    if (cacheState(ctx).gCacheIni && !vRows.empty()) {
        for (std::size_t k = 0; k < vRows.size(); ++k) {
            std::string sKey = cacheState(ctx).gCacheIni->fieldGetIdx(kCacheSection, vRows[k] + 1);
            if (!cacheKeyUsable(sKey)) continue;  // never asked of the system
            std::uintmax_t iSize = 0;
            auto pFile = k < vOpened.size() ? std::make_unique<SourceFile>() : nullptr;
            if (pFile && cacheFileOpen(run, sKey, *pFile)) {
                iSize = pFile->size();
                vOpened[k] = {std::move(sKey), std::move(pFile)};
            } else if (!cacheFileSize(run, sKey, iSize)) {
                continue;  // no such file (or none can be opened now)
            } else if (pFile) {
                // There, but not opened: the process may have run out of
                // files (others may hold some too). No more are opened ahead;
                // each later one is opened at its turn.
                vOpened.resize(k);
            }
            iBytes += iSize;
            vWeight[k] += static_cast<int64_t>(iSize / 1024);
        }
    }
    for (int64_t w : vWeight) run.iTotal += w;
    run.bProgress = vRows.size() >= kProgressMinRows || iBytes >= kProgressMinBytes;

    // Each removal shifts the later entries of the store down by one, while
    // the rows stay as they were; the counter keeps them aligned.
    int32_t iRemoved = 0;
    for (std::size_t k = 0; k < vRows.size(); ++k) {
        const std::string& sName = vNames[k];
        run.step(sName, 0);
        if (run.bCancel) break;  // the entries before are complete
        const CacheOutcome eResult = entryExtract(ctx, run, sName, vRows[k] - iRemoved,
                                                  k < vOpened.size() ? std::move(vOpened[k]) : OpenedFile{});
        if (cacheOutcomeRemoves(eResult)) ++iRemoved;
        run.iDone += vWeight[k];
        if (run.bCancel) break;  // asked during the copy of this entry, which is now complete
    }
    if (run.bProgress) ctx.dialogs.progressEnd();

    // One write of the index for all entries removed on the way.
    run.indexCommit();
    run.report();
    return std::move(run.justMade);
}

}  // namespace

void cacheExtract(AppContext& ctx, IList& lstCache, bool bDelete) {
    std::vector<int32_t> vRows;
    std::vector<std::string> vNames;
    const int32_t nRows = lstCache.count();
    for (int32_t r = 0; r < nRows; ++r) {
        if (!lstCache.isSelected(r)) continue;
        vRows.push_back(r);
        vNames.push_back(lstCache.text(r));
    }
    SameBytesNotes justMade = rowsExtract(ctx, vRows, vNames, bDelete);
    listFill(ctx, lstCache, &justMade);
}

void cacheKeysExtract(AppContext& ctx, const std::vector<std::string>& vKeys, bool bDelete) {
    if (vKeys.empty() || !indexRead(ctx)) return;
    std::set<std::string> wanted;
    for (const std::string& sKey : vKeys) wanted.insert(asciiLowered(sKey));
    // The first entry of each key, in the order of the index, as the Cache
    // tab's list shows them.
    std::vector<int32_t> vRows;
    std::vector<std::string> vNames;
    CCfgIO& ini = *cacheState(ctx).gCacheIni;
    const int32_t n = ini.sectionLen(kCacheSection);
    for (int32_t i = 1; i <= n && !wanted.empty(); ++i) {
        if (wanted.erase(asciiLowered(ini.fieldGetIdx(kCacheSection, i))) == 0) continue;
        vRows.push_back(i - 1);
        vNames.push_back(ini.valueGetIdx(kCacheSection, i));
    }
    notesAdopt(ctx, rowsExtract(ctx, vRows, vNames, bDelete));
}

}  // namespace vln

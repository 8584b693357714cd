#include "MCache.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "MCore.h"
#include "NativePath.h"

namespace vln {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kPathsSection = "VLN.Paths";
constexpr const char* kExtSection = "VLN.Cache.Extensions";
constexpr const char* kCacheSection = "Cache";
constexpr const char* kIndexFile = "Cache.ini";
constexpr const char* kCacheFileExt = ".uxx";
// Two of the game's patches store some cached files as the key followed by
// this suffix, while the index keeps the plain key.
constexpr const char* kCacheFileExtAlt = "-1.uxx";
// A copy is written beside its target under this suffix and renamed over it.
constexpr const char* kTempSuffix = ".vln-part";
constexpr const char* kProgressTitle = "Extracting cached files";

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;
// An extraction shows progress from this many selected rows, or this many
// bytes of cache files, on.
constexpr std::size_t kProgressMinRows = 10;
constexpr std::uintmax_t kProgressMinBytes = std::uintmax_t{32} << 20;

std::string gameFolderGet(AppContext& ctx) { return ctx.gCfg.valueGet(kPathsSection, "UPath"); }
std::string cacheFolderGet(AppContext& ctx) { return gameFolderGet(ctx) + "Cache\\"; }

// True when the text can only name a file inside the folder it is put after:
// not empty, no separator, no drive or stream colon, not dots alone.
bool plainFileName(const std::string& s) {
    if (s.empty()) return false;
    if (s.find_first_of("\\/:") != std::string::npos) return false;
    return s.find_first_not_of('.') != std::string::npos;
}

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

// The system's text for an error, without the line break some systems end it with.
std::string errText(const std::error_code& ec) {
    std::string s = ec.message();
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "error " + std::to_string(ec.value()) : s;
}

std::string errnoText(int iErr, const char* szFallback) {
    return iErr != 0 ? errText(std::error_code(iErr, std::generic_category())) : std::string(szFallback);
}

// The size of the cache file of a key (either spelling); 0 when there is none.
std::uintmax_t cacheFileSize(const std::string& sCacheFolder, const std::string& sKey) {
    for (const char* szExt : {kCacheFileExt, kCacheFileExtAlt}) {
        std::error_code ec;
        const std::uintmax_t iSize = fs::file_size(fsPath(sCacheFolder + sKey + szExt), ec);
        if (!ec) return iSize;
    }
    return 0;
}

struct Failure {
    std::string sName;
    std::string sReason;
};

// One press of the button: the failures to report at the end, and progress.
class Run {
public:
    explicit Run(AppContext& ctx) : m_ctx(ctx) {}

    std::vector<Failure> failures;
    std::string sIndexWriteFailed;  // native path of an index that could not be written

    bool bProgress = false;
    bool bCancel = false;
    // Progress in units of one per entry plus one per KiB of its cache file.
    int64_t iDone = 0;
    int64_t iTotal = 0;
    std::vector<char> buffer;

    void fail(const std::string& sName, const std::string& sReason) { failures.push_back({sName, sReason}); }

    // Shows that the current entry has iExtra units done; notes a Cancel.
    void step(const std::string& sName, int64_t iExtra) {
        if (!bProgress || bCancel) return;
        if (!m_ctx.dialogs.progressStep(kProgressTitle, scaled(iDone + iExtra), scaled(iTotal), sName)) bCancel = true;
    }

    // One message for everything that went wrong; nothing when all went well.
    void report() {
        std::string sText;
        if (!failures.empty()) {
            sText = "These cached files were not extracted as asked:";
            sText += kCrLf;
            for (const Failure& f : failures) sText += kCrLf + inQuotes(f.sName) + ": " + f.sReason;
            sText += kCrLf;
        }
        if (!sIndexWriteFailed.empty()) {
            if (!sText.empty()) sText += kCrLf;
            sText += "The cache index " + inQuotes(sIndexWriteFailed) +
                     " could not be written. The extracted files stay where they are; the list shows the index "
                     "as it is on the disk.";
            sText += kCrLf;
        }
        if (!sText.empty()) m_ctx.dialogs.msgBox(sText, "", MsgButtons::Ok, MsgIcon::Exclamation);
    }

private:
    int32_t scaled(int64_t i) const {
        constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
        if (iTotal <= kMax) return static_cast<int32_t>(i);
        return static_cast<int32_t>(static_cast<double>(i) * static_cast<double>(kMax) / static_cast<double>(iTotal));
    }

    AppContext& m_ctx;
};

// Copies src to dst: into a temporary file beside dst, which is checked for
// the source's size and then renamed over dst, so that an existing dst is
// never left half-written. Creates dst's folder when it is missing. Returns ""
// when dst is complete, else the reason.
std::string copyReplacing(const fs::path& src, const fs::path& dst, Run& run, const std::string& sName) {
    std::error_code ec;
    const std::uintmax_t iSize = fs::file_size(src, ec);
    if (ec) return "the cache file " + inQuotes(fsString(src)) + " cannot be read: " + errText(ec);
    if (fs::equivalent(src, dst, ec)) return "the destination is the cache file itself";

    const fs::path dir = dst.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return "the folder " + inQuotes(fsString(dir)) + " cannot be created: " + errText(ec);
    }

    fs::path tmp = dst;
    tmp += kTempSuffix;
    std::string sWhy;
    {
        std::ifstream in(src, std::ios::binary);
        if (!in) return "the cache file " + inQuotes(fsString(src)) + " cannot be opened";
        errno = 0;
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return inQuotes(fsString(tmp)) + " cannot be created: " + errnoText(errno, "refused");

        run.buffer.resize(kCopyChunk);
        std::uintmax_t iCopied = 0;
        while (in && out) {
            in.read(run.buffer.data(), static_cast<std::streamsize>(run.buffer.size()));
            const std::streamsize n = in.gcount();
            if (n <= 0) break;
            out.write(run.buffer.data(), n);
            iCopied += static_cast<std::uintmax_t>(n);
            if (iCopied < iSize) run.step(sName, static_cast<int64_t>(iCopied / 1024));
        }
        const bool bReadFailed = in.bad();
        const int iWriteErr = out ? 0 : errno;
        out.close();
        if (bReadFailed) {
            sWhy = "reading the cache file " + inQuotes(fsString(src)) + " failed";
        } else if (!out) {
            sWhy = "writing " + inQuotes(fsString(tmp)) + " failed: " + errnoText(iWriteErr ? iWriteErr : errno, "write error");
        }
    }
    if (sWhy.empty() && (fs::file_size(tmp, ec) != iSize || ec)) sWhy = "the copy " + inQuotes(fsString(tmp)) + " is incomplete";
    if (sWhy.empty()) {
        fs::rename(tmp, dst, ec);
        if (ec) sWhy = inQuotes(fsString(dst)) + " cannot be replaced: " + errText(ec);
    }
    if (!sWhy.empty()) {
        fs::remove(tmp, ec);
        return sWhy;
    }
    if (fs::file_size(dst, ec) != iSize || ec) return "the copy " + inQuotes(fsString(dst)) + " is incomplete";
    return {};
}

// Removes entry iPos + 1 of the section "Cache" from the store; shows the
// message when that fails.
bool entryRemove(AppContext& ctx, const std::string& sName, int32_t iPos) {
    CCfgIO& ini = *ctx.gCacheIni;
    if (ini.valueDel(kCacheSection, ini.fieldGetIdx(kCacheSection, iPos + 1))) return true;
    ctx.dialogs.msgBox("Unable to remove the entry '" + sName + "' from the ini file.", "", MsgButtons::Ok,
                       MsgIcon::None);
    return false;
}

void indexWrite(AppContext& ctx, Run& run) {
    const std::string sFolder = cacheFolderGet(ctx);
    if (!ctx.gCacheIni->writeCfg(kIndexFile, sFolder)) run.sIndexWriteFailed = fsString(fsPath(sFolder + kIndexFile));
}

int32_t entryExtract(AppContext& ctx, Run& run, const std::string& sName, int32_t iPos, bool bDelete) {
    CCfgIO& cfg = ctx.gCfg;
    const int32_t nExt = cfg.sectionLen(kExtSection);
    if (nExt == 0) {
        ctx.dialogs.msgBox(std::string("No Cache destinations folders defined in VLN.ini") + kCrLf +
                               "Please add definitions under [" + kExtSection + "] or reset the cfg file." + kCrLf,
                           "", MsgButtons::Ok, MsgIcon::Exclamation);
        return kCacheUnchanged;
    }

    // The destination folder: the entry whose key is the extension, matched
    // case-sensitively; none means the game folder itself.
    const std::string sExt = cacheExtGet(sName);
    std::string sFolder;
    for (int32_t i = 1; i <= nExt; ++i) {
        if (cfg.fieldGetIdx(kExtSection, i) == sExt) {
            sFolder = cfg.valueGetIdx(kExtSection, i);
            break;
        }
    }

    // The names come from a file the game wrote from what servers sent: each
    // must stay a plain file name inside its folder.
    CCfgIO* pIni = ctx.gCacheIni.get();
    const std::string sKey = pIni ? pIni->fieldGetIdx(kCacheSection, iPos + 1) : std::string();
    const std::string sActual = pIni ? pIni->valueGetIdx(kCacheSection, iPos + 1) : std::string();
    if (sKey.empty()) {
        run.fail(sName, "refused: the cache index holds no entry for it");
        return kCacheRefused;
    }
    if (!plainFileName(sKey)) {
        run.fail(sName, "refused: its cache key " + inQuotes(sKey) + " is not a plain file name");
        return kCacheRefused;
    }
    if (!plainFileName(sActual)) {
        run.fail(sName, "refused: the name is not a plain file name");
        return kCacheRefused;
    }

    const std::string sCacheFolder = cacheFolderGet(ctx);
    std::string sSrc = sCacheFolder + sKey + kCacheFileExt;
    bool bHave = fileExists(sSrc);
    if (!bHave && fileExists(sCacheFolder + sKey + kCacheFileExtAlt)) {
        sSrc = sCacheFolder + sKey + kCacheFileExtAlt;
        bHave = true;
    }

    if (bHave) {
        const fs::path src = fsPath(sSrc);
        const std::string sWhy = copyReplacing(src, fsPath(gameFolderGet(ctx) + sFolder + sActual), run, sName);
        if (!sWhy.empty()) {
            run.fail(sName, "not copied: " + sWhy);
            return kCacheCopyFailed;
        }
        if (!bDelete) return kCacheCopied;

        // The cache file goes first: when it cannot be deleted (in use), it
        // keeps its entry. The entry was just read by position, so removing
        // it by its key does not fail.
        std::error_code ec;
        fs::remove(src, ec);
        if (ec) {
            run.fail(sName, "copied, but the cache file " + inQuotes(fsString(src)) + " cannot be deleted (" +
                                errText(ec) + "); it keeps its entry");
            return kCacheCopied;
        }
        if (!entryRemove(ctx, sName, iPos)) return kCacheRemoveFailed;
        indexWrite(ctx, run);
        return kCacheMoved;
    }

    const MsgAnswer eAnswer = ctx.dialogs.msgBox(
        "The file '" + sName + "' specified in the cache doesn't exists" + kCrLf + kCrLf +
            "Remove the unreferenced entry from the cache.ini list?",
        "", MsgButtons::YesNo, MsgIcon::Information);
    if (eAnswer != MsgAnswer::Yes) return kCacheUnchanged;
    if (!entryRemove(ctx, sName, iPos)) return kCacheRemoveFailed;
    indexWrite(ctx, run);
    return kCacheDropped;
}

}  // namespace

std::string cacheExtGet(const std::string& sName) {
    // Character position L - 4 counting from 1 is index L - 5.
    const std::size_t iFrom = sName.size() > 5 ? sName.size() - 5 : 0;
    const std::size_t iDot = sName.find('.', iFrom);
    return iDot == std::string::npos ? sName : sName.substr(iDot + 1);
}

void cacheListFill(AppContext& ctx, IList& lstCache) {
    ctx.gCacheIni = std::make_unique<CCfgIO>(ctx.platform.programFolder());
    int32_t iPos = std::max(lstCache.currentIndex(), int32_t{0});
    lstCache.clear();

    CCfgIO& ini = *ctx.gCacheIni;
    if (ini.readCfg(kIndexFile, cacheFolderGet(ctx))) {
        const int32_t n = ini.sectionLen(kCacheSection);
        for (int32_t i = 1; i <= n; ++i) lstCache.add(ini.valueGetIdx(kCacheSection, i));
    }

    const int32_t nRows = lstCache.count();
    if (iPos >= nRows) iPos = nRows - 1;
    if (nRows > 0) lstCache.select(iPos);
}

std::string convTableGet(AppContext& ctx) {
    std::string s = std::string("Convert to: ") + kCrLf;
    const int32_t n = ctx.gCfg.sectionLen(kExtSection);
    for (int32_t i = 1; i <= n; ++i) {
        s += ctx.gCfg.fieldGetIdx(kExtSection, i) + ": " + ctx.gCfg.valueGetIdx(kExtSection, i) + kCrLf;
    }
    return s;
}

int32_t cacheEntryExtract(AppContext& ctx, const std::string& sName, int32_t iPos, bool bDelete) {
    Run run(ctx);
    const int32_t iResult = entryExtract(ctx, run, sName, iPos, bDelete);
    run.report();
    return iResult;
}

void cacheExtract(AppContext& ctx, IList& lstCache, bool bDelete) {
    Run run(ctx);

    const int32_t nRows = lstCache.count();
    std::vector<int32_t> vRows;
    for (int32_t r = 0; r < nRows; ++r) {
        if (lstCache.isSelected(r)) vRows.push_back(r);
    }

    // Weigh each entry by its cache file, read before any removal shifts the
    // store: row r is still entry r + 1.
    std::vector<int64_t> vWeight(vRows.size(), 1);
    std::uintmax_t iBytes = 0;
    if (ctx.gCacheIni && !vRows.empty()) {
        const std::string sCacheFolder = cacheFolderGet(ctx);
        for (std::size_t k = 0; k < vRows.size(); ++k) {
            const std::string sKey = ctx.gCacheIni->fieldGetIdx(kCacheSection, vRows[k] + 1);
            if (!plainFileName(sKey)) continue;
            const std::uintmax_t iSize = cacheFileSize(sCacheFolder, sKey);
            iBytes += iSize;
            vWeight[k] += static_cast<int64_t>(iSize / 1024);
        }
    }
    for (int64_t w : vWeight) run.iTotal += w;
    run.bProgress = vRows.size() >= kProgressMinRows || iBytes >= kProgressMinBytes;

    // Each removal shifts the later entries of the store down by one, while
    // the list stays as it was until the refresh; the counter keeps them aligned.
    int32_t iRemoved = 0;
    for (std::size_t k = 0; k < vRows.size(); ++k) {
        const std::string sName = lstCache.text(vRows[k]);
        run.step(sName, 0);
        if (run.bCancel) break;  // the entries before are complete
        const int32_t iResult = entryExtract(ctx, run, sName, vRows[k] - iRemoved, bDelete);
        if (iResult == kCacheMoved || iResult == kCacheDropped) ++iRemoved;
        run.iDone += vWeight[k];
        if (run.bCancel) break;  // asked during the copy of this entry, which is now complete
    }
    if (run.bProgress) ctx.dialogs.progressEnd();

    run.report();
    cacheListFill(ctx, lstCache);
}

}  // namespace vln

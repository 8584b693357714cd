/*
 * Carries the state of one extraction from entry to entry. Callers set the totals, call step as
 * bytes are copied, and record refusals and errors with fail. Removals only mark the index as
 * changed until indexCommit writes it. That call belongs before report, which also shows a failed
 * index write.
 */
#include "ExtractRun.h"

#include <limits>

#include "MCache.h"
#include "MCore.h"
#include "NativePath.h"
#include "SafeCopy.h"

namespace vln::cache {

namespace fs = std::filesystem;

namespace {
constexpr const char* kProgressTitle = "Extracting cached files";
}  // namespace

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

std::string shown(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string sOut;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Tested as unsigned, since a signed char above 0x7F would be negative and count as a
        // control byte. A line feed becomes \x0A.
        if (u < 0x20 || u == 0x7F) {
            sOut += "\\x";
            sOut += kHex[u >> 4];
            sOut += kHex[u & 0xF];
        } else {
            sOut += c;
        }
    }
    return sOut;
}

// cacheFiles is built from sCacheFolder, so that member must stay declared before it.
ExtractRun::ExtractRun(AppContext& ctx, bool bDeleteOption)
    : bDelete(bDeleteOption),
      sGameFolder(gameFolderGet(ctx)),
      sCacheFolder(cacheFolderGet(ctx)),
      cacheFiles(sCacheFolder),
      m_ctx(ctx) {}

bool ExtractRun::inCacheFolder(const std::string& sDstFolder) {
    auto it = m_inCache.find(sDstFolder);
    if (it == m_inCache.end())
        it = m_inCache.emplace(sDstFolder, isWithinFolder(paths.folderPath(sDstFolder), fsPath(sCacheFolder))).first;
    return it->second;
}

// One lookup serves all names of an extension, because cacheDestFolderGet looks at nothing else of
// the name. The reference stays valid as the map grows.
const std::string& ExtractRun::destFolder(const std::string& sActual) {
    std::string sExt = cacheExtGet(sActual);
    auto it = m_destFolders.find(sExt);
    if (it == m_destFolders.end())
        it = m_destFolders.emplace(std::move(sExt), sGameFolder + cacheDestFolderGet(m_ctx, sActual)).first;
    return it->second;
}

void ExtractRun::step(const std::string& sName, int64_t iExtra) {
    if (!bProgress || bCancel) return;
    if (!m_ctx.dialogs.progressStep(kProgressTitle, scaled(iDone + iExtra), scaled(iTotal), sName)) bCancel = true;
}

bool ExtractRun::indexCommit() {
    if (!bIndexChanged) return true;
    // Cleared before the attempt: after a failure, only a further change to the store leads to
    // another write.
    bIndexChanged = false;
    // Without those folders on the disk the index keeps its entries; an
    // entry whose file moved is then asked about next time.
    bool bFlushed = true;
    // folderFlush stands first in the condition, so one failure does not skip the remaining
    // folders.
    for (const fs::path& p : movedInto) bFlushed = folderFlush(p) && bFlushed;
    if (!movedInto.empty()) bFlushed = folderFlush(fsPath(sCacheFolder)) && bFlushed;
    movedInto.clear();
    if (!bFlushed || !cacheState(m_ctx).gCacheIni->writeCfg(kIndexFile, sCacheFolder)) {
        sIndexWriteFailed = fsString(fsPath(sCacheFolder + kIndexFile));
        return false;
    }
    return true;
}

void ExtractRun::report() {
    std::string sText;
    if (!m_failures.empty()) {
        sText = "These cached files were not extracted as asked:";
        sText += kCrLf;
        for (const Failure& f : m_failures) sText += kCrLf + inQuotes(shown(f.sName)) + ": " + f.sReason;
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

// Fits 64-bit progress into the dialog's 32 bits: with iTotal 4294967296, i = 2147483648 gives
// 1073741823. A zero iTotal returns early and never reaches the division.
int32_t ExtractRun::scaled(int64_t i) const {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (iTotal <= kMax) return static_cast<int32_t>(i);
    return static_cast<int32_t>(static_cast<double>(i) * static_cast<double>(kMax) / static_cast<double>(iTotal));
}

}  // namespace vln::cache

// The packages that the selected demo needs and the game does not have.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "DemoShared.h"
#include "FileProbe.h"
#include "MCache.h"
#include "MCore.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"
#include "ZerlindLib.h"

namespace vln {
namespace fs = std::filesystem;

namespace {

// The game folders that hold packages, searched in this order.
constexpr const char* kPackFolders[] = {"System", "Textures", "Maps", "StaticMeshes", "Sounds", "Cache", "Animations"};

}  // namespace

const ZerlindLib* zerlindGet(AppContext& ctx) {
    std::shared_ptr<ZerlindLib>& zerlind = demoState(ctx).zerlind;
    if (!zerlind) {
        zerlind = ZerlindLib::load(ctx.platform.programFolder());
        if (!zerlind->ok()) warn(ctx, zerlind->problem());
    }
    return zerlind->ok() ? zerlind.get() : nullptr;
}

std::string nulTrim(const std::string& s) { return s.substr(0, s.find('\0')); }

std::string kbText(int32_t iBytes, const std::string& sSeparator) {
    // Exact: any 32-bit size divided by 1024 is a double without rounding.
    const long long iKb = std::llround(static_cast<double>(iBytes) / 1024.0);
    if (iKb == 0) return {};
    return digitsGrouped(iKb, sSeparator);
}

std::vector<bool> packsExist(AppContext& ctx, const std::vector<std::string>& vFileNames) {
    std::vector<bool> vFound(vFileNames.size(), false);
    // upper-case name -> positions in vFileNames that ask for it
    std::unordered_multimap<std::string, size_t> mWanted;
    size_t iMaxLen = 0;
    for (size_t i = 0; i < vFileNames.size(); ++i) {
        if (vFileNames[i].empty()) continue;
        mWanted.emplace(asciiUppered(vFileNames[i]), i);
        iMaxLen = std::max(iMaxLen, vFileNames[i].size());
    }
    size_t iLeft = mWanted.size();
    if (iLeft == 0) return vFound;

    const std::string sUPath = gameFolderGet(ctx);
    if (sUPath.empty()) return vFound;
    std::string sKey;
    for (const char* szFolder : kPackFolders) {
        std::error_code ec;
        for (fs::directory_iterator it(fsPath(sUPath + szFolder + "\\"), ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            sKey = fsString(p.filename());
            if (sKey.size() > iMaxLen) continue;
            sKey = asciiUppered(std::move(sKey));
            auto range = mWanted.equal_range(sKey);
            if (range.first == range.second) continue;
            // A normal file only: not a folder, nor a hidden or system file.
            if (!isNormalFile(*it)) continue;
            for (auto r = range.first; r != range.second; ++r) vFound[r->second] = true;
            iLeft -= static_cast<size_t>(std::distance(range.first, range.second));
            mWanted.erase(range.first, range.second);
            if (iLeft == 0) return vFound;  // every package found: the rest cannot change the answer
        }
    }
    return vFound;
}

bool packExists(AppContext& ctx, const std::string& sFileName) { return packsExist(ctx, {sFileName})[0]; }

void packsFill(AppContext& ctx, IList& lstPacks, const fs::path& demoFile) {
    lstPacks.clear();
    DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    shown = {demoFile, {}, {}};
    const ZerlindLib* pLib = zerlindGet(ctx);
    if (!pLib) return;

    std::string sGuid(ZERLIND_GUID_LEN, '\0');
    std::string sPkg(ZERLIND_PKG_LEN, '\0');
    std::string sFName(ZERLIND_FNAME_LEN, '\0');
    PackEntry entry{sGuid.data(), sPkg.data(), 0, 0, 0, sFName.data()};

    // The library joins the folder and the file name as they stand; hand it
    // the entry as it was listed, the folder with its final separator.
    const std::string sFolder = fsString(demoFile.parent_path() / "");
    const std::string sFile = fsString(demoFile.filename());

    // The entries are gathered first, so that the package folders are scanned
    // once for all of them rather than once per package.
    struct Pack {
        std::string sName;
        int32_t iSize;
        std::string sGuid;
    };
    std::vector<Pack> vPacks;
    std::vector<std::string> vFiles;
    auto take = [&] {
        vPacks.push_back({nulTrim(sPkg), entry.size, nulTrim(sGuid)});
        vFiles.push_back(nulTrim(sFName));
    };

    const int32_t iFirst = pLib->findFirstPack(sFile.c_str(), sFolder.c_str(), &entry);
    // A failure (ZERLIND_FILE_ERROR, ZERLIND_END_OF_FILE) is shown with its number.
    if (iFirst < 0) {
        ctx.dialogs.msgBox("Error '" + std::to_string(iFirst) + "'", "", MsgButtons::Ok, MsgIcon::None);
    } else if (iFirst == ZERLIND_ENTRY) {
        take();
        while (pLib->findNextPack(&entry) == ZERLIND_ENTRY) take();
    }
    pLib->findClosePack();

    if (vPacks.empty()) return;
    const std::vector<bool> vPresent = packsExist(ctx, vFiles);
    const std::string sSep = ctx.platform.groupingSeparator();
    for (size_t i = 0; i < vPacks.size(); ++i) {
        if (vPresent[i]) continue;
        lstPacks.add(vPacks[i].sName + " (" + kbText(vPacks[i].iSize, sSep) + " Kb)");
        shown.vGuids.push_back(vPacks[i].sGuid);
    }

    // A missing package that the download cache holds keeps its line, marked
    // with the name under which the cache would give it; the tip tells what
    // the context menu does with it.
    const std::vector<CachedPackage> vCached = cachePackagesFind(ctx, shown.vGuids);
    shown.vCacheKeys.resize(vCached.size());
    for (size_t i = 0; i < vCached.size(); ++i) {
        if (vCached[i].sKey.empty()) continue;
        shown.vCacheKeys[i] = vCached[i].sKey;
        lstPacks.markSet(static_cast<int32_t>(i),
                         "In the download cache as " + vCached[i].sName +
                             ". Right-click to extract a copy; the cache keeps its file and entry.");
    }
}

void packsExtract(AppContext& ctx, IList& lstPacks, bool bAll) {
    const DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    std::vector<std::string> vKeys;
    if (bAll) {
        for (const std::string& sKey : shown.vCacheKeys)
            if (!sKey.empty()) vKeys.push_back(sKey);
    } else {
        const int32_t iSel = lstPacks.currentIndex();
        if (iSel >= 0 && static_cast<size_t>(iSel) < shown.vCacheKeys.size() &&
            !shown.vCacheKeys[static_cast<size_t>(iSel)].empty())
            vKeys.push_back(shown.vCacheKeys[static_cast<size_t>(iSel)]);
    }
    // No cached line chosen: nothing to extract, and the list stays as it is.
    if (vKeys.empty()) return;

    const int32_t iSel = lstPacks.currentIndex();
    cacheKeysExtract(ctx, vKeys, false);
    const fs::path demoFile = shown.demoFile;
    packsFill(ctx, lstPacks, demoFile);
    // The chosen position stays, as the other lists of the program keep theirs.
    const int32_t iCount = lstPacks.count();
    if (iSel >= 0 && iCount > 0) lstPacks.select(std::min(iSel, iCount - 1));
}

}  // namespace vln

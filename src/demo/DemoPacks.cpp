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
#include "CacheKeep.h"
#include "DemoShared.h"
#include "FileProbe.h"
#include "MCache.h"
#include "MCore.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"
#include "PackageVersion.h"
#include "ZerlindLib.h"

namespace vln {
namespace fs = std::filesystem;

namespace {

// The game folders that hold packages, searched in this order.
constexpr const char* kPackFolders[] = {"System", "Textures", "Maps", "StaticMeshes", "Sounds", "Cache", "Animations"};

constexpr const char* kCrLf = "\r\n";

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

std::vector<fs::path> packsLocate(AppContext& ctx, const std::vector<std::string>& vFileNames) {
    std::vector<fs::path> vFound(vFileNames.size());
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
            for (auto r = range.first; r != range.second; ++r) vFound[r->second] = p;
            iLeft -= static_cast<size_t>(std::distance(range.first, range.second));
            mWanted.erase(range.first, range.second);
            if (iLeft == 0) return vFound;  // every package found: the rest cannot change the answer
        }
    }
    return vFound;
}

std::vector<bool> packsExist(AppContext& ctx, const std::vector<std::string>& vFileNames) {
    const std::vector<fs::path> vFound = packsLocate(ctx, vFileNames);
    std::vector<bool> vExist(vFound.size());
    for (size_t i = 0; i < vFound.size(); ++i) vExist[i] = !vFound[i].empty();
    return vExist;
}

bool packExists(AppContext& ctx, const std::string& sFileName) { return packsExist(ctx, {sFileName})[0]; }

namespace {

// The installed file as the player finds it: its package folder and name.
std::string installedShown(const fs::path& installed) {
    return fsString(installed.parent_path().filename()) + "\\" + fsString(installed.filename());
}

std::string generationsText(std::uint32_t n) { return std::to_string(n) + (n == 1 ? " generation" : " generations"); }

// The tip of a line whose package is installed in a version that does not
// serve the demo.
std::string otherVersionTip(const fs::path& installed, const PackageVersion& have, const std::string& sGuid,
                            std::uint32_t iGenerations, const CachedPackage* pCached) {
    const std::string sHave = packageGuidText(have);
    std::string sTip;
    if (guidTextEqual(sHave, sGuid)) {
        sTip = "Installed: an older save of this package (GUID " + sHave + ", " + generationsText(have.iGenerations) +
               ") as " + installedShown(installed) + "." + kCrLf + "This demo needs GUID " + asciiUppered(sGuid) +
               " with at least " + generationsText(iGenerations) + ".";
    } else {
        sTip = "Installed: another version of this package (GUID " + sHave + ") as " + installedShown(installed) + "." +
               kCrLf + "This demo needs GUID " + asciiUppered(sGuid) + ".";
    }
    sTip += kCrLf;
    sTip += "The game finds the installed file before it looks in its cache.";
    sTip += kCrLf;
    if (pCached) {
        sTip += "The download cache holds the version this demo needs (as " + pCached->sName +
                "). Right-click and choose \"Use the cached version\" to put it in place";
        // A later save of the same GUID takes the older one's place; another
        // GUID is kept in the cache beside it.
        sTip += guidTextEqual(sHave, sGuid) ? "." : "; the installed version is kept in the cache.";
    } else {
        sTip += "The download cache does not hold the version this demo needs.";
    }
    return sTip;
}

}  // namespace

void packsFill(AppContext& ctx, IList& lstPacks, const fs::path& demoFile) {
    lstPacks.clear();
    DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    shown = {demoFile, {}, {}, {}};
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
        int32_t iGenerations;
    };
    std::vector<Pack> vPacks;
    std::vector<std::string> vFiles;
    auto take = [&] {
        vPacks.push_back({nulTrim(sPkg), entry.size, nulTrim(sGuid), entry.gen});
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
    const std::vector<fs::path> vFound = packsLocate(ctx, vFiles);
    const std::string sSep = ctx.platform.groupingSeparator();
    for (size_t i = 0; i < vPacks.size(); ++i) {
        if (!vFound[i].empty()) continue;
        lstPacks.add(vPacks[i].sName + " (" + kbText(vPacks[i].iSize, sSep) + " Kb)");
        shown.vGuids.push_back(vPacks[i].sGuid);
        shown.vInstalled.emplace_back();
    }
    const size_t nMissing = shown.vGuids.size();

    // A package installed in a version that does not serve the demo: the
    // game finds it by name and stops at the mismatch. Such lines follow the
    // missing ones. An installed file without a version (not a package, or
    // one too old to carry a GUID) is taken as it always was: present.
    struct Other {
        size_t iPack;
        PackageVersion have;
        std::uint32_t iNeed;
    };
    std::vector<Other> vOthers;
    for (size_t i = 0; i < vPacks.size(); ++i) {
        if (vFound[i].empty() || !isGuidText(vPacks[i].sGuid)) continue;
        const std::optional<PackageVersion> have = packageVersionRead(vFound[i]);
        const auto iNeed = static_cast<std::uint32_t>(std::max(vPacks[i].iGenerations, int32_t{0}));
        if (!have || packageServes(*have, vPacks[i].sGuid, iNeed)) continue;
        vOthers.push_back({i, *have, iNeed});
        lstPacks.add(vPacks[i].sName + " (mismatch)");
        shown.vGuids.push_back(vPacks[i].sGuid);
        shown.vInstalled.push_back(vFound[i]);
    }

    // One look into the download cache for every line.
    const std::vector<CachedPackage> vCached = cachePackagesFind(ctx, shown.vGuids);
    shown.vCacheKeys.resize(vCached.size());

    // A missing package that the download cache holds keeps its line, marked
    // with the name under which the cache would give it; the tip tells what
    // the context menu does with it.
    for (size_t i = 0; i < nMissing; ++i) {
        if (vCached[i].sKey.empty()) continue;
        shown.vCacheKeys[i] = vCached[i].sKey;
        lstPacks.markSet(static_cast<int32_t>(i),
                         "In the download cache as " + vCached[i].sName +
                             ". Right-click to extract a copy; the cache keeps its file and entry.");
    }

    // Another version's line offers the cache's file only when the file's
    // own header shows that it serves the demo.
    for (size_t j = 0; j < vOthers.size(); ++j) {
        const size_t iLine = nMissing + j;
        const Other& other = vOthers[j];
        const Pack& pack = vPacks[other.iPack];
        const CachedPackage* pCached = nullptr;
        if (!vCached[iLine].sKey.empty()) {
            const std::optional<PackageVersion> cached = packageVersionRead(vCached[iLine].file);
            if (cached && packageServes(*cached, pack.sGuid, other.iNeed)) pCached = &vCached[iLine];
        }
        if (pCached) shown.vCacheKeys[iLine] = pCached->sKey;
        lstPacks.markSet(static_cast<int32_t>(iLine),
                         otherVersionTip(vFound[other.iPack], other.have, pack.sGuid, other.iNeed, pCached),
                         MarkStyle::Warning);
    }
}

void packsExtract(AppContext& ctx, IList& lstPacks, bool bAll) {
    const DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    // Only the lines of missing packages: a line of a package installed in
    // another version has its own command.
    const auto missingCached = [&shown](size_t i) {
        return i < shown.vCacheKeys.size() && !shown.vCacheKeys[i].empty() &&
               (i >= shown.vInstalled.size() || shown.vInstalled[i].empty());
    };
    std::vector<std::string> vKeys;
    if (bAll) {
        for (size_t i = 0; i < shown.vCacheKeys.size(); ++i)
            if (missingCached(i)) vKeys.push_back(shown.vCacheKeys[i]);
    } else {
        const int32_t iSel = lstPacks.currentIndex();
        if (iSel >= 0 && missingCached(static_cast<size_t>(iSel)))
            vKeys.push_back(shown.vCacheKeys[static_cast<size_t>(iSel)]);
    }
    // No cached line chosen: nothing to extract, and the list stays as it is.
    if (vKeys.empty()) return;

    const int32_t iSel = lstPacks.currentIndex();
    cacheKeysExtract(ctx, vKeys, false);
    packsRefill(ctx, lstPacks, iSel);
}

bool packsVersionOffered(AppContext& ctx, const IList& lstPacks) {
    const DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    const int32_t iSel = lstPacks.currentIndex();
    if (iSel < 0) return false;
    const auto i = static_cast<size_t>(iSel);
    return i < shown.vInstalled.size() && i < shown.vCacheKeys.size() && !shown.vInstalled[i].empty() &&
           !shown.vCacheKeys[i].empty();
}

void packsVersionUse(AppContext& ctx, IList& lstPacks) {
    if (!packsVersionOffered(ctx, lstPacks)) return;
    const DemoState::ShownPacks& shown = demoState(ctx).shownPacks;
    const int32_t iSel = lstPacks.currentIndex();
    const auto i = static_cast<size_t>(iSel);
    const fs::path installed = shown.vInstalled[i];
    const std::string sKey = shown.vCacheKeys[i];
    const std::string sNeed = asciiUppered(shown.vGuids[i]);
    const std::optional<PackageVersion> have = packageVersionRead(installed);
    const std::string sHave = packageVersionText(have);
    const bool bOlderSave = have && guidTextEqual(packageGuidText(*have), sNeed);

    std::string sQuestion = "Put the version that this demo needs in place of the installed '" +
                            installedShown(installed) + "'?" + kCrLf + kCrLf + "Installed: " + sHave + kCrLf +
                            "This demo needs: GUID " + sNeed + ", which the download cache holds" + kCrLf + kCrLf;
    sQuestion += bOlderSave ? "The installed file is an older save of the same package, and the cached one serves "
                              "everything it did; the cache keeps its file and entry."
                            : "The installed version is moved into the download cache under its own GUID, with its "
                              "entry; the cache keeps the other version too. Nothing is deleted.";
    if (ctx.dialogs.msgBox(sQuestion, "Use the cached version", MsgButtons::YesNoDefaultNo, MsgIcon::Question) !=
        MsgAnswer::Yes)
        return;

    const std::string sWhy = cachedVersionPut(ctx, installed, sKey);
    if (!sWhy.empty()) {
        std::string sText = "'";
        sText += installedShown(installed);
        sText += "' was not replaced: ";
        sText += sWhy;
        ctx.dialogs.msgBox(sText, "Use the cached version", MsgButtons::Ok, MsgIcon::Exclamation);
    }
    packsRefill(ctx, lstPacks, iSel);
}

void packsRefill(AppContext& ctx, IList& lstPacks, int32_t iSel) {
    const fs::path demoFile = demoState(ctx).shownPacks.demoFile;
    packsFill(ctx, lstPacks, demoFile);
    // The chosen position stays, as the other lists of the program keep theirs.
    const int32_t iCount = lstPacks.count();
    if (iSel >= 0 && iCount > 0) lstPacks.select(std::min(iSel, iCount - 1));
}

}  // namespace vln

#include "MDemo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "AtomicFile.h"
#include "CfgNames.h"
#include "FileProbe.h"
#include "MCore.h"
#include "Messages.h"
#include "NativePath.h"
#include "ProfilePaths.h"
#include "Startup.h"
#include "ZerlindLib.h"

namespace vln {
namespace fs = std::filesystem;

namespace {

// The game folders that hold packages, searched in this order.
constexpr const char* kPackFolders[] = {"System", "Textures", "Maps", "StaticMeshes", "Sounds", "Cache", "Animations"};

// The texts that the option boxes add to the demo's name, in the order of the
// boxes (their keys are cfgnames::kDemoOptions).
constexpr const char* kOptionTexts[] = {"?noframecap", "?timebased", "?3rdperson", "?loop"};

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool hasControlChar(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// The game's System folder as the settings spell it, ending in a backslash;
// "" when no game folder is set.
std::string systemFolder(AppContext& ctx) {
    const std::string sGame = gameFolderGet(ctx);
    return sGame.empty() ? std::string() : sGame + "System\\";
}

// The demo's file as the settings spell it; "" when no game folder is set.
std::string demoPath(AppContext& ctx, const std::string& sDemo) {
    const std::string sSystem = systemFolder(ctx);
    return sSystem.empty() ? std::string() : sSystem + sDemo + ".dem";
}

// The entries of a folder given as settings text; none for the empty text
// (no game folder), which must not stand for the current folder.
fs::directory_iterator entriesOf(const std::string& sFolder, std::error_code& ec) {
    if (sFolder.empty()) return {};
    return fs::directory_iterator(fsPath(sFolder), ec);
}

// A native path split after its last separator: the folder (with the
// separator) and the file name.
std::pair<std::string, std::string> splitLeaf(const std::string& sNative) {
    const size_t iPos = sNative.find_last_of("\\/");
    if (iPos == std::string::npos) return {std::string(), sNative};
    return {sNative.substr(0, iPos + 1), sNative.substr(iPos + 1)};
}

// A path taken exactly as written: no part is matched against what exists,
// so a new file gets exactly the name given.
fs::path literalPath(const std::string& sNative) { return fs::path(sNative); }

// What a demo name typed by the user may not hold: anything that makes it a
// path, or a character that a file name cannot hold (on every system: "|"
// and a double quote would also reach the game's console through playback).
// Nor may it begin with a period: the list hides such files, as hidden ones.
bool validDemoName(const std::string& s) {
    if (!s.empty() && s[0] == '.') return false;
    if (s.find("..") != std::string::npos) return false;
    if (s.find_first_of("\\/:*?\"<>|") != std::string::npos) return false;
    return !hasControlChar(s);
}

}  // namespace

// ---------------------------------------------------------------- the list

void demosFill(AppContext& ctx, IList& lstDemos) {
    int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0) iSel = 0;
    lstDemos.clear();

    // (upper-case sort key, shown name)
    std::vector<std::pair<std::string, std::string>> vDemos;
    const std::string sSystem = systemFolder(ctx);
    std::error_code ec;
    for (fs::directory_iterator it = entriesOf(sSystem, ec), end; !ec && it != end; it.increment(ec)) {
        std::string sName = fsString(it->path().filename());
        if (sName.size() < 4) continue;
        if (upper(sName.substr(sName.size() - 4)) != ".DEM") continue;
        // Normal files only: not a folder, nor a hidden or system file.
        std::error_code ecType;
        if (!it->is_regular_file(ecType) || isHiddenEntry(it->path())) continue;
        sName.erase(sName.rfind('.'));
        vDemos.emplace_back(upper(sName), std::move(sName));
    }
    // Without regard to case, as Windows lists them; names that differ only in
    // case (possible on Linux) keep a fixed order.
    std::sort(vDemos.begin(), vDemos.end());
    for (const auto& d : vDemos) lstDemos.add(d.second);

    const int32_t iCount = lstDemos.count();
    if (iSel >= iCount) iSel = iCount - 1;
    if (iCount > 0) lstDemos.select(iSel);
}

std::string demoListClick(AppContext& ctx, const IList& lstDemos, IList& lstPacks,
                          const std::function<void(const std::string&)>& fnDateShow) {
    const auto show = [&](std::string sDate) {
        if (fnDateShow) fnDateShow(sDate);
        return sDate;
    };
    const int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0) {
        lstPacks.clear();
        return show({});
    }
    const std::string sDemo = lstDemos.text(iSel);

    std::error_code ec;
    const fs::path path = fsPath(demoPath(ctx, sDemo));
    const fs::file_time_type tChanged = fs::last_write_time(path, ec);
    if (ec) {
        // The demo went away since the list was filled: say so and leave the
        // library alone; the next visit of the tab refills the list.
        lstPacks.clear();
        std::error_code ecExists;
        if (!fs::exists(path, ecExists) && !ecExists) return show("File not found");
        return show(systemText(ec));
    }
    const auto tSys = std::chrono::file_clock::to_sys(tChanged);
    const int64_t iUnix = std::chrono::floor<std::chrono::seconds>(tSys).time_since_epoch().count();
    // The date first: the library's messages about this demo come later.
    std::string sDate = show(ctx.platform.dateTimeText(iUnix));

    packsFill(ctx, lstPacks, sDemo);
    return sDate;
}

// ---------------------------------------------------------------- packages

const ZerlindLib* zerlindGet(AppContext& ctx) {
    if (!ctx.zerlind) {
        ctx.zerlind = ZerlindLib::load(ctx.platform.programFolder());
        if (!ctx.zerlind->ok()) warn(ctx, ctx.zerlind->problem());
    }
    return ctx.zerlind->ok() ? ctx.zerlind.get() : nullptr;
}

std::string nulTrim(const std::string& s) { return s.substr(0, s.find('\0')); }

std::string kbText(int32_t iBytes, const std::string& sSeparator) {
    // Exact: any 32-bit size divided by 1024 is a double without rounding.
    const long long iKb = std::llround(static_cast<double>(iBytes) / 1024.0);
    if (iKb == 0) return {};
    const std::string sDigits = std::to_string(iKb < 0 ? -iKb : iKb);
    std::string sOut = iKb < 0 ? "-" : "";
    for (size_t i = 0; i < sDigits.size(); ++i) {
        if (i > 0 && (sDigits.size() - i) % 3 == 0) sOut += sSeparator;
        sOut += sDigits[i];
    }
    return sOut;
}

std::vector<bool> packsExist(AppContext& ctx, const std::vector<std::string>& vFileNames) {
    std::vector<bool> vFound(vFileNames.size(), false);
    // upper-case name -> positions in vFileNames that ask for it
    std::unordered_multimap<std::string, size_t> mWanted;
    size_t iMaxLen = 0;
    for (size_t i = 0; i < vFileNames.size(); ++i) {
        if (vFileNames[i].empty()) continue;
        mWanted.emplace(upper(vFileNames[i]), i);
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
            sKey = upper(std::move(sKey));
            auto range = mWanted.equal_range(sKey);
            if (range.first == range.second) continue;
            // A normal file only: not a folder, nor a hidden or system file.
            std::error_code ecType;
            if (!it->is_regular_file(ecType) || isHiddenEntry(p)) continue;
            for (auto r = range.first; r != range.second; ++r) vFound[r->second] = true;
            iLeft -= static_cast<size_t>(std::distance(range.first, range.second));
            mWanted.erase(range.first, range.second);
            if (iLeft == 0) return vFound;  // every package found: the rest cannot change the answer
        }
    }
    return vFound;
}

bool packExists(AppContext& ctx, const std::string& sFileName) { return packsExist(ctx, {sFileName})[0]; }

void packsFill(AppContext& ctx, IList& lstPacks, const std::string& sDemo) {
    lstPacks.clear();
    const ZerlindLib* pLib = zerlindGet(ctx);
    if (!pLib) return;

    std::string sGuid(ZERLIND_GUID_LEN, '\0');
    std::string sPkg(ZERLIND_PKG_LEN, '\0');
    std::string sFName(ZERLIND_FNAME_LEN, '\0');
    PackEntry entry{sGuid.data(), sPkg.data(), 0, 0, 0, sFName.data()};

    // The library joins the folder and the file name as they stand; hand it
    // the demo's path as the system spells it.
    const auto [sFolder, sFile] = splitLeaf(nativePath(demoPath(ctx, sDemo)));

    // The entries are gathered first, so that the package folders are scanned
    // once for all of them rather than once per package.
    struct Pack {
        std::string sName;
        int32_t iSize;
    };
    std::vector<Pack> vPacks;
    std::vector<std::string> vFiles;
    auto take = [&] {
        vPacks.push_back({nulTrim(sPkg), entry.size});
        vFiles.push_back(nulTrim(sFName));
    };

    const int32_t iFirst = pLib->findFirstPack(sFile.c_str(), sFolder.c_str(), &entry);
    if (iFirst < 0) {
        ctx.dialogs.msgBox("Error '" + std::to_string(iFirst) + "'", "", MsgButtons::Ok, MsgIcon::None);
    } else if (iFirst == 1) {
        take();
        while (pLib->findNextPack(&entry) == 1) take();
    }
    pLib->findClosePack();

    if (vPacks.empty()) return;
    const std::vector<bool> vPresent = packsExist(ctx, vFiles);
    const std::string sSep = ctx.platform.groupingSeparator();
    for (size_t i = 0; i < vPacks.size(); ++i) {
        if (!vPresent[i]) lstPacks.add(vPacks[i].sName + " (" + kbText(vPacks[i].iSize, sSep) + " Kb)");
    }
}

// ---------------------------------------------------------------- playback

void demoOptionClick(AppContext& ctx, int16_t iIdx, int iValue) {
    if (iIdx < 0 || iIdx > 3) return;
    ctx.gCfg.valueSet(cfgnames::kDefault, cfgnames::kDemoOptions[static_cast<size_t>(iIdx)], iValue != 0 ? "1" : "0");
}

void demoPlayClick(AppContext& ctx, const IList& lstDemos, const IList& lstProfiles, const IList& lstConfig,
                   const std::array<int, 4>& aOptions) {
    demoRun(ctx, lstDemos.text(lstDemos.currentIndex()), lstProfiles, lstConfig, aOptions);
}

bool demoRun(AppContext& ctx, const std::string& sDemo, const IList& lstProfiles, const IList& lstConfig,
             const std::array<int, 4>& aOptions) {
    // A line break in the name would end the console command and start
    // another one of the name's choosing.
    if (hasControlChar(sDemo)) {
        warn(ctx, "The demo \"" + sDemo +
                      "\" cannot be played: its name holds a line break or another control character.\r\n"
                      "Rename the demo file, then play it.");
        return false;
    }
    // The console runs several commands separated by "|", and a double quote
    // changes how it reads the words of a line: either would let the name give
    // the game commands of its own. Windows names never hold them.
    if (const size_t iBad = sDemo.find_first_of("|\""); iBad != std::string::npos) {
        warn(ctx, "The demo \"" + sDemo + "\" cannot be played: its name holds the character " +
                      std::string(1, sDemo[iBad]) +
                      ", which the game's console would take as part of a command.\r\n"
                      "Rename the demo file, then play it.");
        return false;
    }

    std::string sT = sDemo;
    for (size_t i = 0; i < aOptions.size(); ++i)
        if (aOptions[i] != 0) sT += kOptionTexts[i];
    const std::string sContent = "say [VLN] Starting demo '" + sT + "'...\r\n" + "demoPlay " + sT + ".dem\r\n";

    // The program folder itself, not the "VLNPath" setting: shutdown deletes
    // the file from there, and a moved program folder keeps an old setting.
    const std::string sFolder = pathAddSlash(ctx.platform.programFolder());
    const std::string sExec = sFolder + cfgnames::kTempExecFile;

    // Written whole or not at all, through a temporary file of its own: the
    // game never reads half the commands.
    const std::error_code ec = writeFileAtomic(fsPath(sExec), sContent);
    if (ec) {
        warn(ctx, "The exec file for the demo could not be written, so the game was not started:\r\n" + sExec + "\r\n" +
                      systemText(ec));
        return false;
    }

    const std::string sIni = profilePathGet(ctx, lstConfig, ProfileSet::Config);
    const std::string sUserIni = profilePathGet(ctx, lstProfiles, ProfileSet::User);

    // Only the folder is shortened; the file name keeps its long form. The
    // short form keeps the folder's final separator (on Linux a "/", which a
    // native game needs); without one, a backslash joins the two.
    const std::string sShort = ctx.platform.shortPath(sFolder);
    const std::string sExtra =
        " -exec=\"" + sShort + (endsWithSeparator(sShort) ? "" : "\\") + cfgnames::kTempExecFile + "\"";

    gameRun(ctx, sIni, sUserIni, 0, sExtra);
    return true;
}

// ---------------------------------------------------------------- commands

namespace {

void demoDelete(AppContext& ctx, IList& lstDemos, const std::string& sDemo) {
    if (ctx.dialogs.msgBox("Are you sure to delete:\r\n" + sDemo + "\r\n", "", MsgButtons::OkCancel, MsgIcon::None) !=
        MsgAnswer::Ok)
        return;
    const std::string sPath = nativePath(demoPath(ctx, sDemo));
    std::error_code ec;
    if (!fs::remove(literalPath(sPath), ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) warn(ctx, "The demo could not be deleted:\r\n" + sPath + "\r\n" + systemText(ec));
    demosFill(ctx, lstDemos);
}

// True when the folder holds, in any letter case, an entry named sName other
// than the entry sSelf (the demo being renamed, whose case may change).
bool nameTaken(const std::string& sFolder, const std::string& sName, const std::string& sSelf) {
    const std::string sWanted = upper(sName);
    std::error_code ec;
    for (fs::directory_iterator it(literalPath(sFolder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sEntry = fsString(it->path().filename());
        if (sEntry != sSelf && upper(sEntry) == sWanted) return true;
    }
    return false;
}

// Renames a file, also when only the case of its name changes: some file
// systems (Wine's among them) take such a rename for one onto the file itself
// and leave the name as it was, so that one goes by way of a free name.
void fileRename(const std::string& sFrom, const std::string& sTo, std::error_code& ec) {
    if (upper(sFrom) != upper(sTo)) {
        fs::rename(literalPath(sFrom), literalPath(sTo), ec);
        return;
    }
    std::string sStep;
    for (int i = 0;; ++i) {
        sStep = sFrom + ".rename" + std::to_string(i);
        std::error_code ecExists;
        if (!fs::exists(literalPath(sStep), ecExists) && !ecExists) break;
        if (i == 100) {
            ec = std::make_error_code(std::errc::file_exists);
            return;
        }
    }
    fs::rename(literalPath(sFrom), literalPath(sStep), ec);
    if (ec) return;
    fs::rename(literalPath(sStep), literalPath(sTo), ec);
    if (ec) {
        std::error_code ecBack;
        fs::rename(literalPath(sStep), literalPath(sFrom), ecBack);
    }
}

void demoRename(AppContext& ctx, IList& lstDemos, const std::string& sDemo) {
    const std::string sNew =
        ctx.dialogs.inputBox("Insert the new demo name", "Vorlane Demo Rename", sDemo, TwipOffset{30, 330});
    if (!sNew.empty() && sNew != sDemo) {
        const std::string sFrom = nativePath(demoPath(ctx, sDemo));
        const auto [sFolder, sSelf] = splitLeaf(sFrom);
        const std::string sTo = sFolder + sNew + ".dem";
        std::error_code ec;
        if (!validDemoName(sNew)) {
            warn(ctx, "\"" + sNew +
                          "\" cannot be a demo name: a name cannot begin with a period or hold \\ / : * ? \" < > "
                          "|, \"..\" or control characters.\r\nThe demo was not renamed.");
        } else if (nameTaken(sFolder, sNew + ".dem", sSelf)) {
            warn(ctx, "A demo named \"" + sNew + "\" already exists.\r\nThe demo was not renamed.");
        } else if (fileRename(sFrom, sTo, ec); ec) {
            warn(ctx, "The demo could not be renamed:\r\n" + sFrom + "\r\n" + systemText(ec));
        }
    }
    demosFill(ctx, lstDemos);
}

}  // namespace

void demoCommand(AppContext& ctx, IList& lstDemos, int16_t iIdx) {
    if (iIdx != 1 && iIdx != 3) return;
    const int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0 || iSel >= lstDemos.count()) return;
    const std::string sDemo = lstDemos.text(iSel);
    // Such a name (possible on Linux) is never handed to the system as a path.
    if (hasControlChar(sDemo)) {
        warn(ctx, "The demo \"" + sDemo + "\" cannot be " + (iIdx == 1 ? "deleted" : "renamed") +
                      " here: its name holds a line break or another control character.");
        return;
    }
    if (iIdx == 1)
        demoDelete(ctx, lstDemos, sDemo);
    else
        demoRename(ctx, lstDemos, sDemo);
}

}  // namespace vln

#include "Startup.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CfgDefaults.h"
#include "CfgNames.h"
#include "FileProbe.h"
#include "MCore.h"
#include "Messages.h"
#include "NativePath.h"

namespace vln {
namespace {

using cfgnames::kDefault;
using cfgnames::kPaths;

// Only an ordinary file counts as the settings file: not a folder, a device
// or a pipe, nor a hidden or system file.
bool isOrdinaryFile(const std::string& sPath) { return isNormalFile(fsPath(sPath)); }

void slashSetting(CCfgIO& cfg, const char* szKey) {
    cfg.valueSet(kPaths, szKey, pathAddSlash(cfg.valueGet(kPaths, szKey)));
}

}  // namespace

std::string versionCaption(const Version& ver) {
    std::string s = "v";
    s += std::to_string(ver.iMajor);
    s += '.';
    s += std::to_string(ver.iMinor);
    s += "  build ";
    s += std::to_string(ver.iRevision);
    return s;
}

bool readsAsOne(const std::string& sValue) {
    // Leading blanks, an optional sign, digits and an optional fraction; the
    // rest of the text is ignored, as a numeric reading of a text does.
    size_t i = 0;
    while (i < sValue.size() && (sValue[i] == ' ' || sValue[i] == '\t')) ++i;
    bool bNeg = false;
    if (i < sValue.size() && (sValue[i] == '+' || sValue[i] == '-')) bNeg = sValue[i++] == '-';
    bool bDigits = false;
    bool bOne = false;  // the integer part, without leading zeros, is exactly "1"
    std::string sInt;
    for (; i < sValue.size() && sValue[i] >= '0' && sValue[i] <= '9'; ++i) {
        bDigits = true;
        if (!(sInt.empty() && sValue[i] == '0')) sInt += sValue[i];
    }
    bOne = sInt == "1";
    if (i < sValue.size() && sValue[i] == '.') {
        for (++i; i < sValue.size() && sValue[i] >= '0' && sValue[i] <= '9'; ++i) {
            bDigits = true;
            if (sValue[i] != '0') bOne = false;
        }
    }
    return bDigits && bOne && !bNeg;
}

std::string cfgFilePath(IPlatform& platform) { return pathAddSlash(platform.programFolder()) + cfgnames::kFile; }

void Main(AppContext& ctx, IMainWindow& frm, const std::string& sGameFolder) {
    CCfgIO& cfg = ctx.gCfg;

    const bool bFirstRun = !isOrdinaryFile(cfgFilePath(ctx.platform));
    if (!bFirstRun) {
        // A file that cannot be read leaves what was read; nothing is added.
        // Startup goes on without a message, but shutdown must not replace
        // the user's settings with the little that was read.
        if (!cfg.readCfg(cfgnames::kFile, "")) ctx.bCfgUnreadable = true;
    } else {
        cfgDefaults(cfg, ctx.platform);
        ctx.dialogs.msgBox("Default configuration initialized.", "VLN: First Run", MsgButtons::Ok,
                           MsgIcon::Information);
    }

    if (!sGameFolder.empty()) {
        cfg.valueSet(kPaths, cfgnames::kGameFolder, sGameFolder);
        const std::string sGame = pathAddSlash(sGameFolder);
        if (fileExists(sGame + kNativeGameExec) && !fileExists(sGame + "System\\UT2003.exe"))
            cfg.valueSet(kPaths, cfgnames::kGameExec, kNativeGameExec);
    }
    ctx.platform.winePrefixUse(cfg.valueGet(kPaths, cfgnames::kWinePrefix));

    // No game was found before (the setting is empty or a lone separator): it
    // may have been installed since, so look again as the first run looks. A
    // folder that the setting names stays, even one that is missing today.
    if (!bFirstRun && sGameFolder.empty() && gameFolderGet(ctx).empty()) {
        const GameFound found = gameFind(ctx.platform);
        if (!found.sFolder.empty()) {
            cfg.valueSet(kPaths, cfgnames::kGameFolder, found.sFolder);
            if (found.sExec == kNativeGameExec) cfg.valueSet(kPaths, cfgnames::kGameExec, found.sExec);
            if (!found.sWinePrefix.empty()) cfg.valueSet(kPaths, cfgnames::kWinePrefix, found.sWinePrefix);
        }
    }

    slashSetting(cfg, cfgnames::kDataFolderBase);
    slashSetting(cfg, cfgnames::kGameFolder);

    frm.load();
    frm.setVersionCaption(versionCaption(ctx.platform.version()));
    frm.optTabClick(0);
    for (size_t i = 0; i < cfgnames::kDemoOptions.size(); ++i) {
        frm.setChkDemo(static_cast<int16_t>(i), readsAsOne(cfg.valueGet(kDefault, cfgnames::kDemoOptions[i])));
    }
    frm.show();
}

void appExit(AppContext& ctx, IMainWindow& frm) {
    if (ctx.bShutDown) return;
    ctx.bShutDown = true;

    const std::string sFolder = pathAddSlash(ctx.platform.programFolder());

    const std::string sExec = sFolder + cfgnames::kTempExecFile;
    if (fileExists(sExec)) {
        std::error_code ec;
        if (!std::filesystem::remove(fsPath(sExec), ec) || ec) {
            ctx.dialogs.msgBox("The temporary file \"" + sExec + "\" could not be deleted: " +
                                   (ec ? ec.message() : std::string("it is still there")) + ".",
                               "", MsgButtons::Ok, MsgIcon::Exclamation);
        }
    }

    std::error_code ecSave;
    if (ctx.bCfgUnreadable) {
        ctx.dialogs.msgBox("The settings could not be saved to \"" + sFolder + cfgnames::kFile +
                               "\": the file could not be read when the program started, and saving would "
                               "replace it.",
                           "", MsgButtons::Ok, MsgIcon::Exclamation);
    } else if (!ctx.gCfg.writeCfg(cfgnames::kFile, "", ecSave)) {
        ctx.dialogs.msgBox(
            "The settings could not be saved to \"" + sFolder + cfgnames::kFile + "\": " + reasonText(ecSave) + ".", "",
            MsgButtons::Ok, MsgIcon::Exclamation);
    }

    frm.unload();
}

}  // namespace vln

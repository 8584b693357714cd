#include "CfgDefaults.h"

#include <string>
#include <variant>

#include "CfgNames.h"
#include "MCore.h"

namespace vln {

namespace {

// The registry value as settings text: a number as its decimal text, nothing as "".
std::string regValueText(const RegValue& value) {
    if (const auto* ps = std::get_if<std::string>(&value)) return *ps;
    if (const auto* pn = std::get_if<uint32_t>(&value)) return std::to_string(*pn);
    return {};
}

}  // namespace

GameFound gameFind(IPlatform& platform) {
    GameFound found;
    found.sFolder = regValueText(
        platform.regValueGet(RegRoot::LocalMachine, "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003", "Folder"));
    found.sExec = "System\\UT2003.exe";
    if (!found.sFolder.empty()) {
        // Found in a Wine prefix's registry: later starts use that prefix.
        found.sWinePrefix = platform.winePrefix();
        return found;
    }
    // A native version, in the folders its installer uses.
    for (const std::string& sFolder : platform.nativeGameFolders()) {
        if (fileExists(pathAddSlash(sFolder) + kNativeGameExec)) {
            found.sFolder = sFolder;
            found.sExec = kNativeGameExec;
            break;
        }
    }
    return found;
}

void cfgDefaults(CCfgIO& gCfg, IPlatform& platform) {
    using namespace cfgnames;
    const GameFound found = gameFind(platform);

    // The order of these calls is the order of sections and fields in the file.
    gCfg.valueSet(kPaths, kGameFolder, found.sFolder);
    gCfg.valueSet(kPaths, kGameExec, found.sExec);
    gCfg.valueSet(kPaths, kEditorExec, "System\\UnrealEd.exe");
    gCfg.valueSet(kPaths, kGameParms, "-log");
    gCfg.valueSet(kPaths, kDataFolderBase, platform.programFolder());
    if (!found.sWinePrefix.empty()) gCfg.valueSet(kPaths, kWinePrefix, found.sWinePrefix);
    gCfg.valueSet(kCacheExtensions, "u", "System\\");
    gCfg.valueSet(kCacheExtensions, "int", "System\\");
    gCfg.valueSet(kCacheExtensions, "ut2", "Maps\\");
    gCfg.valueSet(kCacheExtensions, "utx", "Textures\\");
    gCfg.valueSet(kCacheExtensions, "ogg", "Music\\");
    gCfg.valueSet(kCacheExtensions, "uax", "Sounds\\");
    gCfg.valueSet(kCacheExtensions, "usx", "StaticMeshes\\");
}

}  // namespace vln

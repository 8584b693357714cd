#include "CfgDefaults.h"

#include <string>
#include <variant>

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

void cfgDefaults(CCfgIO& gCfg, IPlatform& platform) {
    std::string sGameFolder = regValueText(
        platform.regValueGet(RegRoot::LocalMachine, "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003", "Folder"));
    std::string sExec = "System\\UT2003.exe";
    std::string sWinePrefix;
    if (!sGameFolder.empty()) {
        // Found in a Wine prefix's registry: later starts use that prefix.
        sWinePrefix = platform.winePrefix();
    } else {
        // A native version, in the folders its installer uses.
        for (const std::string& sFolder : platform.nativeGameFolders()) {
            if (fileExists(pathAddSlash(sFolder) + kNativeGameExec)) {
                sGameFolder = sFolder;
                sExec = kNativeGameExec;
                break;
            }
        }
    }

    // The order of these calls is the order of sections and fields in the file.
    gCfg.valueSet("VLN.Paths", "UPath", sGameFolder);
    gCfg.valueSet("VLN.Paths", "UExec", sExec);
    gCfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
    gCfg.valueSet("VLN.Paths", "UParms", "-log");
    gCfg.valueSet("VLN.Paths", "VLNPath", platform.programFolder());
    if (!sWinePrefix.empty()) gCfg.valueSet("VLN.Paths", kWinePrefixKey, sWinePrefix);
    gCfg.valueSet("VLN.Cache.Extensions", "u", "System\\");
    gCfg.valueSet("VLN.Cache.Extensions", "int", "System\\");
    gCfg.valueSet("VLN.Cache.Extensions", "ut2", "Maps\\");
    gCfg.valueSet("VLN.Cache.Extensions", "utx", "Textures\\");
    gCfg.valueSet("VLN.Cache.Extensions", "ogg", "Music\\");
    gCfg.valueSet("VLN.Cache.Extensions", "uax", "Sounds\\");
    gCfg.valueSet("VLN.Cache.Extensions", "usx", "StaticMeshes\\");
}

}  // namespace vln

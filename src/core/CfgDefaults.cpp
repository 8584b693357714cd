#include "CfgDefaults.h"

#include <string>
#include <variant>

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
    const std::string sGameFolder = regValueText(
        platform.regValueGet(RegRoot::LocalMachine, "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003", "Folder"));

    // The order of these calls is the order of sections and fields in the file.
    gCfg.valueSet("VLN.Paths", "UPath", sGameFolder);
    gCfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
    gCfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
    gCfg.valueSet("VLN.Paths", "UParms", "-log");
    gCfg.valueSet("VLN.Paths", "VLNPath", platform.programFolder());
    gCfg.valueSet("VLN.Cache.Extensions", "u", "System\\");
    gCfg.valueSet("VLN.Cache.Extensions", "int", "System\\");
    gCfg.valueSet("VLN.Cache.Extensions", "ut2", "Maps\\");
    gCfg.valueSet("VLN.Cache.Extensions", "utx", "Textures\\");
    gCfg.valueSet("VLN.Cache.Extensions", "ogg", "Music\\");
    gCfg.valueSet("VLN.Cache.Extensions", "uax", "Sounds\\");
    gCfg.valueSet("VLN.Cache.Extensions", "usx", "StaticMeshes\\");
}

}  // namespace vln

#include "MCore.h"

#include "AppContext.h"
#include "CfgNames.h"
#include "FileProbe.h"
#include "NativePath.h"

namespace vln {

std::string pathAddSlash(const std::string& sPath) {
    if (endsWithSeparator(sPath)) return sPath;
    return sPath + "\\";
}

namespace {

// A folder setting as a folder ending in a separator; "" when it names none.
std::string folderSetting(const std::string& sValue) {
    if (sValue.empty() || sValue == "\\" || sValue == "/") return {};
    return pathAddSlash(sValue);
}

}  // namespace

std::string gameFolderGet(AppContext& ctx) {
    return folderSetting(ctx.gCfg.valueGet(cfgnames::kPaths, cfgnames::kGameFolder));
}

std::string dataFolderBaseGet(AppContext& ctx) {
    const std::string sFolder = folderSetting(ctx.gCfg.valueGet(cfgnames::kPaths, cfgnames::kDataFolderBase));
    if (!sFolder.empty()) return sFolder;
    return folderSetting(ctx.platform.programFolder());
}

bool fileExists(const std::string& sPath) { return canOpenForReading(nativePath(sPath)); }

}  // namespace vln

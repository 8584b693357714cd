/*
 * Turns folder settings into prefixes that a file name can be appended to directly, probes files
 * and groups digits for display. Both folder getters read the store at every call and share
 * folderSetting, which reduces an unset folder to empty text.
 */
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
    // Tested before the slash is added: pathAddSlash would turn an empty setting into a lone
    // backslash, and the callers' empty() checks would miss it.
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

std::string digitsGrouped(long long iNumber, const std::string& sSeparator) {
    // Through unsigned, so that the smallest number has a magnitude too.
    const unsigned long long uMagnitude =
        iNumber < 0 ? 0ull - static_cast<unsigned long long>(iNumber) : static_cast<unsigned long long>(iNumber);
    const std::string sDigits = std::to_string(uMagnitude);
    std::string sOut = iNumber < 0 ? "-" : "";
    for (size_t i = 0; i < sDigits.size(); ++i) {
        // A separator precedes a digit when the digits left are a multiple of three: 1953125 has
        // seven, so at i = 1 and 4.
        if (i > 0 && (sDigits.size() - i) % 3 == 0) sOut += sSeparator;
        sOut += sDigits[i];
    }
    return sOut;
}

}  // namespace vln

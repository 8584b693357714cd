#include "DemoShared.h"

#include "MCore.h"
#include "NativePath.h"

namespace vln::demo {
namespace fs = std::filesystem;

std::string systemFolder(AppContext& ctx) {
    const std::string sGame = gameFolderGet(ctx);
    return sGame.empty() ? std::string() : sGame + "System\\";
}

std::string demoPath(AppContext& ctx, const std::string& sDemo) {
    const std::string sSystem = systemFolder(ctx);
    return sSystem.empty() ? std::string() : sSystem + sDemo + ".dem";
}

fs::directory_iterator entriesOf(const std::string& sFolder, std::error_code& ec) {
    if (sFolder.empty()) return {};
    return fs::directory_iterator(fsPath(sFolder), ec);
}

std::pair<std::string, std::string> splitLeaf(const std::string& sNative) {
    const size_t iPos = sNative.find_last_of("\\/");
    if (iPos == std::string::npos) return {std::string(), sNative};
    return {sNative.substr(0, iPos + 1), sNative.substr(iPos + 1)};
}

}  // namespace vln::demo

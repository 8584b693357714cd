/*
 * Turns the game folder setting and the demo list's rows into paths and names for the file system.
 * A row is resolved through the entries kept in demoState, with its text serving only as a check,
 * and an empty result means there is nothing to act on.
 */
#include "DemoShared.h"

#include "MCore.h"
#include "NativePath.h"

namespace vln::demo {
namespace fs = std::filesystem;

std::string systemFolder(AppContext& ctx) {
    const std::string sGame = gameFolderGet(ctx);
    // Joined as it stands, so the game folder must already end in a separator.
    return sGame.empty() ? std::string() : sGame + "System\\";
}

std::pair<std::string, std::string> demoNameSplit(const fs::path& file) {
    const std::string sFile = fsString(file.filename());
    const size_t iDot = sFile.rfind('.');
    if (iDot == std::string::npos) return {sFile, std::string()};
    // "a.b.dem" gives "a.b" and ".dem"; joined again, the halves restore the name.
    return {sFile.substr(0, iDot), sFile.substr(iDot)};
}

fs::path listedDemo(const AppContext& ctx, const IList& lstDemos, int32_t iRow) {
    const std::vector<fs::path>& shownDemos = demoState(ctx).shownDemos;
    // Equal counts make the bound on iRow hold for shownDemos too, so the index below stays in
    // range.
    if (iRow < 0 || lstDemos.count() != static_cast<int32_t>(shownDemos.size()) || iRow >= lstDemos.count()) return {};
    const fs::path& file = shownDemos[static_cast<size_t>(iRow)];
    // A row whose text is not the listed entry's name was not listed from it.
    if (demoNameSplit(file).first != lstDemos.text(iRow)) return {};
    return file;
}

fs::directory_iterator entriesOf(const std::string& sFolder, std::error_code& ec) {
    // A default iterator equals the end iterator, so a loop runs zero times; ec keeps its earlier
    // value.
    if (sFolder.empty()) return {};
    return fs::directory_iterator(fsPath(sFolder), ec);
}

std::pair<std::string, std::string> splitLeaf(const std::string& sNative) {
    const size_t iPos = sNative.find_last_of("\\/");
    if (iPos == std::string::npos) return {std::string(), sNative};
    return {sNative.substr(0, iPos + 1), sNative.substr(iPos + 1)};
}

}  // namespace vln::demo

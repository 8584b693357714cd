// Windows: the demo list and the package check take normal files only; a file
// with the hidden or the system attribute is neither listed nor found.
#include <windows.h>

#include <filesystem>

#include "DemoFixture.h"
#include "MDemo.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

using DemoListWin = DemoTest;

// SetFileAttributesW replaces the whole attribute set of the file, so each call states everything
// the file ends up with. A failed ASSERT_TRUE leaves this helper only; the calling test goes on.
void attributesSet(const fs::path& p, DWORD dwAttr) { ASSERT_TRUE(SetFileAttributesW(p.c_str(), dwAttr)) << p; }

TEST_F(DemoListWin, HiddenAndSystemDemosAreNotListed) {
    for (const char* sz : {"seen.dem", "hidden.dem", "system.dem", "readonly.dem"}) touchDemo(sz);
    attributesSet(system() / "hidden.dem", FILE_ATTRIBUTE_HIDDEN);
    attributesSet(system() / "system.dem", FILE_ATTRIBUTE_SYSTEM);
    // Read-only and archive must not hide a demo: this row fails if the filter accepts plain
    // attributes only.
    attributesSet(system() / "readonly.dem", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

    demosFill(ctx, lstDemos);

    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"readonly", "seen"}));
    // Windows refuses to delete a read-only file, so the attributes are cleared before the folder
    // has to go.
    for (const char* sz : {"hidden.dem", "system.dem", "readonly.dem"})
        attributesSet(system() / sz, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DemoListWin, HiddenOrSystemPackageFilesCountAsMissing) {
    for (const char* sz : {"Maps/Normal.ut2", "Maps/Hidden.ut2", "System/Sys.u", "Textures/Both.utx"})
        game.write(sz, "x");
    attributesSet(game.path() / "Maps" / "Hidden.ut2", FILE_ATTRIBUTE_HIDDEN);
    attributesSet(game.path() / "System" / "Sys.u", FILE_ATTRIBUTE_SYSTEM);
    attributesSet(game.path() / "Textures" / "Both.utx", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    // The names are asked in lower case though the files have capitals, so the one hit also needs
    // a match that ignores case.
    EXPECT_EQ(packsExist(ctx, {"normal.ut2", "hidden.ut2", "sys.u", "both.utx"}),
              (std::vector<bool>{true, false, false, false}));
    // The file's own spelling is used here, so letter case cannot be the reason for the miss.
    EXPECT_FALSE(packExists(ctx, "Hidden.ut2"));
}

}  // namespace
}  // namespace vln::test

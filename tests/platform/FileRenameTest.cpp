// Renaming a file, also to another letter case of its own name, by way of a
// temporary name that nothing else can hold; a failed rename keeps the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "SafeCopy.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// As long as a file name may be: 255 characters.
const std::string kLongest = "long" + std::string(247, 'x') + ".dem";
const std::string kLongestUpper = "LONG" + std::string(247, 'x') + ".dem";

TEST(FileRename, RenamesAndLeavesNothingElseBehind) {
    struct Case {
        std::string sFrom;
        std::string sTo;
    } cases[] = {
        {"match.dem", "Match.dem"},  // letter case only: by way of a temporary name
        {"match.dem", "MATCH.DEM"},
        {"match.dem", "final.dem"},  // another name: the system's rename
        {kLongest, kLongestUpper},   // the temporary name is cut to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sFrom + " -> " + c.sTo);
        TempDir dir;
        const fs::path from = dir.write(c.sFrom, "demo bytes");
        EXPECT_EQ(fileRename(from, dir.path() / c.sTo), std::error_code());
        EXPECT_EQ(TempDir::names(dir.path()), std::set<std::string>{c.sTo});
        EXPECT_EQ(TempDir::read(dir.path() / c.sTo), "demo bytes");
    }
}

TEST(FileRename, AFailedRenameKeepsTheNameAndLeavesNoTemporaryFile) {
    TempDir dir;
    // The source is missing: the case-only detour reports it and removes its
    // placeholder.
    EXPECT_TRUE(fileRename(dir.path() / "gone.dem", dir.path() / "Gone.dem"));
    EXPECT_EQ(TempDir::names(dir.path()), std::set<std::string>{});
    // The target's folder is missing: the file keeps its name.
    const fs::path from = dir.write("keep.dem", "x");
    EXPECT_TRUE(fileRename(from, dir.path() / "no" / "keep.dem"));
    EXPECT_EQ(TempDir::names(dir.path()), std::set<std::string>{"keep.dem"});
}

// What a rename cut off midway by the end of its process left under the
// temporary name goes back under its name when the folder is next renamed
// in or listed; nothing else is touched.
TEST(FileRename, ALeftoverOfAProcessThatIsGoneGetsItsNameBack) {
    TempDir dir;
    const std::string sDead = "4194305";  // above Linux's largest process id, and odd (no Windows id)
    const std::string sLeft = "final.dem." + sDead + "-1f2e.vln-rename";
    dir.write(sLeft, "demo bytes");
    // Cut off before it began: the name is held, the placeholder is empty.
    dir.write("held.dem", "held");
    dir.write("held.dem." + sDead + "-7.vln-rename", "");
    // The name is held and the leftover is not empty: both stay.
    dir.write("both.dem", "new");
    dir.write("both.dem." + sDead + "-7.vln-rename", "old");
    const std::set<std::string> kept = {"notes.vln-rename", "x.dem.vln-rename", "x.dem." + sDead + "-7G.vln-rename",
                                        "x.dem.0" + sDead + "-7.vln-rename", "x.dem." + sDead + "-7.vln-rename.txt"};
    for (const std::string& s : kept) dir.write(s, "keep");
    fs::create_directory(dir.path() / ("folder." + sDead + "-7.vln-rename"));

    EXPECT_EQ(renameLeftoversRestore(dir.path()), 1);
    std::set<std::string> names = kept;
    names.insert({"final.dem", "held.dem", "both.dem", "both.dem." + sDead + "-7.vln-rename",
                  "folder." + sDead + "-7.vln-rename"});
    EXPECT_EQ(TempDir::names(dir.path()), names);
    EXPECT_EQ(TempDir::read(dir.path() / "final.dem"), "demo bytes");
    EXPECT_EQ(TempDir::read(dir.path() / "both.dem"), "new");

    // A rename in the folder puts a leftover back first.
    dir.write("other.dem." + sDead + "-3.vln-rename", "other");
    EXPECT_EQ(fileRename(dir.path() / "final.dem", dir.path() / "Final.dem"), std::error_code());
    EXPECT_EQ(TempDir::read(dir.path() / "other.dem"), "other");
    EXPECT_EQ(TempDir::read(dir.path() / "Final.dem"), "demo bytes");
}

}  // namespace
}  // namespace vln

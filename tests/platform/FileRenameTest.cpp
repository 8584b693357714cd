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

}  // namespace
}  // namespace vln

// The safe save: symbolic links written through, read-only files refused,
// temporary files of its own that a crash left behind cleaned up, and nothing
// else touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "CurrentDir.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A symbolic link, or a skip where the system cannot make one.
#define MAKE_LINK_OR_SKIP(target, link)                                             \
    do {                                                                            \
        std::error_code ecLink;                                                     \
        fs::create_symlink((target), (link), ecLink);                               \
        if (ecLink) GTEST_SKIP() << "no symbolic links here: " << ecLink.message(); \
    } while (0)

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path p = dir.write("VLN.cfg", "old");
    ASSERT_EQ(writeFileAtomic(p, "new"), std::error_code());
    EXPECT_EQ(TempDir::read(p), "new");
    ASSERT_EQ(writeFileAtomic(dir.path() / "Fresh.ini", "made"), std::error_code());
    EXPECT_EQ(TempDir::read(dir.path() / "Fresh.ini"), "made");
    EXPECT_EQ(TempDir::names(dir.path()), (std::set<std::string>{"Fresh.ini", "VLN.cfg"}));
}

// A settings file kept elsewhere through a link: the file the link ends at is
// replaced, in its own folder, and the link stays a link.
TEST(AtomicFile, WritesThroughSymbolicLinks) {
    struct Case {
        const char* szName;
        const char* szLinkTarget;  // as written in the link, which is prog/VLN.cfg
        const char* szFile;        // the file that receives the bytes, below the test folder
        bool bFileExists;
    } cases[] = {
        {"relative link", "store/real.cfg", "prog/store/real.cfg", true},
        {"link into another folder, relative with ..", "../elsewhere/real.cfg", "elsewhere/real.cfg", true},
        {"link to a file not yet there", "store/new.cfg", "prog/store/new.cfg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        TempDir dir;
        fs::create_directories(dir.path() / "prog" / "store");
        fs::create_directories(dir.path() / "elsewhere");
        const fs::path file = dir.path() / c.szFile;
        if (c.bFileExists) dir.write(c.szFile, "old");
        const fs::path link = dir.path() / "prog" / "VLN.cfg";
        MAKE_LINK_OR_SKIP(c.szLinkTarget, link);

        ASSERT_EQ(writeFileAtomic(link, "new"), std::error_code());

        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path(c.szLinkTarget));
        EXPECT_EQ(TempDir::read(file), "new");
        EXPECT_EQ(TempDir::names(file.parent_path()), (std::set<std::string>{file.filename().string()}));
    }
}

TEST(AtomicFile, AChainOfLinksIsFollowedAndALoopRefused) {
    TempDir dir;
    const fs::path real = dir.write("real.cfg", "old");
    MAKE_LINK_OR_SKIP(real, dir.path() / "one");
    MAKE_LINK_OR_SKIP(dir.path() / "one", dir.path() / "two");
    ASSERT_EQ(writeFileAtomic(dir.path() / "two", "new"), std::error_code());
    EXPECT_EQ(TempDir::read(real), "new");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "two"));

    MAKE_LINK_OR_SKIP("loop.b", dir.path() / "loop.a");
    MAKE_LINK_OR_SKIP("loop.a", dir.path() / "loop.b");
    EXPECT_EQ(writeFileAtomic(dir.path() / "loop.a", "x"), std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "loop.a"));
}

// A file the user made read-only (mode 0444, or the read-only attribute) is
// never replaced, not even by an administrator.
TEST(AtomicFile, RefusesAReadOnlyFile) {
    TempDir dir;
    const fs::path p = dir.write("VLN.cfg", "the user's");
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    EXPECT_EQ(writeFileAtomic(p, "new"), std::errc::permission_denied);
    EXPECT_EQ(TempDir::read(p), "the user's");
    EXPECT_EQ(TempDir::names(dir.path()), (std::set<std::string>{"VLN.cfg"}));

    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(writeFileAtomic(p, "new"), std::error_code());
    EXPECT_EQ(TempDir::read(p), "new");
}

// An empty path (what a path holding a NUL becomes) is refused, never taken as
// a name in the current folder.
TEST(AtomicFile, RefusesAnEmptyPath) {
    TempDir cwd;
    test::CurrentDir inCwd(cwd.path());
    EXPECT_EQ(writeFileAtomic(fs::path(), "x"), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(TempDir::names(cwd.path()).empty());
}

// What crashed saves left beside the target (our name pattern, a process that
// is gone) goes with the next save into that folder; anything else stays. (A
// running process's file is kept: see the POSIX platform tests.)
TEST(AtomicFile, RemovesItsOwnLeftoversAndNothingElse) {
    TempDir dir;
    const std::string sDead = "4194305";  // above Linux's largest process id, and odd (no Windows id)
    const std::set<std::string> gone = {
        "Cache.ini." + sDead + ".0123456789abcdef.vln.tmp",
        "Cache.ini." + sDead + ".123456.7.0.tmp",  // the second form of the name
    };
    std::set<std::string> kept = {
        "Cache.ini",
        "Cache.ini.bak",
        "Cache.ini.tmp",
        "Cache.ini.123.tmp",
        "Cache.ini." + sDead + ".000000000000ABCD.vln.tmp",  // not our spelling
        "Cache.ini." + sDead + ".0123456789abcde.vln.tmp",   // 15 digits
        "Cache.ini." + sDead + ".0123456789abcdef.vln.tmp.x",
        "Cache.ini.x" + sDead + ".0123456789abcdef.vln.tmp",
        "User.ini." + sDead + ".0123456789abcdef.vln.tmp",  // another file's
        "Cache.ini." + sDead + ".1.2.tmp",
        "K1.uxx",
    };
    for (const auto& s : gone) dir.write(s, "left");
    for (const auto& s : kept) dir.write(s, "keep");
    // A folder named like a leftover is not a leftover.
    const std::string sFolder = "Cache.ini." + sDead + ".fedcba9876543210.vln.tmp";
    fs::create_directories(dir.path() / sFolder);
    kept.insert(sFolder);

    ASSERT_EQ(writeFileAtomic(dir.path() / "Cache.ini", "[Cache]\r\n"), std::error_code());

    EXPECT_EQ(TempDir::names(dir.path()), kept);
    EXPECT_EQ(TempDir::read(dir.path() / "Cache.ini"), "[Cache]\r\n");
}

// A name as long as the system allows is saved again and again: the
// temporary name is cut to fit, and a cut one that a crashed save left goes
// as the whole ones do.
TEST(AtomicFile, SavesAFileOfTheLongestName) {
    TempDir dir;
    const std::string sLong = std::string(251, 'c') + ".cfg";
    const std::string sDead = "4194305";
    const std::string sSuffix = "." + sDead + ".0123456789abcdef.vln.tmp";
    const std::string sLeftover = sLong.substr(0, 255 - sSuffix.size()) + sSuffix;
    const std::string sOther = std::string(200, 'c') + sSuffix;  // cut from no target of this length
    dir.write(sLeftover, "left");
    dir.write(sOther, "keep");
    for (const char* szBytes : {"one", "two"}) {
        ASSERT_EQ(writeFileAtomic(dir.path() / sLong, szBytes), std::error_code());
        EXPECT_EQ(TempDir::read(dir.path() / sLong), szBytes);
    }
    EXPECT_EQ(TempDir::names(dir.path()), (std::set<std::string>{sLong, sOther}));
}

TEST(AtomicFile, LeftoversBehindALinkAreRemovedInTheTargetsFolder) {
    TempDir dir;
    const fs::path real = dir.write("store/VLN.cfg", "old");
    dir.write("store/VLN.cfg.4194305.00000000000000aa.vln.tmp", "left");
    fs::create_directories(dir.path() / "prog");
    MAKE_LINK_OR_SKIP(real, dir.path() / "prog" / "VLN.cfg");
    ASSERT_EQ(writeFileAtomic(dir.path() / "prog" / "VLN.cfg", "new"), std::error_code());
    EXPECT_EQ(TempDir::names(dir.path() / "store"), (std::set<std::string>{"VLN.cfg"}));
}

}  // namespace
}  // namespace vln

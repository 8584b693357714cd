#include <gtest/gtest.h>

#include <filesystem>

#include "EnvSet.h"
#include "TempDir.h"
#include "WinePrefix.h"

namespace fs = std::filesystem;

namespace vln {
namespace {

// A prefix with the drive links that Wine makes (c: to ../drive_c, z: to /),
// one more drive (d: to a games folder outside drive_c) and a dangling one.
class WinePrefixTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "prefix" / "dosdevices");
        fs::create_directories(dir.path() / "prefix" / "drive_c" / "UT2003");
        fs::create_directories(dir.path() / "games" / "ut");
        const fs::path dev = dir.path() / "prefix" / "dosdevices";
        fs::create_directory_symlink("../drive_c", dev / "c:");
        fs::create_directory_symlink("../../games", dev / "d:");
        fs::create_directory_symlink("../missing", dev / "e:");
        fs::create_directory_symlink("/", dev / "z:");
        base = fs::canonical(dir.path()).string();
        prefix = base + "/prefix";
    }

    test::TempDir dir;
    std::string base;    // the temporary folder, resolved
    std::string prefix;  // base + "/prefix"
};

TEST_F(WinePrefixTest, WindowsPathsMapThroughTheDriveLinks) {
    struct Case {
        std::string sWin;
        std::string sLinux;  // "" when the path cannot be mapped
    } cases[] = {
        {"C:\\UT2003", prefix + "/drive_c/UT2003"},
        {"c:/UT2003/System/", prefix + "/drive_c/UT2003/System/"},  // any letter case, either slash, final one kept
        {"C:\\", prefix + "/drive_c/"},
        {"C:", prefix + "/drive_c"},
        {"C:\\UT2003\\.\\System\\\\User.ini", prefix + "/drive_c/UT2003/System/User.ini"},
        {"C:\\a\\..\\..\\..\\etc\\passwd", prefix + "/drive_c/etc/passwd"},  // ".." stops at the drive root
        {"D:\\ut\\Maps", base + "/games/ut/Maps"},
        {"Z:\\home\\x", "/home/x"},
        {"E:\\x", ""},  // link to a folder that is not there
        {"Q:\\x", ""},  // no such drive
        {"\\\\server\\share\\x", ""},
        {"UT2003\\System", ""},
        {"C:UT2003", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wineToLinuxPath(prefix, c.sWin), c.sLinux) << c.sWin;
    EXPECT_EQ(wineToLinuxPath(base + "/no-prefix", "C:\\UT2003"), "");
}

TEST_F(WinePrefixTest, LinuxPathsTakeTheLongestCoveringDrive) {
    struct Case {
        std::string sLinux;
        std::string sWin;
    } cases[] = {
        {prefix + "/drive_c/UT2003/System/User.ini", "C:\\UT2003\\System\\User.ini"},  // need not exist
        {prefix + "/drive_c", "C:\\"},
        {base + "/games/ut", "D:\\ut"},
        {prefix + "/drive_cx/f.ini", "Z:" +
                                         [&] {  // a longer name is not inside drive_c
                                             std::string s = prefix + "/drive_cx/f.ini";
                                             for (char& ch : s) ch = ch == '/' ? '\\' : ch;
                                             return s;
                                         }()},
        {"/usr/share/x", "Z:\\usr\\share\\x"},
        {"relative/f.ini", "relative/f.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(linuxToWinePath(prefix, c.sLinux), c.sWin) << c.sLinux;
}

TEST_F(WinePrefixTest, LinuxPathsOutsideEveryDriveFallBackToZ) {
    fs::create_directories(dir.path() / "bare");
    EXPECT_EQ(linuxToWinePath(base + "/bare", "/opt/ut2003/f.ini"), "Z:\\opt\\ut2003\\f.ini");
    EXPECT_EQ(linuxToWinePath("", "/opt/f.ini"), "Z:\\opt\\f.ini");
}

TEST(WinePrefixPath, ComesFromWineprefixElseHome) {
    struct Case {
        const char* szWinePrefix;
        const char* szHome;
        std::string sExpected;
    } cases[] = {
        {"/srv/games/prefix/", "/home/u", "/srv/games/prefix"},
        {"/srv/games/prefix", "/home/u", "/srv/games/prefix"},
        {"", "/home/u/", "/home/u/.wine"},
        {nullptr, "/home/u", "/home/u/.wine"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        test::EnvSet prefix("WINEPREFIX", c.szWinePrefix);
        test::EnvSet home("HOME", c.szHome);
        EXPECT_EQ(winePrefixPath(), c.sExpected) << (c.szWinePrefix ? c.szWinePrefix : "(unset)");
    }
}

}  // namespace
}  // namespace vln

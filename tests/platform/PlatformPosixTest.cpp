// Platform services of POSIX systems: native paths, starting programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "DynLib.h"
#include "MCore.h"
#include "NativePath.h"
#include "Platform.h"
#include "PosixLaunch.h"
#include "EnvSet.h"
#include "StubLog.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Sets an environment variable for the life of the object.
using test::EnvSet;

// A game folder as the disk holds it: folder names in mixed case, the cache
// index in lower case as the game writes it, and a folder in two spellings.
class NativePathTest : public ::testing::Test {
protected:
    // "Maps" and "maps" must exist side by side, so the temporary folder has to be on a
    // case-sensitive file system. On another one both files would land in one folder and the
    // expectations about spelling would fail.
    void SetUp() override {
        dir.write("UT2003/System/User.ini", "");
        dir.write("UT2003/Cache/cache.ini", "");
        dir.write("UT2003/Maps/DM-Upper.ut2", "");
        dir.write("UT2003/maps/DM-Lower.ut2", "");
    }
    test::TempDir dir;
};

// Matching goes part by part and does not turn back. An exact spelling is taken first: "maps"
// stays "maps", and dm-upper.UT2 is then kept as written although Maps/DM-Upper.ut2 exists. "MAPS"
// has no exact match and fits both folders; "Maps" comes first because 'M' sorts before 'm'. Once
// a part such as NoSuch matches nothing, the parts after it are not looked up, so SYSTEM keeps its
// capitals.
TEST_F(NativePathTest, MatchesPartsWithoutRegardToCase) {
    const std::string T = dir.str();
    struct Case {
        std::string sIn;
        std::string sOut;
    } cases[] = {
        {T + "\\UT2003\\System\\User.ini", T + "/UT2003/System/User.ini"},        // backslashes
        {T + "/ut2003\\SYSTEM/user.INI", T + "/UT2003/System/User.ini"},          // mixed separators, case
        {T + "\\UT2003\\Cache\\Cache.ini", T + "/UT2003/Cache/cache.ini"},        // the game's lower case
        {T + "\\ut2003\\CACHE\\New File.uxx", T + "/UT2003/Cache/New File.uxx"},  // new file, folder by case
        {T + "\\UT2003\\Maps\\DM-Upper.ut2", T + "/UT2003/Maps/DM-Upper.ut2"},    // exact spelling wins
        {T + "\\UT2003\\maps\\DM-Lower.ut2", T + "/UT2003/maps/DM-Lower.ut2"},
        {T + "\\UT2003\\maps\\dm-upper.UT2", T + "/UT2003/maps/dm-upper.UT2"},  // not in this folder
        {T + "\\UT2003\\MAPS", T + "/UT2003/Maps"},                             // two matches: the first in order
        {T + "\\UT2003\\NoSuch\\SYSTEM\\USER.INI", T + "/UT2003/NoSuch/SYSTEM/USER.INI"},  // rest kept as written
        {T + "\\ut2003\\system\\", T + "/UT2003/System/"},                                 // final separator kept
        {T + "\\ut2003\\system\\..\\CACHE", T + "/UT2003/System/../Cache"},
        {T + "//ut2003", T + "//UT2003"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(nativePath(c.sIn), c.sOut) << c.sIn;
}

// The current folder belongs to the whole process. Both results are therefore stored and the old
// folder restored before anything is checked, so later tests and the removal of the temporary
// folder do not run from inside it. The results stay relative: no absolute prefix is added.
TEST_F(NativePathTest, RelativePathsResolveInTheCurrentFolder) {
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    const std::string sGot = nativePath("ut2003\\system\\USER.ini");
    const std::string sFsPath = fsPath("UT2003\\SYSTEM\\user.ini").string();
    fs::current_path(old);
    EXPECT_EQ(sGot, "UT2003/System/User.ini");
    EXPECT_EQ(sFsPath, "UT2003/System/User.ini");
}

// Either separator counts as a final slash, but the one added is a backslash even here; nativePath
// accepts it and turns it into '/'.
TEST(PathAddSlashPosix, FinalSlashCounts) {
    EXPECT_EQ(pathAddSlash("/home/p/UT2003/"), "/home/p/UT2003/");
    EXPECT_EQ(pathAddSlash("/home/p/UT2003"), "/home/p/UT2003\\");
}

TEST(FileExistsPosix, SpecialAndRefusedFilesAreFalse) {
    test::TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so an existence check
    // that simply opened the path would hang the test here.
    EXPECT_FALSE(fileExists(fifo.string()));  // and it must not wait for a writer
    EXPECT_FALSE(fileExists("/dev/null"));
    // Root may read a file whatever its permission bits say, so the refusal can be observed only
    // under another user.
    if (geteuid() != 0) {
        const fs::path locked = dir.write("locked.ini", "x");
        fs::permissions(locked, fs::perms::none);
        EXPECT_FALSE(fileExists(locked.string()));
    }
}

// A fake Wine prefix: drive C: in the prefix, Z: the whole file system.
class LaunchPlanTest : public ::testing::Test {
protected:
    // The links follow the layout of Wine's dosdevices folder. The target "../drive_c" is relative
    // to dosdevices itself, not to the current folder. Of the game's files only run.sh gets
    // execute permission, which is what sets it apart from Readme.txt when a target is dispatched.
    void SetUp() override {
        fs::create_directories(prefix.path() / "drive_c" / "UT2003" / "System");
        fs::create_directories(prefix.path() / "dosdevices");
        fs::create_directory_symlink("../drive_c", prefix.path() / "dosdevices" / "c:");
        fs::create_directory_symlink("/", prefix.path() / "dosdevices" / "z:");
        game.write("System/UT2003.exe", "MZ");
        game.write("System/User.ini", "");
        game.write("Readme.txt", "");
        exe = game.write("run.sh", "#!/bin/sh\n");
        fs::permissions(exe, fs::perms::owner_all);
    }
    test::TempDir prefix;
    test::TempDir game;
    fs::path exe;
};

// Paths inside the arguments are translated while the executable's own path stays native. The game
// folder lies outside drive_c and is reachable only through z:, so it becomes "Z:\..."; the
// -userini path lies under drive_c and becomes "C:\UT2003\System\New.ini" although New.ini does
// not exist. "/log" and "\Vorlane.temp.exec" look like paths but must pass unchanged. The double
// space before -exec yields no empty argument, and the quotes are gone because argv is already
// split.
TEST_F(LaunchPlanTest, ExeRunsUnderWineWithWindowsPaths) {
    const std::string P = prefix.str();
    const std::string G = game.str();
    // The expected Windows form is built from the folder with its links resolved, whereas the
    // executable in argv keeps the spelling of game.str(). The two differ when the temporary
    // folder is reached through a link.
    const std::string sGameWin = "Z:" + [&] {
        std::string s = fs::weakly_canonical(game.path()).string();
        for (char& c : s) c = c == '/' ? '\\' : c;
        return s;
    }();
    const std::string sParams = "-log -ini=\"" + G + "\\system\\User.ini\" -userini=\"" + P +
                                "/drive_c/UT2003\\System\\New.ini\"  -exec=\"\\Vorlane.temp.exec\" /log " + G +
                                "/Readme.txt \"two words\"";
    const LaunchPlan plan = launchPlan(G + "\\SYSTEM\\ut2003.EXE", sParams, P);
    EXPECT_EQ(plan.iError, 0);
    EXPECT_EQ(plan.argv, (Args{"wine", G + "/System/UT2003.exe", "-log", "-ini=" + sGameWin + "\\System\\User.ini",
                               "-userini=C:\\UT2003\\System\\New.ini", "-exec=\\Vorlane.temp.exec", "/log",
                               sGameWin + "\\Readme.txt", "two words"}));
    EXPECT_EQ(plan.env, (Args{"WINEPREFIX=" + P}));
}

TEST_F(LaunchPlanTest, DispatchByKindOfTarget) {
    const std::string G = game.str();
    struct Case {
        std::string sTarget;
        std::string sParams;
        Args argv;
        int16_t iError;
    } cases[] = {
        {G + "/System/Missing.exe", "", {}, kLaunchFileNotFound},
        {"winecfg.exe", "", {"wine", "winecfg.exe"}, 0},  // a bare name is Wine's to find
        {"notepad", G + "\\SYSTEM\\user.ini", {"xdg-open", G + "/System/User.ini"}, 0},
        {"NotePad", "\"" + G + "\\System\\User.ini\" ", {"xdg-open", G + "/System/User.ini"}, 0},
        {"notepad", G + "\\System\\Gone.ini", {}, kLaunchFileNotFound},
        {"notepad", "", {}, kLaunchFileNotFound},
        {"mailto:someone@example.org?subject=Vorlane",
         "",
         {"xdg-open", "mailto:someone@example.org?subject=Vorlane"},
         0},
        {"HTTPS://example.org/a b", "", {"xdg-open", "HTTPS://example.org/a b"}, 0},
        {G + "\\RUN.sh", "a \"b c\"", {G + "/run.sh", "a", "b c"}, 0},  // an executable file starts itself
        // A native game gets its path arguments in native form.
        {G + "\\run.sh",
         "-log -ini=\"" + G + "\\SYSTEM\\user.ini\" " + G + "\\readme.txt /log",
         {G + "/run.sh", "-log", "-ini=" + G + "/System/User.ini", G + "/Readme.txt", "/log"},
         0},
        {G + "\\readme.TXT", "ignored", {"xdg-open", G + "/Readme.txt"}, 0},  // a document
        {G + "\\system", "", {"xdg-open", G + "/System"}, 0},                 // a folder
        {G + "\\NoSuch", "", {}, kLaunchFileNotFound},
        {"", "", {}, kLaunchFileNotFound},
    };
    for (const auto& c : cases) {
        const LaunchPlan plan = launchPlan(c.sTarget, c.sParams, prefix.str());
        EXPECT_EQ(plan.iError, c.iError) << c.sTarget;
        EXPECT_EQ(plan.argv, c.argv) << c.sTarget;
        // Only a plan that runs wine may carry extra environment variables; a native program,
        // xdg-open or a failed plan must not get any.
        EXPECT_TRUE(plan.env.empty() || (!c.argv.empty() && c.argv.front() == "wine")) << c.sTarget;
    }
}

TEST(ShellOpenPosix, StartsTheProgramWithExactArgumentsDetached) {
    test::TempDir dir;
    const fs::path log = dir.path() / "stub.log";
    // The started program inherits the environment, so the log's path must be set before the
    // launch.
    EnvSet logEnv("VLN_STUB_LOG", log.string());

    const auto t0 = std::chrono::steady_clock::now();
    const int16_t iAnswer = systemShellOpen(
        VLN_GAMESTUB, "-log \"with space\" \"say \"\"hi\"\"\" a\\\"b \"\" C:\\Games\\ \"C:\\UT 2003\\\\\" ;$(id)|x");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // As with ShellExecute on Windows, an answer above 32 means success and lower values are error
    // codes.
    EXPECT_GT(iAnswer, 32);

    // The launch does not wait for the program, so the record may appear only after the answer;
    // reading the log directly would be a race.
    const auto records = test::waitForStubRecords(log, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args,
              (Args{"-log", "with space", "say \"hi\"", "a\"b", "", "C:\\Games\\", "C:\\UT 2003\\", ";$(id)|x"}));

    // The program was started by a process that has ended: nothing of ours is
    // left to be waited for.
    errno = 0;
    // With -1 waitpid asks about any child. A child still running would give 0 and an ended one
    // its process id; -1 with ECHILD proves there is none. WNOHANG keeps the call from blocking
    // should a child be left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A failed start must come back as an answer although the program runs detached. plain.txt lacks
// execute permission and is denied; the garbage file is made executable so that it gets past that
// check and fails on its format. A missing "wine" or "xdg-open" means no association, while any
// other missing name is a file not found. The last plan already carries an error, which is
// returned with nothing to start.
TEST(ShellOpenPosix, FailuresAnswerAtOnceWithTheirCode) {
    test::TempDir dir;
    const fs::path notExec = dir.write("plain.txt", "text");
    const fs::path badFormat = dir.write("garbage", "\x01\x02\x03 not a program\n");
    fs::permissions(badFormat, fs::perms::owner_all);
    // This folder is never created, so no bare name can be found on PATH, whatever is installed on
    // the machine.
    EnvSet path("PATH", (dir.path() / "empty-bin").string());

    struct Case {
        LaunchPlan plan;
        int16_t iAnswer;
    } cases[] = {
        {LaunchPlan{{"/nonexistent/UT2003"}, {}, 0}, kLaunchFileNotFound},
        {LaunchPlan{{notExec.string()}, {}, 0}, kLaunchAccessDenied},
        {LaunchPlan{{"no-such-program"}, {}, 0}, kLaunchFileNotFound},
        {LaunchPlan{{"wine", "x.exe"}, {}, 0}, kLaunchNoAssociation},
        {LaunchPlan{{"xdg-open", "mailto:x"}, {}, 0}, kLaunchNoAssociation},
        {LaunchPlan{{badFormat.string()}, {}, 0}, kLaunchBadFormat},
        {LaunchPlan{{}, {}, kLaunchFileNotFound}, kLaunchFileNotFound},
    };
    for (const auto& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(launchStart(c.plan), c.iAnswer) << (c.plan.argv.empty() ? "" : c.plan.argv.front());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    }
    // These two go through the planning step as well: the missing .exe is refused there, while the
    // mailto plan is valid and fails only when xdg-open is not found.
    EXPECT_EQ(systemShellOpen(fsString(dir.path() / "missing.exe"), ""), kLaunchFileNotFound);
    EXPECT_EQ(systemShellOpen("mailto:someone@example.org", ""), kLaunchNoAssociation);
}

// "wine" and "xdg-open" are whatever PATH finds: here the recording stub.
TEST(ShellOpenPosix, HelpersFoundOnPathGetTheirArguments) {
    test::TempDir dir;
    const fs::path log = dir.path() / "stub.log";
    fs::create_directories(dir.path() / "bin");
    fs::create_symlink(VLN_GAMESTUB, dir.path() / "bin" / "wine");
    fs::create_symlink(VLN_GAMESTUB, dir.path() / "bin" / "xdg-open");
    const fs::path game = dir.write("Game/System/UT2003.exe", "MZ");
    dir.write("Game/System/User.ini", "");
    EnvSet logEnv("VLN_STUB_LOG", log.string());
    EnvSet path("PATH", (dir.path() / "bin").string());
    EnvSet prefix("WINEPREFIX", (dir.path() / "prefix").string());  // no drives: every path is on Z:

    // The expected path has its links resolved, as the Windows form of an argument does; the
    // executable is compared with game.string() instead.
    std::string sWinGame = "Z:" + fs::weakly_canonical(dir.path() / "Game").string();
    for (char& c : sWinGame) c = c == '/' ? '\\' : c;

    // The request says "game\system", but the folders on disk are "Game/System", so the start
    // succeeds only if the target's case is matched first.
    EXPECT_GT(systemShellOpen(dir.str() + "\\game\\system\\UT2003.exe",
                              "-userini=\"" + dir.str() + "\\Game\\System\\user.ini\" -log"),
              32);
    auto records = test::waitForStubRecords(log, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].args, (Args{game.string(), "-userini=" + sWinGame + "\\System\\User.ini", "-log"}));

    EXPECT_GT(systemShellOpen("mailto:someone@example.org?subject=Vorlane", ""), 32);
    // Both starts write to the same log, so this waits for two records and looks at the second.
    records = test::waitForStubRecords(log, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].args, (Args{"mailto:someone@example.org?subject=Vorlane"}));
}

// The time is in seconds since 1970, UTC. 1041379199 is the last second of 2002; EST5 lies five
// hours behind, giving 18:59:59. 1057024800 is 02:00 UTC on July 1, 2003, and the CET rule adds
// two hours in summer, giving 04:00; the winter offset would give 03:00. LC_ALL=C fixes the order
// of month, day and year.
TEST(PlatformPosix, DateTimeInTheUsersLocaleAndZone) {
    EnvSet lc("LC_ALL", "C");
    struct Case {
        const char* szZone;
        int64_t iTime;
        const char* szText;
    } cases[] = {
        {"UTC0", 0, "01/01/70 00:00:00"},
        {"UTC0", 1041379199, "12/31/02 23:59:59"},
        {"EST5", 1041379199, "12/31/02 18:59:59"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1057024800, "07/01/03 04:00:00"},  // summer time of that day
    };
    for (const auto& c : cases) {
        EnvSet tz("TZ", c.szZone);
        // The C library keeps the zone it has read; tzset makes it read the changed TZ.
        tzset();
        EXPECT_EQ(makeSystemPlatform()->dateTimeText(c.iTime), c.szText) << c.szZone << " " << c.iTime;
    }
    // The loop's EnvSet has ended by now, so this brings the C library back to the zone set
    // outside the test.
    tzset();
}

// The C locale defines no thousands separator, which is what triggers the fallback.
TEST(PlatformPosix, GroupingSeparatorFallsBackToComma) {
    EnvSet lc("LC_ALL", "C");
    EXPECT_EQ(makeSystemPlatform()->groupingSeparator(), ",");
}

// There is no 8.3 form here, so the answer is the path in the spelling on disk. Unlike nativePath,
// which keeps an unmatched name as written, a missing path gives "".
TEST(PlatformPosix, ShortPathIsTheNativePathOfWhatExists) {
    test::TempDir dir;
    dir.write("Vorlane/VLN.cfg", "");
    auto platform = makeSystemPlatform(dir.str());
    EXPECT_EQ(platform->shortPath(dir.str() + "\\VORLANE"), dir.str() + "/Vorlane");
    EXPECT_EQ(platform->shortPath(dir.str() + "\\Gone"), "");
}

TEST(PlatformPosix, ProgramFolderIsTheWritableExecutableFolder) {
    // The test program's folder is writable, so it is the program folder.
    const std::string sExeDir = fs::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(makeSystemPlatform()->programFolder(), sExeDir);
}

// A temporary file of a save whose process still runs (here the test's
// parent) may be in use: the safe save leaves it alone.
TEST(AtomicFilePosix, TemporaryFileOfARunningProcessIsKept) {
    test::TempDir dir;
    const std::string sLive = "VLN.cfg." + std::to_string(getppid()) + ".0123456789abcdef.vln.tmp";
    // Linux hands out no process id above 4194304, so 4194305 can belong to no running process and
    // the file counts as left over. Apart from the process id the two names are alike, so that id
    // alone decides which one the save removes.
    const std::string sDead = "VLN.cfg.4194305.0123456789abcdef.vln.tmp";
    dir.write(sLive, "in use");
    dir.write(sDead, "left");
    ASSERT_EQ(writeFileAtomic(dir.path() / "VLN.cfg", "x"), std::error_code());
    EXPECT_TRUE(fs::exists(dir.path() / sLive));
    EXPECT_FALSE(fs::exists(dir.path() / sDead));
}

// The order matters, since one object goes through its states: unopened it gives null symbols, a
// failed open leaves an error text, and a successful open clears it. The last open fails too, yet
// it has already dropped libc, so the object ends up closed. File names here get a "lib" prefix,
// lower case and ".so".
TEST(DynLibPosix, LoadsBindsAndReportsFailure) {
    DynLib lib;
    EXPECT_EQ(lib.symbol("strlen"), nullptr);
    EXPECT_FALSE(lib.open("/nonexistent/libnothing.so"));
    EXPECT_FALSE(lib.error().empty());
    ASSERT_TRUE(lib.open("libc.so.6")) << lib.error();
    EXPECT_TRUE(lib.error().empty());
    EXPECT_NE(lib.symbol("strlen"), nullptr);
    EXPECT_EQ(lib.symbol("no_such_function_here"), nullptr);
    EXPECT_FALSE(lib.open("libnothing-at-all.so"));  // the earlier library is let go
    EXPECT_FALSE(lib.isOpen());
    EXPECT_EQ(DynLib::fileName("Zerlind"), "libzerlind.so");
}

}  // namespace
}  // namespace vln

namespace vln {
namespace {

// A prefix kept in the settings is used when the environment names none; an
// explicit WINEPREFIX wins, and an empty text changes nothing.
TEST(PosixWinePrefix, KeptPrefixUsedUnlessTheEnvironmentNamesOne) {
    struct Case {
        const char* szName;
        const char* szEnv;  // nullptr: WINEPREFIX unset
        std::string sKept;
        std::string sPrefix;  // what the platform then uses
    } cases[] = {
        {"kept prefix, no WINEPREFIX", nullptr, "/games/wine", "/games/wine"},
        {"empty WINEPREFIX counts as unset", "", "/games/wine", "/games/wine"},
        {"WINEPREFIX wins", "/mine/wine", "/games/wine", "/mine/wine"},
        {"nothing kept", "/mine/wine", "", "/mine/wine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        test::EnvSet env("WINEPREFIX", c.szEnv);
        // HOME is fixed so that a default prefix derived from it cannot depend on the user running
        // the test.
        test::EnvSet home("HOME", "/home/someone");
        auto platform = makeSystemPlatform("/tmp");
        platform->winePrefixUse(c.sKept);
        EXPECT_EQ(platform->winePrefix(), c.sPrefix);
    }
    test::EnvSet env("WINEPREFIX", nullptr);
    test::EnvSet home("HOME", "/home/someone");
    // The default prefix is found again by every start: nothing to keep.
    EXPECT_EQ(makeSystemPlatform("/tmp")->winePrefix(), "");
}

// Comparing whole vectors fixes the order as well as the content. The folders are not created
// here, so the list must not depend on their existence.
TEST(PosixWinePrefix, NativeGameFoldersAreTheInstallersDefaults) {
    const std::vector<std::string> expected = {"/usr/local/games/ut2003", "/usr/local/games/ut2003_demo"};
    EXPECT_EQ(makeSystemPlatform("/tmp")->nativeGameFolders(), expected);
}

}  // namespace
}  // namespace vln

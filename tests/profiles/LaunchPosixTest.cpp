// Play and UnrealEd through the real platform: the recording game stub stands
// in for the game, natively and, where wine is installed, as a Windows program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "MProfiles.h"
#include "MemoryList.h"
#include "Platform.h"
#include "PosixLaunch.h"
#include "ScriptedDialogs.h"
#include "EnvSet.h"
#include "StubLog.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Sets (or with nullptr removes) an environment variable for the life of the object.
using test::EnvSet;

// A game folder with its two settings files and a program folder with one
// named profile, "me", chosen in the profile list; the configuration list
// stays on "<default>".
struct GameSetup {
    test::TempDir game;
    test::TempDir prog;
    CCfgIO cfg;
    std::unique_ptr<IPlatform> platform;
    test::ScriptedDialogs dialogs;
    MemoryList lstProfiles, lstConfig;

    GameSetup(const std::string& sExec, const std::string& sEdExec) {
        game.write("System/UT2003.ini", "[game]\r\n");
        game.write("System/User.ini", "[user]\r\n");
        prog.write("Data/user.me.ini", "[me]\r\n");
        cfg.valueSet("VLN.Paths", "UPath", game.withSlash());
        cfg.valueSet("VLN.Paths", "VLNPath", prog.withSlash());
        cfg.valueSet("VLN.Paths", "UExec", sExec);
        cfg.valueSet("VLN.Paths", "UEdExec", sEdExec);
        cfg.valueSet("VLN.Paths", "UParms", "-log");
        cfg.valueSet("VLN.Default", "Profile", "1");
        cfg.valueSet("VLN.Default", "Config", "0");
        platform = makeSystemPlatform(prog.str());
        AppContext ctx = context();
        profileListFill(ctx, lstProfiles, ProfileSet::User);
        profileListFill(ctx, lstConfig, ProfileSet::Config);
    }
    AppContext context() { return AppContext{cfg, *platform, dialogs, {}, {}}; }
    void launch(GameProgram eProgram) {
        AppContext ctx = context();
        gameLaunch(ctx, lstProfiles, lstConfig, eProgram);
    }
};

TEST(LaunchPosix, PlayAndEditorStartTheirProgramWithTheChosenFiles) {
    GameSetup s("System\\ut2003-bin", "System\\ucc-editor");
    fs::copy_file(VLN_GAMESTUB, s.game.path() / "System" / "ut2003-bin");
    fs::copy_file(VLN_GAMESTUB, s.game.path() / "System" / "ucc-editor");
    ASSERT_EQ(s.lstProfiles.text(s.lstProfiles.currentIndex()), "me");

    test::TempDir logs;
    const fs::path logGame = logs.path() / "game.log";
    const fs::path logEditor = logs.path() / "editor.log";
    {
        EnvSet log("VLN_STUB_LOG", logGame.c_str());
        s.launch(GameProgram::Game);
    }
    {
        EnvSet log("VLN_STUB_LOG", logEditor.c_str());
        s.launch(GameProgram::Editor);
    }
    // A native game gets the paths in native form.
    const Args expected{"-log", "-ini=" + s.game.withSlash() + "System/UT2003.ini",
                        "-userini=" + s.prog.withSlash() + "Data/user.me.ini"};
    for (const fs::path& log : {logGame, logEditor}) {
        const auto records = test::waitForStubRecords(log, 1);
        ASSERT_EQ(records.size(), 1u) << log;
        EXPECT_EQ(records[0].args, expected) << log;
    }
    EXPECT_TRUE(s.dialogs.msgs.empty());
}

// The Windows form of an absolute Linux path, in a prefix whose drives do not
// cover it.
std::string onDriveZ(const fs::path& p) {
    std::string s = "Z:" + fs::weakly_canonical(p).string();
    for (char& c : s) c = c == '/' ? '\\' : c;
    return s;
}

TEST(LaunchPosix, WindowsGameStartsUnderWineWithWindowsPaths) {
    const std::string sStub = VLN_GAMESTUB_WIN;
    if (sStub.empty() || findOnPath("wine").empty()) GTEST_SKIP() << "needs wine and the Windows game stub";

    GameSetup s("System\\UT2003.exe", "System\\UnrealEd.exe");
    fs::copy_file(sStub, s.game.path() / "System" / "UT2003.exe");
    test::TempDir logs;
    const fs::path log = logs.path() / "game.log";
    // The stub is a Windows program: it gets the log's name in Windows form.
    const std::string sLogWin = onDriveZ(logs.path()) + "\\game.log";
    {
        EnvSet logEnv("VLN_STUB_LOG", sLogWin.c_str());
        EnvSet prefix("WINEPREFIX", VLN_TEST_WINEPREFIX);  // made on first use; later runs are quick
        EnvSet debug("WINEDEBUG", "-all");
        EnvSet dlls("WINEDLLOVERRIDES", "mscoree,mshtml=");
        EnvSet display("DISPLAY", nullptr);
        s.launch(GameProgram::Game);
    }
    const auto records = test::waitForStubRecords(log, 1, std::chrono::seconds(100));
    ASSERT_EQ(records.size(), 1u) << "the stub did not record its start under wine";
    EXPECT_EQ(records[0].args, (Args{"-log", "-ini=" + onDriveZ(s.game.path()) + "\\System\\UT2003.ini",
                                     "-userini=" + onDriveZ(s.prog.path()) + "\\Data\\user.me.ini"}));
    EXPECT_TRUE(s.dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln

// Play through the real platform on Windows (under Wine in the cross build):
// the recording game stub, copied into a game folder, is the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "EnvSet.h"
#include "MProfiles.h"
#include "MemoryList.h"
#include "NativePath.h"
#include "Platform.h"
#include "ScriptedDialogs.h"
#include "StubLog.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The build names the stub by its Linux path; under Wine drive Z: is the root.
std::string stubPath() {
    std::string s = VLN_GAMESTUB;
    // An absolute Linux name such as "/b/stub.exe" becomes "Z:\b\stub.exe"; a path that starts
    // with a drive letter, or an empty one, passes through unchanged.
    if (!s.empty() && s[0] == '/') {
        for (char& c : s) c = c == '/' ? '\\' : c;
        s = "Z:" + s;
    }
    return s;
}

TEST(LaunchWin, PlayHandsTheShellTheGameAndItsParameters) {
    test::TempDir game, prog, logs;
    game.write("System/UT2003.ini", "[game]\r\n");
    game.write("System/User.ini", "[user]\r\n");
    prog.write("Data/ut2003.clan.ini", "[clan]\r\n");
    fs::copy_file(fsPath(stubPath()), game.path() / "System" / "UT2003.exe");

    CCfgIO cfg;
    cfg.valueSet("VLN.Paths", "UPath", game.withSlash());
    cfg.valueSet("VLN.Paths", "VLNPath", prog.withSlash());
    cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
    cfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
    cfg.valueSet("VLN.Paths", "UParms", "-log");
    // Set before the lists are filled, because filling reads it: entry 1 is the first copy after
    // "<default>". The Profile key stays unset, so the user list falls on the game's own User.ini.
    cfg.valueSet("VLN.Default", "Config", "1");
    auto platform = makeSystemPlatform(prog.str());
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, *platform, dialogs, {}, {}};
    MemoryList lstProfiles, lstConfig;
    profileListFill(ctx, lstProfiles, ProfileSet::User);
    profileListFill(ctx, lstConfig, ProfileSet::Config);
    ASSERT_EQ(lstConfig.text(lstConfig.currentIndex()), "clan");

    const std::string sLog = fsString(logs.path() / "stub.log");
    {
        // The variable must be in place while the game starts, since the stub inherits it from
        // this process.
        test::EnvSet log("VLN_STUB_LOG", sLog);
        gameLaunch(ctx, lstProfiles, lstConfig, GameProgram::Game);
    }

    const std::string sIni = prog.withSlash() + "Data\\ut2003.clan.ini";
    const std::string sUserIni = game.withSlash() + "System\\User.ini";
    const std::string sParams = "-log -ini=\"" + sIni + "\" -userini=\"" + sUserIni + "\" ";
    const auto records = test::waitForStubRecords(fs::path(fsPath(sLog)), 1);
    ASSERT_EQ(records.size(), 1u);
    const std::string& sCmd = records[0].sCmdLine;
    // Guards the subtraction below, which would wrap round on a shorter command line and make
    // substr throw.
    ASSERT_GE(sCmd.size(), sParams.size()) << sCmd;
    // Compares the tail, as the command line begins with the program's own name, whose form is not
    // checked here.
    EXPECT_EQ(sCmd.substr(sCmd.size() - sParams.size()), sParams) << sCmd;
    // Splitting into arguments drops the quotes, and the trailing space adds no empty argument.
    EXPECT_EQ(records[0].args, (Args{"-log", "-ini=" + sIni, "-userini=" + sUserIni}));
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln

/*
 * Checks how gameRun turns settings and arguments into one shell call. Each test fills a CCfgIO,
 * wraps it with a fake platform and scripted dialogs in an AppContext, calls gameRun, and then
 * looks at the recorded shell calls. The table covers the program path and the exact parameter
 * text; the single tests cover the returned answer, settings changed between calls, and a missing
 * game folder.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MCore.h"
#include "ScriptedDialogs.h"

namespace vln {
namespace {

struct Launch {
    const char* szName;
    // Settings; nullptr leaves the first-run default in place.
    const char* szUParms;
    // An empty string is not the same as nullptr: it stores an empty setting and so tests that
    // value itself.
    const char* szUExec;
    GameProgram eProgram;
    const char* szIni;
    const char* szUserIni;
    const char* szExtra;
    const char* szTarget;  // expected program
    const char* szParams;  // expected parameter text, byte for byte
};

// The parameters are UParms, then -ini and -userini with quoted paths, then a space and the extra
// text. The spaces are fixed: empty UParms leaves one at the front, no extra text leaves one at
// the end, and extra text that begins with a space gives two in a row.
const Launch kLaunches[] = {
    {"game with defaults", nullptr, nullptr, GameProgram::Game, "C:\\UT2003\\System\\UT2003.ini",
     "C:\\UT2003\\System\\User.ini", "", "C:\\UT2003\\System\\UT2003.exe",
     "-log -ini=\"C:\\UT2003\\System\\UT2003.ini\" -userini=\"C:\\UT2003\\System\\User.ini\" "},
    {"editor", nullptr, nullptr, GameProgram::Editor, "a.ini", "b.ini", "", "C:\\UT2003\\System\\UnrealEd.exe",
     "-log -ini=\"a.ini\" -userini=\"b.ini\" "},
    {"extra text of demo playback", nullptr, nullptr, GameProgram::Game, "a.ini", "b.ini",
     " -exec=\"C:\\VLN\\VORLAN~1.EXE\"", "C:\\UT2003\\System\\UT2003.exe",
     "-log -ini=\"a.ini\" -userini=\"b.ini\"  -exec=\"C:\\VLN\\VORLAN~1.EXE\""},
    {"UParms empty", "", nullptr, GameProgram::Game, "a.ini", "b.ini", "", "C:\\UT2003\\System\\UT2003.exe",
     " -ini=\"a.ini\" -userini=\"b.ini\" "},
    {"UParms changed, kept unchanged", "-windowed  -nosound", nullptr, GameProgram::Game, "a.ini", "b.ini", "",
     "C:\\UT2003\\System\\UT2003.exe", "-windowed  -nosound -ini=\"a.ini\" -userini=\"b.ini\" "},
    {"paths with spaces", nullptr, nullptr, GameProgram::Game, "C:\\My Tools\\Data\\ut2003.big clan.ini",
     "C:\\My Tools\\Data\\user.big clan.ini", "", "C:\\UT2003\\System\\UT2003.exe",
     "-log -ini=\"C:\\My Tools\\Data\\ut2003.big clan.ini\" -userini=\"C:\\My Tools\\Data\\user.big clan.ini\" "},
    {"UExec empty starts the game folder", nullptr, "", GameProgram::Game, "a.ini", "b.ini", "", "C:\\UT2003\\",
     "-log -ini=\"a.ini\" -userini=\"b.ini\" "},
};

class GameRunTest : public ::testing::TestWithParam<Launch> {};

TEST_P(GameRunTest, BuildsProgramAndParameterText) {
    const Launch& c = GetParam();
    CCfgIO cfg;
    // The folder ends with a separator, so the target is this text followed by UExec or UEdExec,
    // and an empty UExec leaves the folder itself.
    cfg.valueSet("VLN.Paths", "UPath", "C:\\UT2003\\");
    cfg.valueSet("VLN.Paths", "UExec", c.szUExec ? c.szUExec : "System\\UT2003.exe");
    cfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
    cfg.valueSet("VLN.Paths", "UParms", c.szUParms ? c.szUParms : "-log");
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, {}, {}};

    gameRun(ctx, c.szIni, c.szUserIni, c.eProgram, c.szExtra);

    // This must stop the test on failure, because the next lines index the first call.
    ASSERT_EQ(platform.shellCalls.size(), 1u);
    EXPECT_EQ(platform.shellCalls[0].sTarget, c.szTarget);
    EXPECT_EQ(platform.shellCalls[0].sParams, c.szParams);
    EXPECT_TRUE(dialogs.msgs.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GameRunTest, ::testing::ValuesIn(kLaunches), [](const auto& p) {
    std::string s = p.param.szName;
    // Test names allow only letters, digits and underscores, so "UParms empty" becomes
    // "UParms_empty". Two case names that differ only in other characters would collide. The cast
    // is needed because std::isalnum is undefined for negative char values.
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

// The shell's answer comes back unchanged, a failure included, and the
// settings are read anew at every start.
TEST(GameRun, ReturnsShellAnswerAndReadsSettingsEachCall) {
    CCfgIO cfg;
    cfg.valueSet("VLN.Paths", "UPath", "D:\\Games\\UT\\");
    cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, {}, {}};

    // The Windows shell reports success with values above 32, so 2 is a failure and 33 the
    // smallest success; both must be passed on.
    platform.iShellAnswer = 2;  // file not found
    EXPECT_EQ(gameRun(ctx, "a", "b", GameProgram::Game, ""), 2);
    // The same ctx is used again, so the second call sees this change only if gameRun reads the
    // setting from the store at that time.
    cfg.valueSet("VLN.Paths", "UExec", "System\\Other.exe");
    platform.iShellAnswer = 33;
    EXPECT_EQ(gameRun(ctx, "a", "b", GameProgram::Game, ""), 33);

    ASSERT_EQ(platform.shellCalls.size(), 2u);
    EXPECT_EQ(platform.shellCalls[0].sTarget, "D:\\Games\\UT\\System\\UT2003.exe");
    EXPECT_EQ(platform.shellCalls[1].sTarget, "D:\\Games\\UT\\System\\Other.exe");
    EXPECT_TRUE(dialogs.msgs.empty());
}

// Without a game folder nothing is started from the root or the current
// folder; the answer is the shell's "file not found".
TEST(GameRun, NoGameFolderStartsNothing) {
    // A lone separator counts as no folder; joined with UExec it would otherwise name a path from
    // the root.
    for (const char* szUPath : {"", "\\", "/"}) {
        SCOPED_TRACE(szUPath);
        CCfgIO cfg;
        cfg.valueSet("VLN.Paths", "UPath", szUPath);
        cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
        test::FakePlatform platform;
        test::ScriptedDialogs dialogs;
        AppContext ctx{cfg, platform, dialogs, {}, {}};

        // No shell call is recorded, so this 2 comes from gameRun itself and not from the fake's
        // answer.
        EXPECT_EQ(gameRun(ctx, "a", "b", GameProgram::Game, ""), 2);
        EXPECT_TRUE(platform.shellCalls.empty());
    }
}

}  // namespace
}  // namespace vln

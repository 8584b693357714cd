// The window's actions as a program binds them to the modules.
#include <gtest/gtest.h>

#include <string>

#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MemoryList.h"
#include "ModuleActions.h"
#include "ScriptedDialogs.h"

namespace vln::window {
namespace {

// The modules' procedures stand behind every action but appExit, which the
// window's shutdown provides.
TEST(ModuleActions, EveryActionButAppExitIsSet) {
    // Two of the context's five members are null here, as binding the actions and opening a target
    // is all this test does with it.
    CCfgIO cfg;
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    const WindowActions a = moduleActions(ctx);
    // Each action is reduced to whether it holds a callable, paired with its name so that a
    // failure says which one is unbound. A new action is checked only once it has a row here.
    const std::pair<const char*, bool> set[] = {
        {"profileListFill", bool(a.profileListFill)}, {"profileListClick", bool(a.profileListClick)},
        {"profileCommand", bool(a.profileCommand)},   {"gameLaunch", bool(a.gameLaunch)},
        {"cacheListFill", bool(a.cacheListFill)},     {"convTableGet", bool(a.convTableGet)},
        {"cacheExtract", bool(a.cacheExtract)},       {"demosFill", bool(a.demosFill)},
        {"demoListClick", bool(a.demoListClick)},     {"demoOptionClick", bool(a.demoOptionClick)},
        {"demoPlayClick", bool(a.demoPlayClick)},     {"demoCommand", bool(a.demoCommand)},
        {"packsExtract", bool(a.packsExtract)},       {"shellOpen", bool(a.shellOpen)},
        {"demoRowTip", bool(a.demoRowTip)},           {"packsVersionOffered", bool(a.packsVersionOffered)},
        {"packsVersionUse", bool(a.packsVersionUse)},
    };
    for (const auto& [szName, bSet] : set) EXPECT_TRUE(bSet) << szName;
    EXPECT_FALSE(a.appExit);

    // The answer changes after the actions were bound, so getting 33 and not the fake's initial 42
    // shows that shellOpen reaches this platform object and hands back its result.
    platform.iShellAnswer = 33;
    EXPECT_EQ(a.shellOpen("mailto:x", ""), 33);
    ASSERT_EQ(platform.shellCalls.size(), 1u);
}

// Each command reaches its module as the command it is: the editor starts
// the editor, Edit opens the chosen file in the text editor.
TEST(ModuleActions, CommandsReachTheModulesAsTheyAre) {
    CCfgIO cfg;
    cfg.valueSet("VLN.Paths", "UPath", "C:\\UT2003\\");
    cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
    cfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
    cfg.valueSet("VLN.Paths", "UParms", "-log");
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    MemoryList lstProfiles, lstConfig;
    // With row 0 chosen in both lists, the commands are expected to use User.ini and UT2003.ini in
    // the System folder.
    for (MemoryList* pList : {&lstProfiles, &lstConfig}) {
        pList->add("<default>");
        pList->select(0);
    }
    const WindowActions a = moduleActions(ctx);
    // Each row pairs a call with the single start it must record. Game and editor share the same
    // parameters, and the space after the last quote is part of the comparison.
    struct Case {
        const char* szWhat;
        std::function<void()> run;
        const char* szTarget;
        const char* szParams;
    } cases[] = {
        {"play", [&] { a.gameLaunch(lstProfiles, lstConfig, GameProgram::Game); }, "C:\\UT2003\\System\\UT2003.exe",
         "-log -ini=\"C:\\UT2003\\System\\UT2003.ini\" -userini=\"C:\\UT2003\\System\\User.ini\" "},
        {"editor", [&] { a.gameLaunch(lstProfiles, lstConfig, GameProgram::Editor); },
         "C:\\UT2003\\System\\UnrealEd.exe",
         "-log -ini=\"C:\\UT2003\\System\\UT2003.ini\" -userini=\"C:\\UT2003\\System\\User.ini\" "},
        {"edit a configuration", [&] { a.profileCommand(lstConfig, ProfileSet::Config, ProfileCommand::Edit); },
         "notepad", "C:\\UT2003\\System\\UT2003.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The platform serves all rows, so without this the second row would find two recorded
        // calls and fail the count.
        platform.shellCalls.clear();
        c.run();
        // This has to stop the test on failure, because the next lines read entry 0.
        ASSERT_EQ(platform.shellCalls.size(), 1u);
        EXPECT_EQ(platform.shellCalls[0].sTarget, c.szTarget);
        EXPECT_EQ(platform.shellCalls[0].sParams, c.szParams);
    }
    // The fake answers an unscripted box with its default button, so only this empty record shows
    // that no command raised a message.
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln::window

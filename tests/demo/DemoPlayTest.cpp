#include <algorithm>
#include <filesystem>

#include "DemoFixture.h"
#include "MDemo.h"
#include "MProfiles.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

class DemoPlay : public DemoTest {
protected:
    // The exec file in the program folder, and that folder as playback asks
    // for its short form.
    fs::path execFile() const { return fs::path(platform.sProgramFolder) / "Vorlane.temp.exec"; }
    // The ending backslash matters: shortPaths is looked up by this exact text. Without an entry
    // there, playback uses the folder as it stands.
    std::string programFolderText() const { return platform.sProgramFolder + "\\"; }
};

TEST_F(DemoPlay, ExecFileHoldsTheTwoCommandsWithTheOptionsInTheirFixedOrder) {
    // The options are, by index, noframecap, timebased, 3rdperson and loop. Each one set adds "?"
    // and its word to the name, before ".dem": {0, 1, 1, 0} turns "Duel 1" into "Duel
    // 1?timebased?3rdperson.dem".
    struct Case {
        const char* szName;
        std::array<int, 4> aOptions;
        const char* szBytes;
    } cases[] = {
        {"no box", {0, 0, 0, 0}, "say [VLN] Starting demo 'Duel 1'...\r\ndemoPlay Duel 1.dem\r\n"},
        {"all four",
         {1, 1, 1, 1},
         "say [VLN] Starting demo 'Duel 1?noframecap?timebased?3rdperson?loop'...\r\n"
         "demoPlay Duel 1?noframecap?timebased?3rdperson?loop.dem\r\n"},
        {"Loop alone", {0, 0, 0, 1}, "say [VLN] Starting demo 'Duel 1?loop'...\r\ndemoPlay Duel 1?loop.dem\r\n"},
        {"TimeBased and 3rdPerson",
         {0, 1, 1, 0},
         "say [VLN] Starting demo 'Duel 1?timebased?3rdperson'...\r\ndemoPlay Duel 1?timebased?3rdperson.dem\r\n"},
    };
    // A row before the chosen one, so that taking the first row instead of the selected one would
    // fail.
    lstDemos.add("Other");
    lstDemos.add("Duel 1");
    lstDemos.select(1);
    MemoryList lstProfiles, lstConfig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, c.aOptions);
        // The same file is written in every round. Comparing all its bytes also shows that a short
        // text leaves no rest of a longer one, as when "Loop alone" follows "all four".
        EXPECT_EQ(TempDir::read(execFile()), c.szBytes);
    }
    EXPECT_EQ(platform.shellCalls.size(), std::size(cases));
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(DemoPlay, GameGetsTheChosenFilesAndTheShortProgramFolderAfterTwoBlanks) {
    // A path relative to the game folder; the expected target has that folder put in front.
    cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
    cfg.valueSet("VLN.Paths", "UParms", "-log");
    platform.shortPaths[programFolderText()] = "C:\\PROGRA~1\\VORLANE\\";
    MemoryList lstProfiles, lstConfig;
    profileListFill(ctx, lstProfiles, ProfileSet::User);
    profileListFill(ctx, lstConfig, ProfileSet::Config);
    lstProfiles.select(0);
    lstConfig.select(0);
    lstDemos.add("d");
    lstDemos.select(0);

    demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 0});

    ASSERT_EQ(platform.shellCalls.size(), 1u);
    EXPECT_EQ(platform.shellCalls[0].sTarget, game.withSlash() + "System\\UT2003.exe");
    // The expected paths come from the same lookup that turns a list row into a file, so the test
    // pins how they are quoted and ordered, not where the files lie.
    const std::string sIni = profilePathGet(ctx, lstConfig, ProfileSet::Config);
    const std::string sUser = profilePathGet(ctx, lstProfiles, ProfileSet::User);
    EXPECT_EQ(platform.shellCalls[0].sParams, "-log -ini=\"" + sIni + "\" -userini=\"" + sUser +
                                                  "\"  -exec=\"C:\\PROGRA~1\\VORLANE\\Vorlane.temp.exec\"");
}

TEST_F(DemoPlay, ExecParameterJoinsTheShortFolderAndTheFileNameOnce) {
    // A backslash is added only if the folder lacks one: "C:\PROGRA~1\VLN" gets it, "C:\" keeps
    // its single one, and an empty folder leaves just "\" before the file name. The two blanks
    // stay even though no profile or configuration is chosen.
    struct Case {
        const char* szShort;
        const char* szTail;
    } cases[] = {
        {"", "  -exec=\"\\Vorlane.temp.exec\""},  // no short form: no folder
        {"C:\\PROGRA~1\\VLN", "  -exec=\"C:\\PROGRA~1\\VLN\\Vorlane.temp.exec\""},
        {"C:\\", "  -exec=\"C:\\Vorlane.temp.exec\""},
    };
    MemoryList lstProfiles, lstConfig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szShort);
        platform.shortPaths[programFolderText()] = c.szShort;
        platform.shellCalls.clear();

        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 0});

        ASSERT_EQ(platform.shellCalls.size(), 1u);
        const std::string& sParams = platform.shellCalls[0].sParams;
        const std::string sTail = c.szTail;
        // Guards the subtraction below: with unsigned sizes a shorter text would wrap to a huge
        // position, and substr would throw instead of the test failing with a message.
        ASSERT_GE(sParams.size(), sTail.size());
        EXPECT_EQ(sParams.substr(sParams.size() - sTail.size()), sTail);
    }
    // An empty list plays an empty name; the game says it cannot find it.
    EXPECT_EQ(TempDir::read(execFile()), "say [VLN] Starting demo ''...\r\ndemoPlay .dem\r\n");
}

// The exec file goes to the program folder itself, whatever "VLNPath" says
// (an empty setting, or the folder the program was moved from), and the game
// is told that folder.
TEST_F(DemoPlay, ExecFileGoesToTheProgramFolderNotTheSetting) {
    // A real folder, so that a write that followed the setting would succeed and be caught by the
    // check below.
    TempDir oldFolder;
    MemoryList lstProfiles, lstConfig;
    lstDemos.add("d");
    lstDemos.select(0);
    for (const std::string& sVLNPath : {oldFolder.withSlash(), std::string("\\"), std::string()}) {
        SCOPED_TRACE(sVLNPath);
        cfg.valueSet("VLN.Paths", "VLNPath", sVLNPath);
        // Without this, the file left by the round before would satisfy the check even if nothing
        // were written now.
        fs::remove(execFile());
        platform.shellCalls.clear();

        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 0});

        EXPECT_TRUE(fs::is_regular_file(execFile()));
        EXPECT_FALSE(fs::exists(oldFolder.path() / "Vorlane.temp.exec"));
        ASSERT_EQ(platform.shellCalls.size(), 1u);
        const std::string sTail = "-exec=\"" + programFolderText() + "Vorlane.temp.exec\"";
        const std::string& sParams = platform.shellCalls[0].sParams;
        // The min keeps the start position from going below zero: parameters shorter than the tail
        // are compared whole and simply fail.
        EXPECT_EQ(sParams.substr(sParams.size() - std::min(sParams.size(), sTail.size())), sTail);
    }
}

TEST_F(DemoPlay, NameWithAControlCharacterIsNotPlayed) {
    MemoryList lstProfiles, lstConfig;
    // The exec file is read line by line, so a name with a line break would put its second part on
    // a line of its own, as a command. DEL (0x7f) lies apart from the control characters below
    // 0x20 and needs its own case.
    for (const char* sz : {"a\r\nexit", "a\nquit", "tab\there", "del\x7f"}) {
        SCOPED_TRACE(sz);
        lstDemos.clear();
        lstDemos.add(sz);
        lstDemos.select(0);
        dialogs.msgs.clear();

        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 1});

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_NE(dialogs.msgs[0].sText.find("control character"), std::string::npos);
        // No round removes the file, since none may create it; one written in an earlier round
        // would show up here too.
        EXPECT_FALSE(fs::exists(execFile()));
        EXPECT_TRUE(platform.shellCalls.empty());
    }
}

// "|" separates console commands and a double quote changes how the console
// reads a line: a demo so named (possible on Linux) is not played.
TEST_F(DemoPlay, NameWithAConsoleSeparatorOrQuoteIsNotPlayed) {
    MemoryList lstProfiles, lstConfig;
    struct Case {
        const char* szName;
        // The part of the message that names the offending character. The first name also holds a
        // single quote, but the "|" is what must be reported.
        const char* szChar;
    } cases[] = {
        {"a | exit | say '", "character |"},
        {"a|quit", "character |"},
        {"say \"hi\"", "character \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        lstDemos.clear();
        lstDemos.add(c.szName);
        lstDemos.select(0);
        dialogs.msgs.clear();

        demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 1});

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_NE(dialogs.msgs[0].sText.find(c.szChar), std::string::npos) << dialogs.msgs[0].sText;
        // The message also has to quote the name in full, so the user can tell which demo was
        // refused.
        EXPECT_NE(dialogs.msgs[0].sText.find(c.szName), std::string::npos) << dialogs.msgs[0].sText;
        EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
        EXPECT_FALSE(fs::exists(execFile()));
        EXPECT_TRUE(platform.shellCalls.empty());
    }
}

TEST_F(DemoPlay, ExecFileThatCannotBeWrittenStartsNoGame) {
    // A folder in the exec file's place cannot be opened for writing, by
    // anyone.
    fs::create_directories(execFile());
    MemoryList lstProfiles, lstConfig;
    lstDemos.add("d");
    lstDemos.select(0);

    demoPlayClick(ctx, lstDemos, lstProfiles, lstConfig, {0, 0, 0, 0});

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    // The message names the file that could not be written, which is the exec file and not the
    // demo.
    EXPECT_NE(dialogs.msgs[0].sText.find("Vorlane.temp.exec"), std::string::npos) << dialogs.msgs[0].sText;
    EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
    EXPECT_TRUE(platform.shellCalls.empty());
}

TEST_F(DemoPlay, OptionBoxesStoreOneThenZeroUnderTheirKeys) {
    // The same order as the options passed to demoPlayClick; the index of a box selects its key.
    const char* aKeys[] = {"DemoNoFrameCap", "DemoTimeDemo", "Demo3rdPerson", "DemoLoop"};
    for (int16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(aKeys[i]);
        demoOptionClick(ctx, i, 1);
        EXPECT_EQ(cfg.valueGet("VLN.Default", aKeys[i]), "1");
        demoOptionClick(ctx, i, 0);
        EXPECT_EQ(cfg.valueGet("VLN.Default", aKeys[i]), "0");
    }
    // Index 4 is past the last box and must store nothing: the section still holds just the four
    // keys written above.
    demoOptionClick(ctx, 4, 1);
    EXPECT_EQ(cfg.sectionLen("VLN.Default"), 4);
}

}  // namespace
}  // namespace vln::test

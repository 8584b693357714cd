/*
 * Runs demoCommand with Delete and Rename on demo files in a temporary game folder, then checks
 * the dialogs it opened, the files left on disk and the refilled list. Most tests start with
 * fillAndSelect, which creates the files, lists them, selects a row and only then starts counting
 * clicks, so iClicks covers just what the command causes. Answers go into the scripted dialogs
 * before the command runs; afterwards msgs and inputs hold what was asked, in order. Names in the
 * list have no ".dem", while names on disk do.
 */
#include <filesystem>

#include "DemoFixture.h"
#include "MDemo.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

// Inside the fixture and its tests the plain name DemoCommand means the fixture class, which hides
// the enum. These constants, written with the full vln:: name, keep the tests short.
constexpr vln::DemoCommand kDelete = vln::DemoCommand::Delete;
constexpr vln::DemoCommand kRename = vln::DemoCommand::Rename;

class DemoCommand : public DemoTest {
protected:
    // Lists the demos and selects the one named.
    void fillAndSelect(const std::vector<std::string>& vFiles, const std::string& sSelect) {
        // The files must exist before demosFill, which builds the list from the folder on disk.
        for (const auto& s : vFiles) touchDemo(s);
        demosFill(ctx, lstDemos);
        for (int32_t i = 0; i < lstDemos.count(); ++i)
            if (lstDemos.text(i) == sSelect) lstDemos.select(i);
        // A failed ASSERT in a helper leaves only the helper: the test would go on, without the
        // click counter set below.
        ASSERT_EQ(lstDemos.text(lstDemos.currentIndex()), sSelect);
        // Set last, so that the clicks of the first fill and of the selection above are not
        // counted.
        lstDemos.onClick = [this] { ++iClicks; };
    }
    int iClicks = 0;  // refills that selected an entry
};

TEST_F(DemoCommand, DeleteAsksAndRemovesTheFileOnOk) {
    fillAndSelect({"a.dem", "b.dem", "c.dem"}, "b");

    // No answer is scripted here, so the test relies on the dialogs answering OK by themselves.
    demoCommand(ctx, lstDemos, kDelete);

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    // The question shows the name as the list does, without ".dem".
    EXPECT_EQ(dialogs.msgs[0].sText, "Are you sure to delete:\r\nb\r\n");
    EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::OkCancel);
    EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::None);
    EXPECT_FALSE(fs::exists(system() / "b.dem"));
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"a", "c"}));
    // The position is kept, not the demo: row 1 was b and is now c.
    EXPECT_EQ(lstDemos.currentIndex(), 1);
    EXPECT_EQ(iClicks, 1);
}

TEST_F(DemoCommand, DeleteCancelledChangesNothing) {
    fillAndSelect({"a.dem", "b.dem"}, "b");
    dialogs.msgAnswers = {MsgAnswer::Cancel};

    demoCommand(ctx, lstDemos, kDelete);

    EXPECT_TRUE(fs::exists(system() / "b.dem"));
    EXPECT_EQ(lstDemos.count(), 2);
    // No click means that a cancelled question does not even refill the list.
    EXPECT_EQ(iClicks, 0);
}

TEST_F(DemoCommand, DeleteOfAVanishedDemoNamesTheFileAndRefills) {
    fillAndSelect({"a.dem", "b.dem"}, "b");
    // Removed behind the list's back: row b still stands and is still selected.
    fs::remove(system() / "b.dem");

    demoCommand(ctx, lstDemos, kDelete);

    // The first box is the question, the second the report that the file could not be deleted.
    ASSERT_EQ(dialogs.msgs.size(), 2u);
    EXPECT_NE(dialogs.msgs[1].sText.find("b.dem"), std::string::npos) << dialogs.msgs[1].sText;
    EXPECT_EQ(dialogs.msgs[1].eIcon, MsgIcon::Exclamation);
    // The refill after the failure drops the row whose file is gone.
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"a"}));
}

TEST_F(DemoCommand, DeleteOfTheLastAndOfTheOnlyDemo) {
    fillAndSelect({"a.dem", "b.dem"}, "b");
    demoCommand(ctx, lstDemos, kDelete);
    // Row 1 no longer exists after b goes, so the selection falls back to the last row left, 0.
    EXPECT_EQ(lstDemos.currentIndex(), 0);
    // Works on the selection that the first delete left; no new select is needed in between.
    demoCommand(ctx, lstDemos, kDelete);
    EXPECT_EQ(lstDemos.count(), 0);
    EXPECT_TRUE(fs::is_empty(system()));
}

TEST_F(DemoCommand, RenameAsksWithThePresetAndRenames) {
    fillAndSelect({"a.dem", "b.dem"}, "a");
    // The answer is a bare name; the command adds ".dem" itself, as the file check below shows.
    dialogs.inputAnswers = {"z final"};

    demoCommand(ctx, lstDemos, kRename);

    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].sPrompt, "Insert the new demo name");
    EXPECT_EQ(dialogs.inputs[0].sTitle, "Vorlane Demo Rename");
    EXPECT_EQ(dialogs.inputs[0].sPreset, "a");
    EXPECT_EQ(dialogs.inputs[0].pos.iX, 30);
    EXPECT_EQ(dialogs.inputs[0].pos.iY, 330);
    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_TRUE(fs::exists(system() / "z final.dem"));
    EXPECT_FALSE(fs::exists(system() / "a.dem"));
    // The position stays, although the demo moved to the end.
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"b", "z final"}));
    EXPECT_EQ(lstDemos.currentIndex(), 0);
}

TEST_F(DemoCommand, RenameToAnotherCaseOfItsOwnName) {
    fillAndSelect({"duel.dem"}, "duel");
    // Where the file system ignores case, Duel.dem already "exists" as the demo itself, and that
    // must not count as a name taken.
    dialogs.inputAnswers = {"Duel"};

    demoCommand(ctx, lstDemos, kRename);

    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"Duel"}));
    // The name is read from the folder entry, because exists("Duel.dem") would also be true for
    // duel.dem where case is ignored.
    EXPECT_EQ(fs::directory_iterator(system())->path().filename().string(), "Duel.dem");
}

// OTHER is refused although only other.dem exists: a name counts as taken in any case, even on a
// file system that tells the two apart.
TEST_F(DemoCommand, RenameRefusedLeavesEveryFileAndStillRefills) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, so that the answers with the s suffix keep their NUL: "nul\0.dem"s has 8
        // characters, while a plain literal would end after 3.
        std::string sAnswer;
        const char* szWhy;  // a word of the warning
    } cases[] = {
        {"", nullptr},  // Cancel or an emptied answer: nothing to say
        {"other", "exists"},
        {"OTHER", "exists"},
        {"sub/x", "cannot"},
        {"sub\\x", "cannot"},
        {"..", "cannot"},
        {"../../x", "cannot"},
        {"c:x", "cannot"},
        {"a*b", "cannot"},
        {"what?", "cannot"},
        {"say \"hi\"", "cannot"},
        {"<a>", "cannot"},
        {"a|b", "cannot"},
        {"line\r\nbreak", "cannot"},
        {"tab\tname", "cannot"},
        {"nul\0.dem"s, "cannot"},
        {"mine.dem\0"s, "cannot"},
        {".hidden", "begin with a period"},  // the list would hide it
        {".", "cannot"},
        {"say \"x\"", "cannot"},
        {"a | exit | say '", "cannot"},
        {"LPT1", "reserves it for a device"},  // Windows would hand it to the printer port
        {"con", "reserves it for a device"},
        {"Aux.backup", "reserves it for a device"},
        {"nul ", "reserves it for a device"},
        {"CONOUT$", "reserves it for a device"},
        {"com9.x", "reserves it for a device"},
    };
    fillAndSelect({"mine.dem", "other.dem"}, "mine");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sAnswer));
        dialogs.msgs.clear();
        dialogs.inputAnswers = {c.sAnswer};
        iClicks = 0;
        lstDemos.select(0);
        // Cleared again because selecting a row may itself count as a click; only the command's
        // refill should be left.
        iClicks = 0;

        demoCommand(ctx, lstDemos, kRename);

        if (c.szWhy) {
            ASSERT_EQ(dialogs.msgs.size(), 1u);
            EXPECT_NE(dialogs.msgs[0].sText.find(c.szWhy), std::string::npos) << dialogs.msgs[0].sText;
            EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(dialogs.msgs.empty());
        }
        // A refused rename, and an empty answer too, still refills the list once.
        EXPECT_EQ(iClicks, 1);
        EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"mine", "other"}));
        EXPECT_TRUE(fs::exists(system() / "mine.dem"));
        EXPECT_TRUE(fs::exists(system() / "other.dem"));
        // Two entries in all: no file appeared under a shortened or altered form of the answer.
        EXPECT_EQ(std::distance(fs::directory_iterator(system()), fs::directory_iterator()), 2);
        // System is the only entry, so nothing was moved up into the game folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(game.path()), fs::directory_iterator()), 1);
    }
}

// A demo whose name holds a control byte (Linux allows a line break) is never
// handed to the system as a path; both commands say why they do nothing.
TEST_F(DemoCommand, NameWithAControlCharacterIsNeitherDeletedNorRenamed) {
    touchDemo("a\nb.dem");
    // Where file names cannot hold a line break, the file was not made and there is nothing to
    // test.
    if (!fs::exists(system() / "a\nb.dem")) GTEST_SKIP() << "no such file names here";
    fillAndSelect({"c.dem"}, "a\nb");
    // Both commands work on the same row, so the refused Delete must also leave the selection in
    // place for Rename.
    for (vln::DemoCommand eCmd : {kDelete, kRename}) {
        dialogs.msgs.clear();
        dialogs.inputAnswers = {"fine"};
        demoCommand(ctx, lstDemos, eCmd);
        // A single box: Delete gives its reason instead of asking first.
        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_NE(dialogs.msgs[0].sText.find("control character"), std::string::npos) << dialogs.msgs[0].sText;
        EXPECT_TRUE(dialogs.inputs.empty());
        EXPECT_TRUE(fs::exists(system() / "a\nb.dem"));
        EXPECT_TRUE(fs::exists(system() / "c.dem"));
    }
}

TEST_F(DemoCommand, RenameOfAVanishedDemoNamesTheFile) {
    fillAndSelect({"a.dem", "b.dem"}, "a");
    fs::remove(system() / "a.dem");
    dialogs.inputAnswers = {"c"};

    demoCommand(ctx, lstDemos, kRename);

    // One box, where a failed delete has two: Rename asks through the input dialog, so msgs holds
    // only the failure.
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find("a.dem"), std::string::npos) << dialogs.msgs[0].sText;
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"b"}));
}

TEST_F(DemoCommand, NothingSelectedDoesNothing) {
    touchDemo("a.dem");
    lstDemos.add("a");  // listed, not selected
    // Without a selection both commands return before any dialog opens.
    for (vln::DemoCommand eCmd : {kDelete, kRename}) demoCommand(ctx, lstDemos, eCmd);

    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_TRUE(dialogs.inputs.empty());
    EXPECT_TRUE(fs::exists(system() / "a.dem"));
}

}  // namespace
}  // namespace vln::test

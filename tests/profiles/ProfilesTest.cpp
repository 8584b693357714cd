// The two profile lists against a real data folder, the commands with scripted
// dialogs (exact texts, files on disk afterwards) and the Play/editor launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "CurrentDir.h"
#include "FakePlatform.h"
#include "MProfiles.h"
#include "MemoryList.h"
#include "NativePath.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// What the twin sets show and do differently.
struct Twin {
    ProfileSet e;
    // Key in the "VLN.Default" section under which the set's list position is kept as text.
    const char* szKey;
    // Start of a copy's file name: "user." with the entry "clan" and ".ini" makes user.clan.ini.
    const char* szPrefix;
    const char* szOwnFile;  // below the game folder
    const char* szPrompt;
    const char* szCopyTitle;
    const char* szRenameTitle;
    const char* szDeleteWarning;
    const char* szRenameWarning;
    // The one text that differs in form and not just in wording: the User set puts the name in
    // single quotes, the Config set does not.
    const char* szConfirmClan;  // delete confirmation for the entry "clan"
};

// The order counts: tests take kTwins[0] as the User set and kTwins[1] as the Config set when they
// build expected paths, and the edit test expects its shell calls in this order.
const Twin kTwins[] = {
    {ProfileSet::User, "Profile", "user.", "System\\User.ini", "Insert the new 'User.ini' profile name",
     "Vorlane Profile Copy", "Vorlane Profile Rename", "You can't delete the original User.ini file.",
     "You can't rename the original User.ini file.", "Are you sure to delete:\r\n'clan'\r\n"},
    {ProfileSet::Config, "Config", "ut2003.", "System\\UT2003.ini", "Insert the new 'UT2003.ini' profile name",
     "Vorlane Config Copy", "Vorlane Config Rename", "You can't delete the original UT2003.ini file.",
     "You can't rename the original UT2003.ini file.", "Are you sure to delete:\r\nclan\r\n"},
};

// Each test gets new folders, settings and fakes, so nothing carries over between tests. The
// context works on the very cfg, platform and dialogs held here, which is how a test can change a
// setting or script an answer after the context is built and then read what was recorded. They are
// declared before ctx because its initializer uses them.
class Profiles : public ::testing::Test {
protected:
    test::TempDir prog;  // program folder
    test::TempDir game;  // game folder
    CCfgIO cfg;
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, {}, {}};
    MemoryList lstProfiles;
    MemoryList lstConfig;

    // Writes the game's two own files but neither the data folder nor any "VLN.Default" key, so a
    // test starts in the state of a first run unless it adds these itself.
    Profiles() {
        cfg.valueSet("VLN.Paths", "UPath", game.withSlash());
        cfg.valueSet("VLN.Paths", "VLNPath", prog.withSlash());
        cfg.valueSet("VLN.Paths", "UExec", "System\\UT2003.exe");
        cfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd.exe");
        cfg.valueSet("VLN.Paths", "UParms", "-log");
        game.write("System/User.ini", "[own user]\r\n");
        game.write("System/UT2003.ini", "[own game]\r\n");
        // Selecting an entry reaches the settings through these handlers; without them select()
        // would move the choice in the list and leave the remembered position as it was.
        lstProfiles.onClick = [this] { profileListClick(ctx, lstProfiles, ProfileSet::User); };
        lstConfig.onClick = [this] { profileListClick(ctx, lstConfig, ProfileSet::Config); };
    }

    MemoryList& list(ProfileSet e) { return e == ProfileSet::User ? lstProfiles : lstConfig; }
    void fill(ProfileSet e) { profileListFill(ctx, list(e), e); }
    std::string remembered(const char* szKey) { return cfg.valueGet("VLN.Default", szKey); }

    // Gives the path without creating the folder. It appears with the first fill or the first
    // copyWrite.
    fs::path data() const { return prog.path() / "Data"; }
    void copyWrite(const std::string& sName, const std::string& sBytes) const { prog.write("Data/" + sName, sBytes); }
    std::string copyRead(const std::string& sName) const { return test::TempDir::read(data() / sName); }
    // The data folder's file names, exactly as on disk.
    std::set<std::string> dataFiles() const {
        // A set, because the order in which a folder is iterated is unspecified; comparisons then
        // depend on the names alone.
        std::set<std::string> s;
        // With an error code a missing data folder yields an empty set instead of an exception, so
        // tests may call this before anything has created the folder.
        std::error_code ec;
        for (fs::directory_iterator it(data(), ec), end; !ec && it != end; it.increment(ec))
            s.insert(fsString(it->path().filename()));
        return s;
    }
    // Text paths as the module builds them.
    std::string ownPath(const Twin& t) const { return game.withSlash() + t.szOwnFile; }
    // The result is compared as text and can mix separators on Linux, so it has to go through
    // fsPath before a file is opened with it. An empty entry gives "user..ini", the path expected
    // when nothing is selected.
    std::string copyPath(const Twin& t, const std::string& sEntry) const {
        return prog.withSlash() + "Data\\" + t.szPrefix + sEntry + ".ini";
    }
    // Fills the list and marks it, so that a test can see whether it was rebuilt.
    void fillMarked(ProfileSet e) {
        // The marker has to be added after the fill and stay the last entry, since rebuilt() looks
        // at the last one. It takes an index of its own: with one copy the list is "<default>",
        // the copy, the marker, so the copy is still entry 1.
        fill(e);
        list(e).add("(not rebuilt)");
    }
    // A refill drops the marker and ends in a real entry. The list must not be empty here, which
    // holds after a fill because "<default>" is in it.
    bool rebuilt(ProfileSet e) { return list(e).items().back() != "(not rebuilt)"; }
};

// ---- lists -----------------------------------------------------------------

TEST_F(Profiles, FirstStartCreatesDataFolderAndSelectsDefault) {
    // Without this check the test would prove nothing if the folder were there from the start.
    ASSERT_FALSE(fs::exists(data()));
    fill(ProfileSet::User);
    fill(ProfileSet::Config);

    EXPECT_TRUE(fs::is_directory(data()));
    for (const Twin& t : kTwins) {
        EXPECT_EQ(list(t.e).items(), Items{"<default>"});
        EXPECT_EQ(list(t.e).currentIndex(), 0);
        // Filling does more than show the list: with no key stored it also writes the position it
        // settled on.
        EXPECT_EQ(remembered(t.szKey), "0");
    }
}

// A folder setting that is empty or a lone separator (what startup makes of
// an empty one) is not set: the data folder lies in the program folder, and
// the game's own files are nowhere, never at the root or in the current folder.
TEST_F(Profiles, FolderSettingsThatAreNotSet) {
    test::TempDir cwd;  // the current folder, which must not be taken for either folder
    // A decoy: if an empty game folder were joined as a relative path, "System/User.ini" would be
    // found here and Copy would succeed instead of warning.
    cwd.write("System/User.ini", "[cwd]\r\n");
    // Declared after cwd and therefore destroyed before it, so the temporary folder outlasts the
    // object that made it current.
    test::CurrentDir inCwd(cwd.path());
    // The platform's program folder is what stands in when VLNPath is not set, so it is pointed at
    // the folder the helpers above look in.
    platform.sProgramFolder = prog.str();
    for (const char* szValue : {"", "\\", "/"}) {
        SCOPED_TRACE(std::string("\"") + szValue + "\"");
        // Removed in each round, so that creating the folder is proved for all three values and
        // not just for the first.
        fs::remove_all(data());
        cfg.valueSet("VLN.Paths", "VLNPath", szValue);
        cfg.valueSet("VLN.Paths", "UPath", szValue);
        dialogs.msgs.clear();

        fill(ProfileSet::User);
        EXPECT_TRUE(fs::is_directory(data()));
        EXPECT_FALSE(fs::exists(cwd.path() / "Data"));
        copyWrite("user.clan.ini", "x");
        // The copy was written after the first fill, so the list has to be filled again before
        // entry 1 exists.
        fill(ProfileSet::User);
        lstProfiles.select(1);
        // prog.str() carries no final separator, so the expected text supplies the one before
        // "Data" itself.
        EXPECT_EQ(profilePathGet(ctx, lstProfiles, ProfileSet::User), prog.str() + "\\Data\\user.clan.ini");

        lstProfiles.select(0);
        // An empty path is the sign that the own file is nowhere. Joining the setting as it stands
        // would instead give "\System\User.ini", a path from the root.
        EXPECT_EQ(profilePathGet(ctx, lstProfiles, ProfileSet::User), "");
        // Copy and Edit of the game's own file say why they cannot act.
        for (ProfileCommand eCmd : {ProfileCommand::Copy, ProfileCommand::Edit}) {
            profileCommand(ctx, lstProfiles, ProfileSet::User, eCmd);
            ASSERT_FALSE(dialogs.msgs.empty());
            EXPECT_NE(dialogs.msgs.back().sText.find("game folder"), std::string::npos) << dialogs.msgs.back().sText;
        }
        // Copy has to refuse before it asks for a name, otherwise the user would type one for
        // nothing.
        EXPECT_TRUE(dialogs.inputs.empty());
        EXPECT_TRUE(platform.shellCalls.empty());
        // Play starts nothing.
        fill(ProfileSet::Config);
        gameLaunch(ctx, lstProfiles, lstConfig, GameProgram::Game);
        EXPECT_TRUE(platform.shellCalls.empty());
    }
}

TEST_F(Profiles, ListsEachSetsCopiesApartInStableOrder) {
    // Each name tries one rule. Prefix and ending match in any letter case, "user..ini" gives an
    // empty entry, and "user.clan.match.ini" is cut at its first period to "clan". "user.ini" and
    // "ut2003.ini" have no entry part, "user.x.ini.bak" has the wrong ending and "notes.txt" has
    // no prefix, so these four are left out.
    for (const char* sz :
         {"user.beta.ini", "user.alpha.ini", "User.Gamma.INI", "user..ini", "user.clan.match.ini", "user.ini",
          "user.x.ini.bak", "ut2003.ini", "ut2003.cfgA.ini", "UT2003.Zed.Ini", "notes.txt"})
        copyWrite(sz, "x");
    fs::create_directories(data() / "user.folder.ini");  // not an ordinary file

    fill(ProfileSet::User);
    fill(ProfileSet::Config);

    // The empty entry sorts before the other copies, and "Gamma" follows "clan" because case is
    // ignored; by plain byte order it would come before "alpha". The entry keeps its spelling from
    // the disk.
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "", "alpha", "beta", "clan", "Gamma"}));
    EXPECT_EQ(lstConfig.items(), (Items{"<default>", "cfgA", "Zed"}));
}

// The order of the demo list too: letters as upper case, so "_" and "[" come
// after every letter, as Windows lists a folder.
TEST_F(Profiles, ListsCopiesInTheDemoListsOrder) {
    // In ASCII "Z" is 90, "[" is 91, "_" is 95 and "a" is 97. Compared as upper case, both signs
    // land behind the letters; compared as lower case, they would land in front of them.
    for (const char* sz : {"user._tune.ini", "user.Zed.ini", "user.alpha.ini", "user.[x].ini", "user.b-2.ini"})
        copyWrite(sz, "x");

    fill(ProfileSet::User);

    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "alpha", "b-2", "Zed", "[x]", "_tune"}));
}

// A rename of letter case cut off by a crash left the copy under its
// temporary name (of a process that is gone): the next listing puts it back
// and shows it.
TEST_F(Profiles, ACopyLeftMidRenameIsListedUnderItsNameAgain) {
    // The part up to and including ".ini" is the name wanted, so the temporary name itself tells
    // where the bytes belong: user.Final.ini.
    copyWrite("user.Final.ini.4194305-1f2e.vln-rename", "copy bytes");
    fill(ProfileSet::User);
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "Final"}));
    EXPECT_EQ(copyRead("user.Final.ini"), "copy bytes");
}

TEST_F(Profiles, OtherSetsCopiesDoNotCountAsCopies) {
    // The data folder is shared by both sets, so the prefix alone keeps them apart. A fill that
    // counted this file would show a second entry.
    copyWrite("ut2003.team.ini", "x");
    fill(ProfileSet::User);
    EXPECT_EQ(lstProfiles.items(), Items{"<default>"});
    EXPECT_EQ(lstProfiles.currentIndex(), 0);
}

TEST_F(Profiles, RemembersPositionPerSet) {
    struct Case {
        const char* szStored;
        int32_t iSelected;
        const char* szStoredAfter;
    } cases[] = {
        {"", 0, "0"},      // first start: no key
        {"2", 2, "2"},     // last entry
        {"3", -1, "3"},    // beyond the three entries: nothing selected, nothing stored
        {"-1", -1, "-1"},  // nothing selected last time
        {"-7", -1, "-7"},  // hand-edited below -1
        {"abc", 0, "0"},   // not a number
    };
    // Two copies in each set make three entries, with positions 0 to 2: a stored 2 is the last
    // valid position and 3 the first one beyond.
    for (const Twin& t : kTwins) {
        copyWrite(std::string(t.szPrefix) + "a.ini", "x");
        copyWrite(std::string(t.szPrefix) + "b.ini", "x");
    }
    for (const auto& c : cases) {
        cfg.valueSet("VLN.Default", "Profile", c.szStored);
        // Held at 1 throughout, so that a User position written to or read from the wrong key
        // would show up in the Config checks below.
        cfg.valueSet("VLN.Default", "Config", "1");
        fill(ProfileSet::User);
        fill(ProfileSet::Config);
        EXPECT_EQ(lstProfiles.currentIndex(), c.iSelected) << c.szStored;
        // Text that is not a number is replaced by the position chosen for it, while a number out
        // of range is left as stored: "abc" turns into "0", but "3" and "-7" stay.
        EXPECT_EQ(remembered("Profile"), c.szStoredAfter) << c.szStored;
        EXPECT_EQ(lstConfig.currentIndex(), 1) << c.szStored;
        EXPECT_EQ(remembered("Config"), "1") << c.szStored;
    }
}

TEST_F(Profiles, ChoiceIsStoredAndRestoredNextTime) {
    copyWrite("user.alpha.ini", "x");
    copyWrite("user.beta.ini", "x");
    fill(ProfileSet::User);
    fill(ProfileSet::Config);

    // Runs the click handler, which stores the position under this set's key; the "0" under the
    // other key comes from its own fill.
    lstProfiles.select(2);
    EXPECT_EQ(remembered("Profile"), "2");
    EXPECT_EQ(remembered("Config"), "0");

    // A new list shares nothing with the old one but the settings, so the choice can reach it
    // solely through the stored position.
    MemoryList lstNext;  // the next start's list
    lstNext.onClick = [&] { profileListClick(ctx, lstNext, ProfileSet::User); };
    profileListFill(ctx, lstNext, ProfileSet::User);
    EXPECT_EQ(lstNext.currentIndex(), 2);
    EXPECT_EQ(lstNext.text(2), "beta");
}

TEST_F(Profiles, PathOfEntry) {
    copyWrite("user..ini", "empty entry");
    copyWrite("user.clan.ini", "x");
    copyWrite("ut2003.clan.ini", "x");
    for (const Twin& t : kTwins) {
        fill(t.e);
        MemoryList& l = list(t.e);
        l.select(0);
        EXPECT_EQ(profilePathGet(ctx, l, t.e), ownPath(t));
        // "user..ini" adds an empty entry ahead of "clan" in the User list, which moves it from 1
        // to 2; the Config list has no such file.
        const int32_t iClan = t.e == ProfileSet::User ? 2 : 1;
        l.select(iClan);
        ASSERT_EQ(l.text(iClan), "clan");
        EXPECT_EQ(profilePathGet(ctx, l, t.e), copyPath(t, "clan"));
        l.select(-1);
        // With nothing selected the path is built from an empty entry name and looks like that of
        // a real copy. The path therefore does not tell that a choice is lacking; a caller has to
        // check the selection itself.
        EXPECT_EQ(profilePathGet(ctx, l, t.e), copyPath(t, ""));
    }
    // The empty entry of "user..ini" resolves back to that file.
    lstProfiles.select(1);
    ASSERT_EQ(lstProfiles.text(1), "");
    EXPECT_EQ(test::TempDir::read(fsPath(profilePathGet(ctx, lstProfiles, ProfileSet::User))), "empty entry");
}

TEST_F(Profiles, CopyNamedInOtherCaseListsAndResolves) {
    copyWrite("User.Clan.INI", "made on Windows");
    fill(ProfileSet::User);
    ASSERT_EQ(lstProfiles.items(), (Items{"<default>", "Clan"}));
    lstProfiles.select(1);
    // The path is built with the lower-case prefix and ending, "user.Clan.ini", while the disk has
    // "User.Clan.INI". On a file system that tells case apart, the file is found only if the
    // lookup ignores case.
    EXPECT_EQ(test::TempDir::read(fsPath(profilePathGet(ctx, lstProfiles, ProfileSet::User))), "made on Windows");
}

// ---- commands --------------------------------------------------------------

TEST_F(Profiles, CopyOfDefaultMakesNamedCopy) {
    for (const Twin& t : kTwins) {
        fill(t.e);
        // Cleared because the loop runs for both sets and the recorded prompts would otherwise add
        // up to two.
        dialogs.inputs.clear();
        dialogs.inputAnswers = {"clan"};
        profileCommand(ctx, list(t.e), t.e, ProfileCommand::Copy);

        ASSERT_EQ(dialogs.inputs.size(), 1u);
        EXPECT_EQ(dialogs.inputs[0].sPrompt, t.szPrompt);
        EXPECT_EQ(dialogs.inputs[0].sTitle, t.szCopyTitle);
        EXPECT_EQ(dialogs.inputs[0].sPreset, "");
        EXPECT_EQ(dialogs.inputs[0].pos.iX, 30);
        EXPECT_EQ(dialogs.inputs[0].pos.iY, 330);
        EXPECT_EQ(copyRead(std::string(t.szPrefix) + "clan.ini"), test::TempDir::read(fsPath(ownPath(t))));
        EXPECT_EQ(list(t.e).items(), (Items{"<default>", "clan"}));
        // The new copy is listed but not chosen; the selection stays on the entry that was copied.
        EXPECT_EQ(list(t.e).currentIndex(), 0);
    }
    // The whole folder is compared, so a temporary file left behind by copying would fail here.
    EXPECT_EQ(dataFiles(), (std::set<std::string>{"user.clan.ini", "ut2003.clan.ini"}));
    EXPECT_TRUE(dialogs.msgs.empty());
}

// Cancelling Copy still refills the list, unlike cancelling Delete, which leaves it as it was.
TEST_F(Profiles, CopyCancelledOrEmptyCopiesNothingButRebuilds) {
    fillMarked(ProfileSet::User);
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy);  // no scripted answer: Cancel
    EXPECT_TRUE(rebuilt(ProfileSet::User));
    EXPECT_TRUE(dataFiles().empty());
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(Profiles, CopyReplacesExistingCopyWithoutAsking) {
    copyWrite("user.clan.ini", "old");
    copyWrite("user.match.ini", "from match");
    fill(ProfileSet::User);
    // Copies are sorted by name, so the entries are "<default>", "clan" and "match".
    lstProfiles.select(2);  // match
    dialogs.inputAnswers = {"clan"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy);

    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_EQ(copyRead("user.clan.ini"), "from match");
    EXPECT_EQ(dataFiles(), (std::set<std::string>{"user.clan.ini", "user.match.ini"}));
}

// A link planted beside the copy under a name a temporary file could have
// is never written through: the file it points to keeps its bytes.
TEST_F(Profiles, CopyNeverWritesThroughAPlantedLink) {
    copyWrite("user.match.ini", "from match");
    const fs::path outside = prog.path() / "outside.txt";
    { std::ofstream(outside, std::ios::binary) << "keep"; }
    // Creating a symbolic link can be refused, for instance on Windows without the needed
    // privilege; the error code turns that into a skipped test instead of an exception.
    std::error_code ec;
    fs::create_symlink(outside, data() / "user.clan.ini.vlntmp", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    fill(ProfileSet::User);
    // The link's name does not end in ".ini", so it is not listed and "match" is entry 1.
    lstProfiles.select(1);  // match
    dialogs.inputAnswers = {"clan"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy);

    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_EQ(copyRead("user.clan.ini"), "from match");
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(Profiles, CopyOntoItselfKeepsTheFile) {
    copyWrite("user.clan.ini", "keep me");
    fill(ProfileSet::User);
    lstProfiles.select(1);
    dialogs.inputAnswers = {"clan"};
    // Source and target are one file here. Opening the target for writing before the source was
    // read would empty it.
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy);
    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_EQ(copyRead("user.clan.ini"), "keep me");
}

// A name that a file name cannot hold, or that would leave the data folder or
// list shortened, is refused with a warning; copy and rename change nothing.
TEST_F(Profiles, RefusesBadNamesOnCopyAndRename) {
    using namespace std::string_literals;
    // The names are std::string and two use the s suffix so that characters after a zero byte
    // count. As a plain C string "clan\0" would end at the zero byte and pass as the valid name
    // "clan".
    struct Case {
        std::string sName;
        const char* szWhy;  // part of the warning
    } cases[] = {
        {"../evil", "cannot hold the character /"},
        {"..\\evil", "cannot hold the character \\"},
        {"sub/evil", "cannot hold the character /"},
        {"C:evil", "cannot hold the character :"},
        {"a*", "cannot hold the character *"},
        {"why?", "cannot hold the character ?"},
        {"say\"hi", "cannot hold the character \""},
        {"<x>", "cannot hold the character <"},
        {"a|b", "cannot hold the character |"},
        {"tab\there", "holds a control character"},
        {"line\nbreak", "holds a control character"},
        {"x\0/../../evil"s, "holds a control character"},
        {"clan\0"s, "holds a control character"},
        {"clan.match", "a name with a period would be listed as \"clan\""},
        {"..", "a name with a period would be listed as \"\""},
        {"CON", "because Windows reserves it for a device"},
        {"lpt1", "because Windows reserves it for a device"},
        {"Nul", "because Windows reserves it for a device"},
        {"CONIN$", "because Windows reserves it for a device"},
    };
    copyWrite("user.clan.ini", "clan");
    fill(ProfileSet::User);
    const auto before = dataFiles();
    for (ProfileCommand eCmd : {ProfileCommand::Copy, ProfileCommand::Rename}) {
        for (const auto& c : cases) {
            // Chosen anew for each name, so that a case does not depend on the selection the
            // previous command left behind.
            lstProfiles.select(1);
            dialogs.msgs.clear();
            dialogs.inputAnswers = {c.sName};
            profileCommand(ctx, lstProfiles, ProfileSet::User, eCmd);
            // Exactly one message: the name is turned down before any file operation could fail
            // and add a second one.
            ASSERT_EQ(dialogs.msgs.size(), 1u) << c.sName;
            EXPECT_NE(dialogs.msgs[0].sText.find(c.szWhy), std::string::npos) << dialogs.msgs[0].sText;
            EXPECT_EQ(dialogs.msgs[0].sCaption, "");
            EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
            EXPECT_EQ(dataFiles(), before) << c.sName;
        }
    }
    EXPECT_EQ(copyRead("user.clan.ini"), "clan");
    // Nothing appeared beside the data folder either.
    std::set<std::string> progFiles;
    // "../evil" taken from the data folder would land in the program folder, so that folder is
    // checked as well.
    for (const auto& e : fs::directory_iterator(prog.path())) progFiles.insert(fsString(e.path().filename()));
    EXPECT_EQ(progFiles, std::set<std::string>{"Data"});
    EXPECT_FALSE(fs::exists(game.path() / "evil.ini"));
}

TEST_F(Profiles, CopyOfMissingFileNamesFileAndReason) {
    // The default entry is listed whether or not its file exists, so Copy gets as far as asking
    // for a name and fails on the disk.
    fs::remove(game.path() / "System" / "User.ini");
    fillMarked(ProfileSet::User);
    dialogs.inputAnswers = {"clan"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy);

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const std::string& s = dialogs.msgs[0].sText;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with". The reason after the colon is left out because its wording depends on the
    // system.
    EXPECT_EQ(s.rfind("The file \"" + ownPath(kTwins[0]) + "\" could not be copied to \"" +
                          copyPath(kTwins[0], "clan") + "\": ",
                      0),
              0u)
        << s;
    // The quote, colon and space take three characters, so the reason starts at the found position
    // plus 3; being longer than plus 4 means that it has at least two characters.
    EXPECT_GT(s.size(), s.find("\": ") + 4) << "a reason follows";
    EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
    EXPECT_TRUE(dataFiles().empty()) << "no half-made copy";
    EXPECT_TRUE(rebuilt(ProfileSet::User));
}

TEST_F(Profiles, DeleteAndRenameRefuseDefault) {
    for (const Twin& t : kTwins) {
        for (ProfileCommand eCmd : {ProfileCommand::Delete, ProfileCommand::Rename}) {
            // No position is stored at first, so the fill selects "<default>", the entry both
            // commands must refuse.
            fillMarked(t.e);
            dialogs.msgs.clear();
            dialogs.inputs.clear();
            profileCommand(ctx, list(t.e), t.e, eCmd);
            ASSERT_EQ(dialogs.msgs.size(), 1u);
            EXPECT_EQ(dialogs.msgs[0].sText, eCmd == ProfileCommand::Delete ? t.szDeleteWarning : t.szRenameWarning);
            EXPECT_EQ(dialogs.msgs[0].sCaption, "");
            EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::Ok);
            EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
            EXPECT_TRUE(dialogs.inputs.empty());
            // The refusal comes before the name prompt and before any refill, so the marker is
            // still there.
            EXPECT_FALSE(rebuilt(t.e));
        }
        EXPECT_TRUE(fs::exists(fsPath(ownPath(t))));
    }
}

TEST_F(Profiles, DeleteAsksWithTwinTextsAndHonoursCancel) {
    for (const Twin& t : kTwins) {
        copyWrite(std::string(t.szPrefix) + "clan.ini", "x");
        fillMarked(t.e);
        // Entry 1 is the copy; the marker sits behind it at 2.
        list(t.e).select(1);
        dialogs.msgs.clear();
        dialogs.msgAnswers = {MsgAnswer::Cancel};
        profileCommand(ctx, list(t.e), t.e, ProfileCommand::Delete);

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_EQ(dialogs.msgs[0].sText, t.szConfirmClan);
        EXPECT_EQ(dialogs.msgs[0].sCaption, "");
        EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::OkCancel);
        EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::None);
        EXPECT_TRUE(fs::exists(data() / (std::string(t.szPrefix) + "clan.ini")));
        // Nothing changed on disk, and the list is not refilled.
        EXPECT_FALSE(rebuilt(t.e));
    }
}

TEST_F(Profiles, DeleteRemovesFileAndKeepsPosition) {
    for (const char* sz : {"user.a.ini", "user.clan.ini", "user.z.ini"}) copyWrite(sz, "x");
    fill(ProfileSet::User);
    lstProfiles.select(2);  // clan
    dialogs.msgAnswers = {MsgAnswer::Ok};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Delete);

    EXPECT_EQ(dataFiles(), (std::set<std::string>{"user.a.ini", "user.z.ini"}));
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "a", "z"}));
    // The position is kept, not the name: of the entries 0 to 3 number 2 was removed, so 2 is now
    // "z".
    EXPECT_EQ(lstProfiles.currentIndex(), 2);  // the entry that followed moved up

    dialogs.msgAnswers = {MsgAnswer::Ok};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Delete);  // the last entry
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "a"}));
    // Position 2 was the last of three entries and lies beyond the two that remain. As with a
    // remembered position that is too high, nothing is selected, so a further Delete cannot hit a
    // neighbour by mistake.
    EXPECT_EQ(lstProfiles.currentIndex(), -1);
    EXPECT_EQ(dialogs.msgs.size(), 2u);  // the two confirmations only
}

TEST_F(Profiles, DeleteOfVanishedFileNamesFile) {
    copyWrite("user.clan.ini", "x");
    copyWrite("user.other.ini", "x");
    fill(ProfileSet::User);
    lstProfiles.select(1);
    fs::remove(data() / "user.clan.ini");  // gone behind the program's back
    dialogs.msgAnswers = {MsgAnswer::Ok};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Delete);

    // The confirmation comes first and the failure second, which is why the warning is looked for
    // at index 1.
    ASSERT_EQ(dialogs.msgs.size(), 2u);
    EXPECT_EQ(dialogs.msgs[1].sText.rfind("The file \"" + copyPath(kTwins[0], "clan") + "\" could not be deleted: ", 0),
              0u)
        << dialogs.msgs[1].sText;
    EXPECT_EQ(dialogs.msgs[1].eIcon, MsgIcon::Exclamation);
    // The list is refilled after a failure too, so the entry whose file is gone disappears.
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "other"}));
    EXPECT_EQ(dataFiles(), std::set<std::string>{"user.other.ini"});
}

TEST_F(Profiles, EditOpensEntryInNotepad) {
    copyWrite("ut2003.clan.ini", "x");
    for (const Twin& t : kTwins) {
        fillMarked(t.e);
        profileCommand(ctx, list(t.e), t.e, ProfileCommand::Edit);
        EXPECT_FALSE(rebuilt(t.e));
    }
    // This list was filled after the copy was written, so entry 1 is "clan"; the marker follows at
    // 2.
    lstConfig.select(1);
    profileCommand(ctx, lstConfig, ProfileSet::Config, ProfileCommand::Edit);

    // One call for each set's own file and one for the named copy. The fake platform records them,
    // and the parameter is the path in the module's text form.
    ASSERT_EQ(platform.shellCalls.size(), 3u);
    for (const auto& call : platform.shellCalls) EXPECT_EQ(call.sTarget, "notepad");
    EXPECT_EQ(platform.shellCalls[0].sParams, ownPath(kTwins[0]));  // unquoted
    EXPECT_EQ(platform.shellCalls[1].sParams, ownPath(kTwins[1]));
    EXPECT_EQ(platform.shellCalls[2].sParams, copyPath(kTwins[1], "clan"));
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(Profiles, RenameGivesCopyNewName) {
    for (const Twin& t : kTwins) {
        // The prefix serves as content too, so the bytes read after the rename show that the right
        // set's file was moved.
        copyWrite(std::string(t.szPrefix) + "clan.ini", t.szPrefix);
        fill(t.e);
        list(t.e).select(1);
        dialogs.inputs.clear();
        dialogs.inputAnswers = {"match"};
        profileCommand(ctx, list(t.e), t.e, ProfileCommand::Rename);

        ASSERT_EQ(dialogs.inputs.size(), 1u);
        EXPECT_EQ(dialogs.inputs[0].sPrompt, t.szPrompt);
        EXPECT_EQ(dialogs.inputs[0].sTitle, t.szRenameTitle);
        EXPECT_EQ(dialogs.inputs[0].sPreset, "clan");
        EXPECT_EQ(copyRead(std::string(t.szPrefix) + "match.ini"), t.szPrefix);
        EXPECT_EQ(list(t.e).items(), (Items{"<default>", "match"}));
    }
    EXPECT_EQ(dataFiles(), (std::set<std::string>{"user.match.ini", "ut2003.match.ini"}));
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(Profiles, RenameCancelledChangesNothingButRebuilds) {
    copyWrite("user.clan.ini", "x");
    fill(ProfileSet::User);
    lstProfiles.select(1);
    // Added by hand after the choice. No answer is scripted, so the name prompt counts as
    // cancelled.
    lstProfiles.add("(not rebuilt)");
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Rename);
    EXPECT_TRUE(rebuilt(ProfileSet::User));
    EXPECT_EQ(dataFiles(), std::set<std::string>{"user.clan.ini"});
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(Profiles, RenameNeverReplacesAnotherCopy) {
    copyWrite("user.clan.ini", "clan");
    copyWrite("user.Match.ini", "match");
    fill(ProfileSet::User);
    lstProfiles.select(1);  // clan
    // Differs from "Match" in letter case alone. It has to count as taken even where the file
    // system would allow both names, since Windows could not keep them apart. Copy, by contrast,
    // replaces an existing copy without asking.
    dialogs.inputAnswers = {"MATCH"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Rename);

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find("\"MATCH\" is taken already"), std::string::npos) << dialogs.msgs[0].sText;
    EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
    EXPECT_EQ(copyRead("user.clan.ini"), "clan");
    EXPECT_EQ(copyRead("user.Match.ini"), "match");
    EXPECT_EQ(dataFiles(), (std::set<std::string>{"user.clan.ini", "user.Match.ini"}));
}

TEST_F(Profiles, RenameMayChangeLetterCaseOnly) {
    copyWrite("user.clan.ini", "clan");
    fill(ProfileSet::User);
    lstProfiles.select(1);
    // The new name equals the old one when case is ignored, so the check for taken names must
    // leave out the entry being renamed.
    dialogs.inputAnswers = {"Clan"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Rename);

    EXPECT_TRUE(dialogs.msgs.empty());
    // Compares the spelling found in the folder; asking whether "user.Clan.ini" exists would
    // succeed with the old name as well on a file system that ignores case.
    EXPECT_EQ(dataFiles(), std::set<std::string>{"user.Clan.ini"});
    EXPECT_EQ(copyRead("user.Clan.ini"), "clan");
    EXPECT_EQ(lstProfiles.items(), (Items{"<default>", "Clan"}));
}

TEST_F(Profiles, RenameOfVanishedFileNamesFile) {
    copyWrite("user.clan.ini", "x");
    fill(ProfileSet::User);
    lstProfiles.select(1);
    fs::remove(data() / "user.clan.ini");
    dialogs.inputAnswers = {"match"};
    profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Rename);

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    // The text is checked up to "renamed", and it names the old file, the one that is missing.
    EXPECT_EQ(dialogs.msgs[0].sText.rfind("The file \"" + copyPath(kTwins[0], "clan") + "\" could not be renamed", 0),
              0u)
        << dialogs.msgs[0].sText;
    EXPECT_TRUE(dataFiles().empty());
    EXPECT_EQ(lstProfiles.items(), Items{"<default>"});
}

// With no entry chosen (the remembered position lies beyond the list), every
// command and both launches ask for a choice and do nothing else.
TEST_F(Profiles, NothingSelectedAsksForChoice) {
    copyWrite("user.clan.ini", "x");
    // Position 5 is beyond both lists: the User list has two entries and the Config list one.
    cfg.valueSet("VLN.Default", "Profile", "5");
    cfg.valueSet("VLN.Default", "Config", "5");
    fill(ProfileSet::User);
    fill(ProfileSet::Config);
    ASSERT_EQ(lstProfiles.currentIndex(), -1);
    ASSERT_EQ(lstConfig.currentIndex(), -1);

    // The "play" case lacks both choices yet expects the text for the configuration, so that list
    // is checked first. The profile's turn is tested after the loop, once a configuration is
    // chosen.
    struct Case {
        const char* szWhat;
        std::function<void()> run;
        const char* szText;
    } cases[] = {
        {"copy", [&] { profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Copy); },
         "Please choose a profile in the User list first."},
        {"delete", [&] { profileCommand(ctx, lstConfig, ProfileSet::Config, ProfileCommand::Delete); },
         "Please choose a configuration in the UT2003 list first."},
        {"edit", [&] { profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Edit); },
         "Please choose a profile in the User list first."},
        {"rename", [&] { profileCommand(ctx, lstProfiles, ProfileSet::User, ProfileCommand::Rename); },
         "Please choose a profile in the User list first."},
        {"play", [&] { gameLaunch(ctx, lstProfiles, lstConfig, GameProgram::Game); },
         "Please choose a configuration in the UT2003 list first."},
    };
    // Answers are laid ready so that a command that went ahead in spite of the missing choice
    // would not be stopped by a cancelled dialog and would leave a trace on disk or in the shell
    // calls.
    dialogs.inputAnswers = {"new", "new"};
    dialogs.msgAnswers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    for (const auto& c : cases) {
        dialogs.msgs.clear();
        c.run();
        ASSERT_EQ(dialogs.msgs.size(), 1u) << c.szWhat;
        EXPECT_EQ(dialogs.msgs[0].sText, c.szText) << c.szWhat;
        EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Exclamation) << c.szWhat;
    }
    // Configuration chosen, profile not.
    lstConfig.select(0);
    dialogs.msgs.clear();
    gameLaunch(ctx, lstProfiles, lstConfig, GameProgram::Editor);
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_EQ(dialogs.msgs[0].sText, "Please choose a profile in the User list first.");

    EXPECT_TRUE(dialogs.inputs.empty());
    EXPECT_TRUE(platform.shellCalls.empty());
    EXPECT_EQ(dataFiles(), std::set<std::string>{"user.clan.ini"});
    // None of the refused commands stored a position of their own in place of the remembered one.
    EXPECT_EQ(remembered("Profile"), "5");
}

// ---- launch ----------------------------------------------------------------

TEST_F(Profiles, LaunchPassesChosenFilesInOrder) {
    copyWrite("ut2003.clan.ini", "x");
    copyWrite("user.me.ini", "x");
    fill(ProfileSet::User);
    fill(ProfileSet::Config);
    const std::string sG = game.withSlash();
    const std::string sD = prog.withSlash() + "Data\\";
    // The parameters are the UParms text, the configuration and then the profile, both paths in
    // quotes, with a space at the end. The chosen entries decide the two files and eProgram
    // decides the target alone.
    struct Case {
        const char* szWhat;
        int32_t iConfig, iProfile;
        GameProgram eProgram;
        std::string sTarget, sParams;
    } cases[] = {
        {"play, both default", 0, 0, GameProgram::Game, sG + "System\\UT2003.exe",
         "-log -ini=\"" + sG + "System\\UT2003.ini\" -userini=\"" + sG + "System\\User.ini\" "},
        {"play, named configuration", 1, 0, GameProgram::Game, sG + "System\\UT2003.exe",
         "-log -ini=\"" + sD + "ut2003.clan.ini\" -userini=\"" + sG + "System\\User.ini\" "},
        {"editor, named profile", 0, 1, GameProgram::Editor, sG + "System\\UnrealEd.exe",
         "-log -ini=\"" + sG + "System\\UT2003.ini\" -userini=\"" + sD + "user.me.ini\" "},
    };
    for (const auto& c : cases) {
        lstConfig.select(c.iConfig);
        lstProfiles.select(c.iProfile);
        // Cleared at the start of a round, not at the end, so the last round's call is still
        // recorded after the loop.
        platform.shellCalls.clear();
        gameLaunch(ctx, lstProfiles, lstConfig, c.eProgram);
        ASSERT_EQ(platform.shellCalls.size(), 1u) << c.szWhat;
        EXPECT_EQ(platform.shellCalls[0].sTarget, c.sTarget) << c.szWhat;
        EXPECT_EQ(platform.shellCalls[0].sParams, c.sParams) << c.szWhat;
        // Launching must not move either selection, or the next start would use other files.
        EXPECT_EQ(lstConfig.currentIndex(), c.iConfig);
        EXPECT_EQ(lstProfiles.currentIndex(), c.iProfile);
    }
    // A failed start says nothing.
    platform.iShellAnswer = 2;
    gameLaunch(ctx, lstProfiles, lstConfig, GameProgram::Game);
    // The call left from the loop's last round and the failed one make two: the start was tried
    // once and not repeated.
    EXPECT_EQ(platform.shellCalls.size(), 2u);
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln

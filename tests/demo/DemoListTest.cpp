/*
 * Checks how the System folder becomes the demo list, what a click on a row shows, and how sizes,
 * texts with NULs and package files are treated. The tests write files into the fixture's
 * temporary game folder, call demosFill and look at the rows, the selection and the number of
 * clicks. The fixture's program folder holds no library, so a call that needs it ends in a message
 * box, and a test for a click can tell from the boxes whether it was asked for.
 */
#include <chrono>
#include <filesystem>

#include "CurrentDir.h"
#include "DemoFixture.h"
#include "DemoState.h"
#include "DynLib.h"
#include "MDemo.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

using DemoList = DemoTest;

// Gives "d3.dem" for 3. With one digit the sorted row equals the number, which the tests rely on;
// d10 would sort before d2.
std::string demoFile(int i) { return std::string(1, 'd').append(std::to_string(i)).append(".dem"); }

TEST_F(DemoList, ListsDemoFilesOnlySortedWithoutRegardToCase) {
    // Only the last extension counts: a.b.dem is listed as a.b, demo.dem.bak is not listed, and
    // "dem" has no extension at all. Hidden files are left out.
    for (const char* sz :
         {"b.dem", "A.DEM", "c.Dem", "a.b.dem", "Mixed.dem", "notes.txt", "demo.dem.bak", ".hidden.dem", "dem"})
        touchDemo(sz);
    // A folder with a demo's extension must not be listed.
    fs::create_directories(system() / "folder.dem");
    int iClicks = 0;
    lstDemos.onClick = [&] { ++iClicks; };

    demosFill(ctx, lstDemos);

    // Sorted by byte values, Mixed would come before a.b, since capitals precede small letters.
    EXPECT_EQ(lstDemos.items(), (std::vector<std::string>{"A", "a.b", "b", "c", "Mixed"}));
    EXPECT_EQ(lstDemos.currentIndex(), 0);
    EXPECT_EQ(iClicks, 1);
}

// A rename of letter case cut off by a crash left the demo under its
// temporary name: the next listing puts it back and shows it.
TEST_F(DemoList, ADemoLeftMidRenameIsListedUnderItsNameAgain) {
    // The demo's own name stands in front of the added ending, so the listing can restore it from
    // the file name alone.
    game.write("System/final.dem.4194305-1f2e.vln-rename", "demo bytes");
    demosFill(ctx, lstDemos);
    EXPECT_EQ(lstDemos.items(), std::vector<std::string>{"final"});
    EXPECT_EQ(test::TempDir::read(system() / "final.dem"), "demo bytes");
}

TEST_F(DemoList, NoSystemFolderLeavesTheListEmptyWithoutAClick) {
    fs::remove_all(system());
    // An old row, to show that the list is emptied even when there is no folder to read.
    lstDemos.add("stale");
    int iClicks = 0;
    lstDemos.onClick = [&] { ++iClicks; };

    demosFill(ctx, lstDemos);

    EXPECT_EQ(lstDemos.count(), 0);
    EXPECT_EQ(iClicks, 0);
}

// No game folder (an empty setting or a lone separator) lists nothing: neither
// the root's nor the current folder's System folder.
TEST_F(DemoList, NoGameFolderListsNothing) {
    TempDir cwd;
    // With an empty setting, "System" would be a relative path and would find this file.
    cwd.write("System/cwd.dem", "x");
    cwd.write("Maps/DM-Cwd.ut2", "x");
    CurrentDir inCwd(cwd.path());
    for (const char* szUPath : {"", "\\", "/"}) {
        SCOPED_TRACE(std::string("\"") + szUPath + "\"");
        cfg.valueSet("VLN.Paths", "UPath", szUPath);
        // Added in each round, since the refill before has emptied the list.
        lstDemos.add("stale");

        demosFill(ctx, lstDemos);

        EXPECT_EQ(lstDemos.count(), 0);
        EXPECT_FALSE(packExists(ctx, "DM-Cwd.ut2"));
    }
}

TEST_F(DemoList, KeepsTheSelectedPositionAfterADemoGoes) {
    // With the last of five gone, rows 0 to 3 are left and the selection moves from 4 to 3. With
    // the only one gone there is nothing to select: -1 and no click. Without a selection the
    // refill takes row 0.
    struct Case {
        const char* szName;
        int iDemos;
        int iSelect;  // -1: nothing selected before the refill
        int iRemove;  // the demo removed before the refill, -1 none
        int iExpected;
    } cases[] = {
        {"third of five", 5, 2, 2, 2},
        {"the last", 5, 4, 4, 3},
        {"the only one", 1, 0, 0, -1},
        {"nothing selected", 3, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        fs::remove_all(system());
        for (int i = 0; i < c.iDemos; ++i) touchDemo(demoFile(i));
        // The handler of the round before refers to that round's iClicks, which no longer exists;
        // the fill below would call it.
        lstDemos.onClick = nullptr;
        demosFill(ctx, lstDemos);
        // Needed for -1 too: the fill has just selected row 0, and this takes the selection away.
        lstDemos.select(c.iSelect);
        // Only the file goes; the list keeps the row until the next fill.
        if (c.iRemove >= 0) fs::remove(system() / demoFile(c.iRemove));
        int iClicks = 0;
        lstDemos.onClick = [&] { ++iClicks; };

        demosFill(ctx, lstDemos);

        EXPECT_EQ(lstDemos.currentIndex(), c.iExpected);
        EXPECT_EQ(iClicks, c.iExpected >= 0 ? 1 : 0);
    }
}

TEST_F(DemoList, ClickShowsTheFilesLastChange) {
    const fs::path file = game.write("System/a.b.dem", "x");
    const std::chrono::sys_seconds tWhen{std::chrono::seconds{1042000000}};
    // The file clock may count from another start than the system clock, so the time is converted
    // and not copied.
    fs::last_write_time(file, std::chrono::file_clock::from_sys(tWhen));
    demosFill(ctx, lstDemos);

    // The text carries the very seconds set above, so a shift between the two clocks would show.
    EXPECT_EQ(demoListClick(ctx, lstDemos, lstPacks), "T1042000000");
}

TEST_F(DemoList, ClickOnAVanishedDemoSaysSoAndLeavesTheLibraryAlone) {
    touchDemo("gone.dem");
    demosFill(ctx, lstDemos);
    fs::remove(demo("gone"));
    // Packages of the demo clicked before must not stay beside one that is gone.
    lstPacks.add("from the demo before");

    EXPECT_EQ(demoListClick(ctx, lstDemos, lstPacks), "File not found");
    EXPECT_EQ(lstPacks.count(), 0);
    EXPECT_TRUE(dialogs.msgs.empty());
    // The file is checked before the library is loaded; otherwise the missing library would have
    // raised a box here.
    EXPECT_EQ(demoState(ctx).zerlind, nullptr);
}

TEST_F(DemoList, MissingLibraryIsReportedOnceAndTheDateStillShows) {
    touchDemo("a.dem");
    demosFill(ctx, lstDemos);

    const std::string sDate = demoListClick(ctx, lstDemos, lstPacks);
    demoListClick(ctx, lstDemos, lstPacks);
    // The third call that needs the library, this time without a click. The failure is remembered
    // across both ways in, hence one box.
    packsFill(ctx, lstPacks, demo("a"));

    EXPECT_EQ(sDate.rfind("T", 0), 0u) << sDate;
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find(DynLib::fileName("Zerlind")), std::string::npos) << dialogs.msgs[0].sText;
    EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::Ok);
    EXPECT_EQ(lstPacks.count(), 0);
}

TEST_F(DemoList, LibraryWithoutEveryFunctionIsRefusedByName) {
    // A library of that file name that exports only FindFirstPack.
    platform.sProgramFolder = (fs::current_path() / "partial").string();

    // No demo of this name exists: the library is checked before the file matters. The second call
    // must stay silent.
    packsFill(ctx, lstPacks, demo("a"));
    packsFill(ctx, lstPacks, demo("a"));

    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const std::string& sText = dialogs.msgs[0].sText;
    EXPECT_NE(sText.find(DynLib::fileName("Zerlind")), std::string::npos) << sText;
    EXPECT_NE(sText.find("FindNextPack"), std::string::npos) << sText;
}

// Bytes become KB by dividing by 1024: 1535 is just under 1.5 and gives 1, 1536 gives 2. A result
// of 0 is an empty text, and -512 goes away from zero to -1. For 2147483647, adding 512 before
// dividing would overflow 32 bits.
TEST(KbText, RoundsHalfAwayFromZeroAndGroupsThousands) {
    struct Case {
        int32_t iBytes;
        const char* szSep;
        const char* szOut;
    } cases[] = {
        {0, ",", ""},
        {100, ",", ""},
        {511, ",", ""},
        {512, ",", "1"},
        {513, ",", "1"},
        {1535, ",", "1"},
        {1536, ",", "2"},
        {2048, ",", "2"},
        {1023487, ",", "999"},
        {1023488, ",", "1,000"},
        {2000000, ",", "1,953"},
        {2000000, ".", "1.953"},
        {2000000, "", "1953"},
        {1048576000, "'", "1'024'000"},
        {-2048, ",", "-2"},
        {-512, ",", "-1"},
        {2147483647, ",", "2,097,152"},
    };
    for (const auto& c : cases) EXPECT_EQ(kbText(c.iBytes, c.szSep), c.szOut) << c.iBytes << " '" << c.szSep << "'";
}

TEST(NulTrim, CutsAtTheFirstNul) {
    // The length is given because the literal would otherwise end at its first NUL: 5 letters, 2
    // NULs and 4 letters make 11.
    EXPECT_EQ(nulTrim(std::string("Alpha\0\0beta", 11)), "Alpha");
    EXPECT_EQ(nulTrim(std::string(5, '\0')), "");
    EXPECT_EQ(nulTrim("plain"), "plain");
}

TEST_F(DemoList, PackageFilesAreFoundInAnyOfTheSevenFoldersInAnyCase) {
    for (const char* sz :
         {"System/Core.u", "TEXTURES/ALPHA.UTX", "Maps/DM-Rankin.ut2", "StaticMeshes/sm.usx", "Sounds/snd.uax",
          "Cache/0123.uxx", "Animations/anim.ukx", "Music/song.ogg", "TEXTURES/.hidden.utx"})
        game.write(sz, "x");
    // A folder named like a package does not count as one.
    fs::create_directories(game.path() / "Maps" / "Folder.ut2");

    // song.ogg lies in Music, which is not searched. An empty name is not found, and core.u, asked
    // for twice in different case, gets its own answer each time.
    const std::vector<std::string> vNames = {"core.U",   "alpha.utx",   "DM-RANKIN.ut2", "SM.usx",     "snd.uax",
                                             "0123.UXX", "Anim.ukx",    "song.ogg",      "Folder.ut2", "",
                                             "none.u",   ".hidden.utx", "core.u"};
    const std::vector<bool> vExpected = {true,  true,  true,  true,  true,  true, true,
                                         false, false, false, false, false, true};
    EXPECT_EQ(packsExist(ctx, vNames), vExpected);
    // The check of a single name must agree with the check of the whole list.
    for (size_t i = 0; i < vNames.size(); ++i) EXPECT_EQ(packExists(ctx, vNames[i]), vExpected[i]) << vNames[i];
}

}  // namespace
}  // namespace vln::test

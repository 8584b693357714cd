#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "CacheState.h"
#include "CurrentDir.h"

namespace vln::test {
namespace {

class CacheList : public CacheFixture {};

TEST_F(CacheList, ConvTableListsTheExtensionsInSettingsOrder) {
    EXPECT_EQ(convTableGet(ctx),
              "Convert to: \r\n"
              "u: System\\\r\nint: System\\\r\nut2: Maps\\\r\nutx: Textures\\\r\n"
              "ogg: Music\\\r\nuax: Sounds\\\r\nusx: StaticMeshes\\\r\n");
}

TEST_F(CacheList, ConvTableWithoutTheSectionIsTheHeadingAlone) {
    CCfgIO bare;
    AppContext other{bare, platform, dialogs, nullptr, nullptr};
    EXPECT_EQ(convTableGet(other), "Convert to: \r\n");
}

TEST_F(CacheList, RowsAreTheActualNamesInFileOrder) {
    // Unsorted on purpose, with an empty value and a line the store skips.
    writeFile("Cache/Cache.ini", "[Cache]\r\nzz=Zeta.utx\r\n\r\nnote without equals\r\naa=Alpha.ut2\r\nmm=\r\n");
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.items(), (std::vector<std::string>{"Zeta.utx", "Alpha.ut2", ""}));
    EXPECT_EQ(lst.currentIndex(), 0);
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheList, IndexWrittenInLowerCaseIsFound) {
    writeFile("Cache/cache.ini", "[Cache]\r\nk=Map.ut2\r\n");
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.items(), (std::vector<std::string>{"Map.ut2"}));
}

TEST_F(CacheList, MissingOrUnreadableIndexLeavesTheListEmptySilently) {
    lst.add("stale");
    lst.select(0);
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.count(), 0);
    EXPECT_EQ(lst.currentIndex(), -1);

    std::filesystem::create_directories(at("Cache/Cache.ini"));  // a folder cannot be read as the index
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.count(), 0);
    EXPECT_TRUE(dialogs.msgs.empty());
}

// Without a game folder no index is read: neither the root's nor the current
// folder's.
TEST_F(CacheList, NoGameFolderReadsNoIndex) {
    TempDir cwd;
    cwd.write("Cache/Cache.ini", "[Cache]\r\nk=Cwd.u\r\n");
    cwd.write("Cache.ini", "[Cache]\r\nk=Cwd.u\r\n");
    platform.sProgramFolder = cwd.str();
    CurrentDir inCwd(cwd.path());
    for (const char* szUPath : {"", "\\", "/"}) {
        SCOPED_TRACE(std::string("\"") + szUPath + "\"");
        cfg.valueSet("VLN.Paths", "UPath", szUPath);
        cacheListFill(ctx, lst);
        EXPECT_EQ(lst.count(), 0);
    }
}

TEST_F(CacheList, IndexWithoutCacheSectionOrWithAnEmptyOneGivesNoRows) {
    for (const char* text : {"[Other]\r\nk=v\r\n", "[Cache]\r\n"}) {
        SCOPED_TRACE(text);
        writeFile("Cache/Cache.ini", text);
        cacheListFill(ctx, lst);
        EXPECT_EQ(lst.count(), 0);
        EXPECT_EQ(lst.currentIndex(), -1);
    }
}

TEST_F(CacheList, EachRefreshReadsTheIndexIntoANewStore) {
    writeFile("Cache/Cache.ini", "[Cache]\r\na=A.u\r\nb=B.u\r\n");
    cacheListFill(ctx, lst);
    ASSERT_TRUE(cacheState(ctx).gCacheIni);
    writeFile("Cache/Cache.ini", "[Cache]\r\nb=B.u\r\n");
    cacheListFill(ctx, lst);
    // Reading added to an old store would still hold entry a.
    EXPECT_EQ(cacheState(ctx).gCacheIni->sectionLen("Cache"), 1);
    EXPECT_EQ(cacheState(ctx).gCacheIni->fieldGetIdx("Cache", 1), "b");
    EXPECT_EQ(lst.items(), (std::vector<std::string>{"B.u"}));
}

TEST_F(CacheList, CurrentRowKeepsItsPosition) {
    struct Case {
        int iRowsBefore;
        int iCurrent;  // -1: none
        int iRowsAfter;
        int iExpected;  // -1: none
    };
    const Case cases[] = {
        {3, 1, 3, 1},                  // the second row stays current
        {3, 0, 3, 0},                  // the first row stays current
        {3, -1, 3, 0},                 // no current row: the first one
        {0, -1, 3, 0},                 // an empty list: the first one
        {3, 2, 1, 0},                  // the last row, fewer rows now: the new last one
        {5, 4, 3, 2},  {3, 2, 0, -1},  // no rows: no current row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.iRowsBefore << " rows, current " << c.iCurrent << ", then " << c.iRowsAfter
                                        << " rows");
        lst.clear();
        for (int i = 0; i < c.iRowsBefore; ++i) lst.add(std::string("old") + std::to_string(i));
        lst.select(c.iCurrent);
        std::string text = "[Cache]\r\n";
        for (int i = 0; i < c.iRowsAfter; ++i) {
            text += std::string("k") + std::to_string(i) + "=F" + std::to_string(i) + ".u\r\n";
        }
        writeFile("Cache/Cache.ini", text);
        cacheListFill(ctx, lst);
        EXPECT_EQ(lst.count(), c.iRowsAfter);
        EXPECT_EQ(lst.currentIndex(), c.iExpected);
    }
}

// A row whose file is installed already carries a tip with both files' sizes
// and dates and whether they hold the same bytes; the others carry none.
TEST_F(CacheList, InstalledRowsAreMarkedWithBothFilesAndWhetherTheyMatch) {
    makeCache({{"K1", "DM-Same.ut2", "same bytes"},
               {"K2", "Tex.utx", "abcd"},
               {"K3", "Song.ogg", "long cache file"},
               {"K4", "Fresh.ut2", "not installed"},
               {"K5", "Gone.u", ""}});
    std::filesystem::remove(at("Cache/K5.uxx"));
    writeFile("Maps/DM-Same.ut2", "same bytes");
    writeFile("TEXTURES/tex.UTX", "abce");  // same size, other bytes; any letter case
    writeFile("Music/Song.ogg", "short");
    writeFile("System/Gone.u", "installed, cache file missing");
    // Fixed dates, so that the whole tip can be compared.
    const auto tCache = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1600000000}});
    const auto tGame = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1700000000}});
    std::filesystem::last_write_time(at("Cache/K1.uxx"), tCache);
    std::filesystem::last_write_time(at("Maps/DM-Same.ut2"), tGame);
    platform.sGrouping = ".";

    cacheListFill(ctx, lst);

    ASSERT_EQ(lst.count(), 5);
    EXPECT_EQ(lst.markGet(0), "Installed already as " + fsString(at("Maps") / "DM-Same.ut2") +
                                  "\r\nInstalled copy: 10 bytes, changed T1700000000\r\n"
                                  "Cache file: 10 bytes, changed T1600000000\r\nThe two hold the same bytes.");
    struct Case {
        int32_t iRow;
        const char* szEnd;
    } cases[] = {{1, "The two differ."}, {2, "The two differ."}, {4, "Cache file: missing"}};
    for (const Case& c : cases) {
        const std::string sTip = lst.markGet(c.iRow);
        EXPECT_EQ(sTip.rfind("Installed already as ", 0), 0u) << sTip;
        EXPECT_EQ(sTip.substr(sTip.size() - std::string(c.szEnd).size()), c.szEnd) << sTip;
    }
    EXPECT_NE(lst.markGet(1).find("tex.UTX"), std::string::npos) << lst.markGet(1);
    EXPECT_EQ(lst.markGet(3), "");
    // The extraction itself is unchanged: the installed copy is replaced.
    fillAndSelect({1});
    cacheExtract(ctx, lst, false);
    EXPECT_EQ(bytes("TEXTURES/tex.UTX"), "abcd");
    EXPECT_NE(lst.markGet(1).find("The two hold the same bytes."), std::string::npos) << lst.markGet(1);
}

// Whether the two hold the same bytes is remembered only while both files
// keep their size and time of last change: a file changed afterwards, even
// to other bytes of the same size, is compared again.
TEST_F(CacheList, AFileChangedAfterTheLastLookIsComparedAgain) {
    makeCache({{"K1", "DM-Kept.ut2", "0123456789"}});
    fillAndSelect({0});
    cacheExtract(ctx, lst, false);  // the extraction knows the copy is the same
    ASSERT_EQ(bytes("Maps/DM-Kept.ut2"), "0123456789");
    auto endsWith = [this](const std::string& sEnd) {
        const std::string sTip = lst.markGet(0);
        return sTip.size() >= sEnd.size() && sTip.compare(sTip.size() - sEnd.size(), sEnd.size(), sEnd) == 0;
    };
    EXPECT_TRUE(endsWith("The two hold the same bytes.")) << lst.markGet(0);

    struct Case {
        const char* szFile;
        const char* szBytes;  // always ten bytes: only the bytes tell the change
        int64_t iTime;        // a time of last change no earlier step used
        const char* szEnd;
    } cases[] = {
        {"Maps/DM-Kept.ut2", "0123456780", 1700000001, "The two differ."},
        {"Maps/DM-Kept.ut2", "0123456780", 1700000001, "The two differ."},  // unchanged since
        {"Cache/K1.uxx", "0123456780", 1700000002, "The two hold the same bytes."},
        {"Cache/K1.uxx", "x123456780", 1700000003, "The two differ."},
        {"Maps/DM-Kept.ut2", "x123456780", 1700000004, "The two hold the same bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szFile) + " " + c.szBytes);
        writeFile(c.szFile, c.szBytes);
        std::filesystem::last_write_time(
            at(c.szFile), std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{c.iTime}}));
        cacheListFill(ctx, lst);
        EXPECT_TRUE(endsWith(c.szEnd)) << lst.markGet(0);
    }
}

// The refill right after an extraction uses what the extraction learnt of
// the copies it made; every row must read as a fill of its own reads it: the
// copies, a second entry of an extracted name (its own cache file, other
// bytes), a "-1" cache file, and rows the extraction did not touch.
TEST_F(CacheList, TheRefillAfterAnExtractionShowsWhatAFreshFillShows) {
    makeCache({{"K1", "DM-One.ut2", "first map"},
               {"K2", "DM-One.ut2", "other bytes"},
               {"K3", "Tex.utx", "texture"},
               {"K4", "Song.ogg", "song"},
               {"K5", "Left.u", "not chosen"}});
    std::filesystem::rename(at("Cache/K3.uxx"), at("Cache/K3-1.uxx"));
    writeFile("Music/Song.ogg", "installed before");
    fillAndSelect({0, 1, 2});
    cacheExtract(ctx, lst, false);
    ASSERT_EQ(bytes("Maps/DM-One.ut2"), "first map");
    ASSERT_EQ(bytes("Textures/Tex.utx"), "texture");

    std::vector<std::string> vAfter;
    for (int32_t i = 0; i < lst.count(); ++i) vAfter.push_back(lst.markGet(i));
    cacheListFill(ctx, lst);
    ASSERT_EQ(lst.count(), 5);
    for (int32_t i = 0; i < lst.count(); ++i) EXPECT_EQ(vAfter[static_cast<std::size_t>(i)], lst.markGet(i)) << i;
    EXPECT_NE(vAfter[0].find("The two hold the same bytes."), std::string::npos) << vAfter[0];
    EXPECT_NE(vAfter[1].find("The two differ."), std::string::npos) << vAfter[1];
    EXPECT_NE(vAfter[2].find("The two hold the same bytes."), std::string::npos) << vAfter[2];
    EXPECT_EQ(vAfter[4], "");
}

// A refill may keep the store when the index holds the text it was read from;
// a store that a removal changed is never taken for that text, even when the
// index is put back to it.
TEST_F(CacheList, AStoreChangedByARemovalIsReadAgain) {
    makeCache({{"K1", "DM-One.ut2", "one"}, {"K2", "DM-Two.ut2", "two"}});
    const std::string sIndex = bytes("Cache/Cache.ini");
    cacheListFill(ctx, lst);
    ASSERT_EQ(cacheEntryExtract(ctx, "DM-One.ut2", 0, true), CacheOutcome::Moved);
    ASSERT_EQ(cacheState(ctx).gCacheIni->sectionLen("Cache"), 1);
    writeFile("Cache/Cache.ini", sIndex);
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.items(), (std::vector<std::string>{"DM-One.ut2", "DM-Two.ut2"}));
}

}  // namespace
}  // namespace vln::test

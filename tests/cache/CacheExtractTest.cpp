#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CacheFixture.h"

namespace vln::test {
namespace {

const std::vector<CacheEntry> kFive = {
    {"K1", "DM-One.ut2", "one"}, {"K2", "Tex.utx", "two"},  {"K3", "Engine2.u", "three"},
    {"K4", "Song.ogg", "four"},  {"K5", "Snd.uax", "five"},
};

const char* kMissingQuestion =
    "The file 'Tex.utx' specified in the cache doesn't exists\r\n\r\nRemove the unreferenced entry from the "
    "cache.ini list?";

class CacheExtract : public CacheFixture {
protected:
    std::string index() const { return bytes("Cache/Cache.ini"); }
    static std::string slashed(std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    }
};

TEST(CacheExtGet, FirstDotWithinTheLastFiveCharacters) {
    const char* cases[][2] = {
        {"DM-Deck.ut2", "ut2"},
        {"Engine.u", "u"},
        {"Old.backup", "Old.backup"},
        {"file.c.d", "c.d"},
        {"Rock.UTX", "UTX"},
        {"a.b", "b"},
        {"ab.cd", "cd"},
        {"noext", "noext"},
        {"x.", ""},
        {"", ""},
        {".ogg", "ogg"},
        {"a.b.utx", "utx"},
    };
    for (const auto& c : cases) EXPECT_EQ(cacheExtGet(c[0]), c[1]) << c[0];
}

TEST_F(CacheExtract, DeleteOffCopiesAndLeavesIndexAndCacheFiles) {
    makeCache(kFive);
    const std::string before = index();
    fillAndSelect({0, 2, 4});
    cacheExtract(ctx, lst, false);

    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
    EXPECT_EQ(bytes("System/Engine2.u"), "three");
    EXPECT_EQ(bytes("Sounds/Snd.uax"), "five");
    EXPECT_FALSE(exists("Textures/Tex.utx"));
    EXPECT_EQ(index(), before);
    for (const auto& e : kFive) EXPECT_EQ(bytes("Cache/" + e.sKey + ".uxx"), e.sBytes);
    EXPECT_EQ(lst.count(), 5);
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheExtract, DeleteOnRemovesTheSelectedEntriesDespiteTheShift) {
    // Lines the store skips are dropped by the write-back.
    writeFile("Cache/Cache.ini", "; downloaded files\r\n\r\n" + indexText(kFive) + "\r\n");
    for (const auto& e : kFive) writeFile("Cache/" + e.sKey + ".uxx", e.sBytes);
    fillAndSelect({1, 3});

    cacheExtract(ctx, lst, true);

    EXPECT_EQ(bytes("Textures/Tex.utx"), "two");
    EXPECT_EQ(bytes("Music/Song.ogg"), "four");  // the Music folder is made on the way
    EXPECT_FALSE(exists("Cache/K2.uxx"));
    EXPECT_FALSE(exists("Cache/K4.uxx"));
    EXPECT_TRUE(exists("Cache/K1.uxx") && exists("Cache/K3.uxx") && exists("Cache/K5.uxx"));
    EXPECT_EQ(index(), "[Cache]\r\nK1=DM-One.ut2\r\nK3=Engine2.u\r\nK5=Snd.uax\r\n");
    EXPECT_EQ(lst.items(), (std::vector<std::string>{"DM-One.ut2", "Engine2.u", "Snd.uax"}));
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheExtract, EachRemovalWritesTheIndexAtOnce) {
    makeCache(kFive);
    cacheListFill(ctx, lst);
    // The steps of a press on rows 1 and 3: the second is entry 3 - 1 of the store.
    EXPECT_EQ(cacheEntryExtract(ctx, "Tex.utx", 1, true), kCacheMoved);
    EXPECT_EQ(index(), "[Cache]\r\nK1=DM-One.ut2\r\nK3=Engine2.u\r\nK4=Song.ogg\r\nK5=Snd.uax\r\n");
    EXPECT_EQ(cacheEntryExtract(ctx, "Song.ogg", 2, true), kCacheMoved);
    EXPECT_EQ(index(), "[Cache]\r\nK1=DM-One.ut2\r\nK3=Engine2.u\r\nK5=Snd.uax\r\n");
}

TEST_F(CacheExtract, NothingSelectedStillRereadsTheList) {
    makeCache(kFive);
    cacheListFill(ctx, lst);
    lst.select(3);
    lst.setSelected(3, false);
    writeFile("Cache/Cache.ini", indexText({kFive[0], kFive[1], kFive[2], kFive[3]}));
    cacheExtract(ctx, lst, true);
    EXPECT_EQ(lst.count(), 4);
    EXPECT_EQ(lst.currentIndex(), 3);
    EXPECT_TRUE(dialogs.msgs.empty());
    EXPECT_FALSE(exists("Maps"));
}

TEST_F(CacheExtract, MissingCacheFileAsksAndYesRemovesTheEntryWithEitherOption) {
    for (bool bDelete : {false, true}) {
        SCOPED_TRACE(bDelete ? "delete on" : "delete off");
        makeCache(kFive);
        std::filesystem::remove(at("Cache/K2.uxx"));
        dialogs = ScriptedDialogs();
        dialogs.msgAnswers = {MsgAnswer::No};
        fillAndSelect({1, 2});
        cacheExtract(ctx, lst, bDelete);

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_EQ(dialogs.msgs[0].sText, kMissingQuestion);
        EXPECT_EQ(dialogs.msgs[0].sCaption, "");
        EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::YesNo);
        EXPECT_EQ(dialogs.msgs[0].eIcon, MsgIcon::Information);
        // No keeps the entry; the next row is handled as usual.
        EXPECT_EQ(bytes("System/Engine2.u"), "three");
        const std::vector<CacheEntry> afterNo =
            bDelete ? std::vector<CacheEntry>{kFive[0], kFive[1], kFive[3], kFive[4]} : kFive;
        EXPECT_EQ(index(), indexText(afterNo));

        dialogs.msgAnswers = {MsgAnswer::Yes};
        fillAndSelect({1});
        cacheExtract(ctx, lst, bDelete);
        ASSERT_EQ(dialogs.msgs.size(), 2u);
        EXPECT_EQ(dialogs.msgs[1].sText, kMissingQuestion);
        std::vector<CacheEntry> afterYes = afterNo;
        afterYes.erase(afterYes.begin() + 1);
        EXPECT_EQ(index(), indexText(afterYes));
        EXPECT_EQ(lst.count(), static_cast<int>(afterYes.size()));
    }
}

TEST_F(CacheExtract, NoDestinationsWarnsOncePerSelectedRow) {
    makeCache(kFive);
    CCfgIO bare;
    bare.valueSet("VLN.Paths", "UPath", cfg.valueGet("VLN.Paths", "UPath"));
    AppContext other{bare, platform, dialogs, nullptr, nullptr};
    cacheListFill(other, lst);
    for (int r : {0, 2, 3}) lst.setSelected(r, true);
    cacheExtract(other, lst, true);

    ASSERT_EQ(dialogs.msgs.size(), 3u);
    for (const auto& m : dialogs.msgs) {
        EXPECT_EQ(m.sText,
                  "No Cache destinations folders defined in VLN.ini\r\nPlease add definitions under "
                  "[VLN.Cache.Extensions] or reset the cfg file.\r\n");
        EXPECT_EQ(m.eButtons, MsgButtons::Ok);
        EXPECT_EQ(m.eIcon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(index(), indexText(kFive));
    EXPECT_FALSE(exists("Maps") || exists("System") || exists("DM-One.ut2"));
}

TEST_F(CacheExtract, DestinationFollowsTheCaseSensitiveExtensionTable) {
    const std::vector<CacheEntry> entries = {
        {"A", "DM-Deck.ut2", "a"}, {"B", "Engine.u", "b"}, {"C", "Old.backup", "c"},
        {"D", "file.c.d", "d"},    {"E", "Rock.UTX", "e"}, {"F", "Rock.utx", "f"},
    };
    makeCache(entries);
    fillAndSelect({0, 1, 2, 3, 4, 5});
    cacheExtract(ctx, lst, false);
    const char* where[][2] = {{"Maps/DM-Deck.ut2", "a"}, {"System/Engine.u", "b"}, {"Old.backup", "c"},
                              {"file.c.d", "d"},         {"Rock.UTX", "e"},        {"Textures/Rock.utx", "f"}};
    for (const auto& w : where) EXPECT_EQ(bytes(w[0]), w[1]) << w[0];
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheExtract, ExistingDestinationIsReplacedWithoutAQuestion) {
    makeCache(kFive);
    writeFile("Maps/DM-One.ut2", "an older and longer version");
    fillAndSelect({0});
    cacheExtract(ctx, lst, false);
    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
    EXPECT_EQ(TempDir::names(at("Maps")), std::set<std::string>{"DM-One.ut2"});  // no temporary file stays
    EXPECT_TRUE(dialogs.msgs.empty());
}

// The game and Wine spell folders and files in any case; a second file that
// differs only in case would be a different file on Linux.
TEST_F(CacheExtract, NamesMatchWhatIsOnDiskWithoutRegardToCase) {
    writeFile("Cache/cache.ini", indexText({{"K1", "DM-One.ut2", ""}, {"K2", "Tex.utx", ""}}));
    writeFile("Cache/k1.UXX", "one");
    writeFile("Cache/K2.uxx", "two");
    writeFile("maps/dm-one.ut2", "old");
    fillAndSelect({0, 1});
    cacheExtract(ctx, lst, true);

    std::vector<std::string> files;
    for (const auto& f : std::filesystem::recursive_directory_iterator(game)) {
        if (f.is_regular_file()) files.push_back(f.path().lexically_relative(game).generic_string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Cache/cache.ini", "Textures/Tex.utx", "maps/dm-one.ut2"}));
    EXPECT_EQ(bytes("maps/dm-one.ut2"), "one");
    EXPECT_EQ(bytes("Cache/cache.ini"), "[Cache]\r\n");
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheExtract, PatchedCacheFileWithMinusOneSuffix) {
    for (bool bDelete : {false, true}) {
        SCOPED_TRACE(bDelete ? "delete on" : "delete off");
        std::filesystem::remove_all(at("Maps"));
        makeCache(kFive);
        std::filesystem::rename(at("Cache/K1.uxx"), at("Cache/K1-1.uxx"));
        fillAndSelect({0});
        cacheExtract(ctx, lst, bDelete);
        EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
        EXPECT_EQ(exists("Cache/K1-1.uxx"), !bDelete);
        EXPECT_EQ(index(), bDelete ? indexText({kFive[1], kFive[2], kFive[3], kFive[4]}) : indexText(kFive));
        EXPECT_TRUE(dialogs.msgs.empty());
        std::filesystem::remove(at("Cache/K1-1.uxx"));
    }
}

// Rows that must fail, each beside good rows that must still be handled.
TEST_F(CacheExtract, FailuresLeaveEverythingElseAndAreListedInOneMessage) {
    struct Case {
        const char* szWhat;
        CacheEntry entry;
        const char* szReason;
    };
    const Case cases[] = {
        {"folder in place of the destination", {"KD", "Blocked.ut2", "x"}, "not copied: '"},
        {"parent path in the name", {"KP", "..\\..\\evil.u", "x"}, "refused: the name is not a plain file name"},
        {"forward parent path", {"KQ", "../../evil.u", "x"}, "refused: the name is not a plain file name"},
        {"absolute name", {"KA", "/tmp/vln-evil.u", "x"}, "refused: the name is not a plain file name"},
        {"drive in the name", {"KC", "C:evil.u", "x"}, "refused: the name is not a plain file name"},
        {"dots alone", {"KT", "..", "x"}, "refused: the name is not a plain file name"},
        {"separator in the key",
         {"..\\..\\evil", "Fine.u", "x"},
         "refused: its cache key '..\\..\\evil' is not a plain file name"},
        {"slash in the key",
         {"../../evil", "Fine.u", "x"},
         "refused: its cache key '../../evil' is not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove_all(game);
        std::filesystem::create_directories(game / "Cache");
        std::vector<CacheEntry> entries = {kFive[0], c.entry, kFive[2]};
        // A key with a separator gets its file where that key points, so a read
        // outside the cache would find something to copy.
        writeFile("Cache/Cache.ini", indexText(entries));
        for (const auto& e : entries) writeFile(slashed("Cache/" + e.sKey + ".uxx"), e.sBytes);
        std::filesystem::create_directories(at("Maps/Blocked.ut2"));
        dialogs = ScriptedDialogs();
        fillAndSelect({0, 1, 2});

        cacheExtract(ctx, lst, true);

        // The good rows were moved; the failed one keeps its entry and cache file.
        EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
        EXPECT_EQ(bytes("System/Engine2.u"), "three");
        EXPECT_EQ(index(), indexText({c.entry}));
        EXPECT_EQ(bytes(slashed("Cache/" + c.entry.sKey + ".uxx")), "x");
        EXPECT_FALSE(std::filesystem::exists("/tmp/vln-evil.u"));
        // Nothing was written anywhere but the two good destinations.
        std::vector<std::string> written;
        for (const auto& f : std::filesystem::recursive_directory_iterator(tmp.path())) {
            if (!f.is_regular_file() || f.path().extension() == ".uxx" || f.path().filename() == "Cache.ini") continue;
            written.push_back(f.path().lexically_relative(game).generic_string());
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{"Maps/DM-One.ut2", "System/Engine2.u"}));
        EXPECT_TRUE(std::filesystem::is_directory(at("Maps/Blocked.ut2")));
        EXPECT_FALSE(exists("Maps/Blocked.ut2.vln-part"));

        ASSERT_EQ(dialogs.msgs.size(), 1u);
        const MsgCall& m = dialogs.msgs[0];
        EXPECT_EQ(m.eIcon, MsgIcon::Exclamation);
        EXPECT_EQ(m.eButtons, MsgButtons::Ok);
        EXPECT_EQ(m.sText.rfind("These cached files were not extracted as asked:\r\n\r\n'" + c.entry.sName + "': ", 0),
                  0u)
            << m.sText;
        EXPECT_NE(m.sText.find(c.szReason), std::string::npos) << m.sText;
    }
}

TEST_F(CacheExtract, SeveralFailuresShareOneMessage) {
    const std::vector<CacheEntry> entries = {{"A", "..\\x.u", "a"}, kFive[0], {"B", "Blocked.ut2", "b"}};
    makeCache(entries);
    std::filesystem::create_directories(at("Maps/Blocked.ut2"));
    fillAndSelect({0, 1, 2});
    cacheExtract(ctx, lst, false);
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const std::string& s = dialogs.msgs[0].sText;
    EXPECT_NE(s.find("\r\n'..\\x.u': refused"), std::string::npos) << s;
    EXPECT_NE(s.find("\r\n'Blocked.ut2': not copied: "), std::string::npos) << s;
    EXPECT_EQ(s.find("DM-One.ut2"), std::string::npos) << s;
    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
}

TEST_F(CacheExtract, IndexThatCannotBeWrittenIsReported) {
    makeCache(kFive);
    fillAndSelect({0});
    // A folder standing where the index is makes its write-back fail.
    std::filesystem::remove(at("Cache/Cache.ini"));
    std::filesystem::create_directories(at("Cache/Cache.ini"));
    cacheExtract(ctx, lst, true);

    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_EQ(dialogs.msgs[0].sText.rfind("The cache index '", 0), 0u) << dialogs.msgs[0].sText;
    EXPECT_NE(dialogs.msgs[0].sText.find("' could not be written."), std::string::npos);
    EXPECT_EQ(lst.count(), 0);  // the list shows the index as it is on disk
}

// A conversion entry may send files into the cache folder: no extraction
// writes there, neither over the index nor over a cache file (its own or
// another's), in any spelling of the folder.
TEST_F(CacheExtract, DestinationsInsideTheCacheFolderAreRefused) {
    struct Case {
        const char* szExt;
        const char* szFolder;
        CacheEntry entry;
    } cases[] = {
        {"ini", "Cache\\", {"K", "Cache.ini", "not an index"}},
        {"uxx", "Cache\\", {"K", "K.uxx", "keep me"}},  // its own cache file
        {"uxx", "Cache\\", {"K", "K0.uxx", "not K0"}},  // another entry's
        {"uxx", "cache\\", {"K", "K0.uxx", "not K0"}},
        {"ut2", "Cache\\Maps\\", {"K", "DM-X.ut2", "x"}},
        {"ut2", "Maps\\..\\Cache\\", {"K", "K0.uxx.ut2", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szExt) + "=" + c.szFolder + " " + c.entry.sName);
        std::filesystem::remove_all(game);
        cfg.valueSet("VLN.Cache.Extensions", c.szExt, c.szFolder);
        const CacheEntry other{"K0", "Other.u", "zero"};
        makeCache({other, c.entry});
        const std::string sIndex = index();
        dialogs = ScriptedDialogs();
        fillAndSelect({1});
        cacheExtract(ctx, lst, true);

        EXPECT_EQ(index(), sIndex);
        EXPECT_EQ(bytes("Cache/K.uxx"), c.entry.sBytes);
        EXPECT_EQ(bytes("Cache/K0.uxx"), "zero");
        EXPECT_FALSE(exists("Cache/Maps"));
        ASSERT_EQ(dialogs.msgs.size(), 1u);
        const std::string& s = dialogs.msgs[0].sText;
        EXPECT_NE(s.find("'" + c.entry.sName + "': refused: its destination folder '"), std::string::npos) << s;
        EXPECT_NE(s.find("lies inside the cache folder"), std::string::npos) << s;
        EXPECT_NE(s.find(std::string("must send .") + c.szExt + " files elsewhere"), std::string::npos) << s;
        cfg.valueDel("VLN.Cache.Extensions", c.szExt);
    }
    // A folder beside the cache that only passes through it by name is fine.
    cfg.valueSet("VLN.Cache.Extensions", "ut2", "Cache\\..\\Maps\\");
    makeCache({{"K", "DM-Y.ut2", "y"}});
    dialogs = ScriptedDialogs();
    fillAndSelect({0});
    cacheExtract(ctx, lst, true);
    EXPECT_EQ(bytes("Maps/DM-Y.ut2"), "y");
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CacheExtract, ManyRowsShowProgressAndCancelStopsBetweenEntries) {
    std::vector<CacheEntry> entries;
    for (int i = 0; i < 12; ++i) {
        entries.push_back({std::string("K") + std::to_string(i), std::string("F") + std::to_string(i) + ".u", "b"});
    }
    makeCache(entries);
    std::vector<int> all;
    for (int i = 0; i < 12; ++i) all.push_back(i);
    fillAndSelect(all);
    dialogs.iCancelAfterSteps = 3;  // the fourth step answers Cancel
    cacheExtract(ctx, lst, true);

    EXPECT_TRUE(dialogs.bProgressEnded);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(exists(std::string("System/F") + std::to_string(i) + ".u"), i < 3) << i;
    EXPECT_EQ(index(), indexText(std::vector<CacheEntry>(entries.begin() + 3, entries.end())));
    EXPECT_EQ(lst.count(), 9);
}

// Without the delete option the cache files are opened while the run weighs
// them, up to a bound, and copied later: each entry must still get its own
// file when a missing file's entry is dropped on the way (the later entries
// move up in the index), both among the files opened ahead and beyond them.
TEST_F(CacheExtract, DeleteOffGivesEachEntryItsOwnFileWhenEntriesMoveUp) {
    constexpr int kEntries = 600;  // more than are opened ahead
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on some "literal" + std::string.
    const auto numbered = [](const char* szBefore, int i, const char* szAfter) {
        std::string s(szBefore);
        s += std::to_string(i);
        s += szAfter;
        return s;
    };
    std::vector<CacheEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        entries.push_back({numbered("K", i, ""), numbered("F", i, ".u"), numbered("bytes ", i, "")});
    }
    makeCache(entries);
    const std::vector<int> vMissing = {3, 550};
    for (int i : vMissing) std::filesystem::remove(at(numbered("Cache/K", i, ".uxx")));
    std::vector<int> all;
    for (int i = 0; i < kEntries; ++i) all.push_back(i);
    fillAndSelect(all);
    dialogs.msgAnswers = {MsgAnswer::Yes, MsgAnswer::Yes};
    cacheExtract(ctx, lst, false);

    EXPECT_EQ(dialogs.msgs.size(), vMissing.size());
    std::vector<CacheEntry> kept;
    for (int i = 0; i < kEntries; ++i) {
        const std::string sFile = numbered("System/F", i, ".u");
        if (std::count(vMissing.begin(), vMissing.end(), i) != 0) {
            EXPECT_FALSE(exists(sFile)) << i;
            continue;
        }
        kept.push_back(entries[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(exists(sFile)) << i;
        EXPECT_EQ(bytes(sFile), entries[static_cast<std::size_t>(i)].sBytes) << i;
    }
    EXPECT_EQ(index(), indexText(kept));
    EXPECT_EQ(lst.count(), kEntries - static_cast<int>(vMissing.size()));
}

TEST_F(CacheExtract, FewSmallFilesShowNoProgress) {
    makeCache(kFive);
    fillAndSelect({0, 1});
    cacheExtract(ctx, lst, false);
    EXPECT_EQ(dialogs.iProgressSteps, 0);
    EXPECT_FALSE(dialogs.bProgressEnded);
}

// Removing an entry touches no file, so an entry whose cache file is missing
// can be removed whatever its name holds.
TEST_F(CacheExtract, MissingCacheFileIsAskedAboutWhateverTheName) {
    using namespace std::string_literals;
    const std::vector<std::string> names = {"", "..\\x.u", "../x.u", "C:x.u", "/abs.u", "..", "a\0.u"s, "tab\t.u"};
    std::string sIndex = "[Cache]\r\nK0=Good.u\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        sIndex += 'M';
        sIndex += std::to_string(i) + "=" + names[i] + "\r\n";
    }
    writeFile("Cache/Cache.ini", sIndex);
    writeFile("Cache/K0.uxx", "good");
    std::vector<int> all;
    for (int r = 0; r <= static_cast<int>(names.size()); ++r) all.push_back(r);
    fillAndSelect(all);
    cacheExtract(ctx, lst, false);  // unscripted questions answer Yes

    ASSERT_EQ(dialogs.msgs.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(dialogs.msgs[i].sText, "The file '" + names[i] +
                                             "' specified in the cache doesn't exists\r\n\r\nRemove the "
                                             "unreferenced entry from the cache.ini list?");
    }
    EXPECT_EQ(index(), "[Cache]\r\nK0=Good.u\r\n");
    EXPECT_EQ(bytes("System/Good.u"), "good");
}

// A NUL in a name or key would cut the path where it reaches the system: the
// name "User.ini<NUL>.u" goes to System by its ".u" and writes System/User.ini.
TEST_F(CacheExtract, NulAndControlBytesInNamesAndKeysAreRefused) {
    using namespace std::string_literals;
    writeFile("System/User.ini", "[Player]\r\nName=Me\r\n");
    writeFile("System/ut2003-bin",
              "\x7f"
              "ELF native program");
    std::filesystem::permissions(at("System/ut2003-bin"),
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    const auto perms = std::filesystem::status(at("System/ut2003-bin")).permissions();
    writeFile("Cache/Cache.ini",
              "[Cache]\r\nAAAA0000=User.ini\0.u\r\nBBBB0000=ut2003-bin\0.u\r\nK9\0zz=Fine.u\r\n"
              "CCCC0000=Bell\a.u\r\nK1=DM-One.ut2\r\n"s);
    for (const char* k : {"AAAA0000", "BBBB0000", "K9", "CCCC0000", "K1"})
        writeFile("Cache/" + std::string(k) + ".uxx", k);
    fillAndSelect({0, 1, 2, 3, 4});
    cacheExtract(ctx, lst, true);

    EXPECT_EQ(bytes("System/User.ini"), "[Player]\r\nName=Me\r\n");
    EXPECT_EQ(bytes("System/ut2003-bin"),
              "\x7f"
              "ELF native program");
    EXPECT_EQ(std::filesystem::status(at("System/ut2003-bin")).permissions(), perms);
    for (const char* k : {"AAAA0000", "BBBB0000", "K9", "CCCC0000"})
        EXPECT_EQ(bytes("Cache/" + std::string(k) + ".uxx"), k);
    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "K1");
    EXPECT_EQ(index(),
              "[Cache]\r\nAAAA0000=User.ini\0.u\r\nBBBB0000=ut2003-bin\0.u\r\nK9\0zz=Fine.u\r\n"
              "CCCC0000=Bell\a.u\r\n"s);
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_EQ(dialogs.msgs[0].sText,
              "These cached files were not extracted as asked:\r\n"
              "\r\n'User.ini\\x00.u': refused: the name is not a plain file name"
              "\r\n'ut2003-bin\\x00.u': refused: the name is not a plain file name"
              "\r\n'Fine.u': refused: its cache key 'K9\\x00zz' is not a plain file name"
              "\r\n'Bell\\x07.u': refused: the name is not a plain file name\r\n");
}

// Two versions of one package: the first selected is extracted, the others
// keep their cache files and entries, with either option.
TEST_F(CacheExtract, SecondEntryOfOneRealNameIsSkipped) {
    for (bool bDelete : {false, true}) {
        SCOPED_TRACE(bDelete ? "delete on" : "delete off");
        std::filesystem::remove_all(at("Maps"));
        const std::vector<CacheEntry> entries = {
            {"K1", "m.ut2", "first"}, {"K2", "m.ut2", "second"}, {"K3", "M.ut2", "third"}, {"K4", "n.ut2", "n"}};
        makeCache(entries);
        dialogs = ScriptedDialogs();
        fillAndSelect({0, 1, 2, 3});
        cacheExtract(ctx, lst, bDelete);

        EXPECT_EQ(bytes("Maps/m.ut2"), "first");
        EXPECT_EQ(bytes("Maps/n.ut2"), "n");
        EXPECT_FALSE(exists("Maps/M.ut2") && !std::filesystem::equivalent(at("Maps/M.ut2"), at("Maps/m.ut2")));
        EXPECT_EQ(bytes("Cache/K2.uxx"), "second");
        EXPECT_EQ(bytes("Cache/K3.uxx"), "third");
        EXPECT_EQ(exists("Cache/K1.uxx"), !bDelete);
        EXPECT_EQ(index(), bDelete ? indexText({entries[1], entries[2]}) : indexText(entries));
        ASSERT_EQ(dialogs.msgs.size(), 1u);
        const std::string& s = dialogs.msgs[0].sText;
        EXPECT_NE(s.find("\r\n'm.ut2': skipped: "), std::string::npos) << s;
        EXPECT_NE(s.find("\r\n'M.ut2': skipped: "), std::string::npos) << s;
        EXPECT_NE(s.find("this one keeps its cache file and its entry"), std::string::npos) << s;
        EXPECT_EQ(s.find("n.ut2"), std::string::npos) << s;
    }
}

// Names that Windows reads as another file's: a period or blank at the end
// is dropped there, so such names are refused on every system; letter case
// beyond ASCII is folded by Windows, so the second entry that reaches the
// first one's file keeps its cache file. No entry's bytes are lost: each is
// in its cache file or at its destination.
TEST_F(CacheExtract, NamesThatWindowsReadsAsOneFileLoseNoFile) {
    const std::vector<CacheEntry> entries = {
        {"K1", "Anim.ukx", "a1"},      {"K2", "Anim.ukx.", "a2"},     {"K3", "Anim.ukx ", "a3"},
        {"K4", "Anim.ukx. .", "a4"},   {"K5", "\xC4rger.utx", "b1"},  {"K6", "\xE4rger.utx", "b2"},
        {"K7", "\xC9t\xE9.utx", "c1"}, {"K8", "\xE9T\xC9.utx", "c2"},
    };
    makeCache(entries);
    fillAndSelect({0, 1, 2, 3, 4, 5, 6, 7});
    cacheExtract(ctx, lst, true);

    EXPECT_EQ(bytes("Anim.ukx"), "a1");
    const std::string sIndex = index();
    for (const CacheEntry& e : entries) {
        SCOPED_TRACE(e.sKey);
        const std::string sCache = "Cache/" + e.sKey + ".uxx";
        const bool bKept = sIndex.find(e.sKey + "=" + e.sName + "\r\n") != std::string::npos;
        EXPECT_EQ(bKept, exists(sCache));
        if (bKept) {
            EXPECT_EQ(bytes(sCache), e.sBytes);
        } else {
            const std::string sFolder = cacheExtGet(e.sName) == "utx" ? "Textures" : "";
            EXPECT_EQ(TempDir::read(game / sFolder / fsPathAsIs(e.sName)), e.sBytes);
        }
    }
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const std::string& s = dialogs.msgs[0].sText;
    for (const char* szName : {"Anim.ukx.", "Anim.ukx ", "Anim.ukx. ."}) {
        EXPECT_NE(s.find(std::string("\r\n'") + szName +
                         "': refused: the name cannot be used, because Windows drops a period or blank at the end"),
                  std::string::npos)
            << s;
    }
    EXPECT_EQ(s.find("'Anim.ukx':"), std::string::npos) << s;
}

// Names that Windows takes for devices never reach the system, as names or
// as keys; names that only look like them are files like any other.
TEST_F(CacheExtract, DeviceNamesAreRefused) {
    const std::vector<CacheEntry> refused = {
        {"K1", "LPT1.ut2", "1"}, {"K2", "prn.uax", "2"},    {"K3", "Con", "3"},       {"K4", "aux.x.u", "4"},
        {"K5", "nul .u", "5"},   {"K6", "com9.ogg", "6"},   {"K7", "CONOUT$.u", "7"}, {"K8", "conin$", "8"},
        {"CON", "Fine1.u", "9"}, {"lpt2", "Fine2.u", "10"},
    };
    const std::vector<CacheEntry> fine = {
        {"F1", "COM10.u", "a"}, {"F2", "LPT.u", "b"},   {"F3", "CONSOLE.u", "c"},
        {"F4", "NULL.u", "d"},  {"F5", "Con-X.u", "e"}, {"F6", "xcon.u", "f"},
    };
    std::vector<CacheEntry> entries = refused;
    entries.insert(entries.end(), fine.begin(), fine.end());
    // A key that is a device name has its cache file in the "-1" form, which
    // the extraction would take if it looked for it at all.
    auto cacheFile = [](const CacheEntry& e) { return "Cache/" + e.sKey + (e.sKey[0] == 'K' ? ".uxx" : "-1.uxx"); };
    writeFile("Cache/Cache.ini", indexText(entries));
    for (const CacheEntry& e : entries) writeFile(cacheFile(e), e.sBytes);
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) all.push_back(i);
    fillAndSelect(all);
    cacheExtract(ctx, lst, true);

    for (const CacheEntry& e : fine) EXPECT_EQ(bytes("System/" + e.sName), e.sBytes) << e.sName;
    EXPECT_EQ(index(), indexText(refused));
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const std::string& s = dialogs.msgs[0].sText;
    for (const CacheEntry& e : refused) {
        const bool bKey = e.sKey[0] != 'K';
        const std::string sWhy = bKey ? "refused: its cache key '" + e.sKey + "' cannot name a file, because "
                                      : std::string("refused: the name cannot be used, because ");
        EXPECT_NE(s.find("\r\n'" + e.sName + "': " + sWhy + "Windows reserves it for a device (CON, PRN, AUX, NUL, "),
                  std::string::npos)
            << e.sName << "\n"
            << s;
        EXPECT_EQ(bytes(cacheFile(e)), e.sBytes);
    }
    for (const CacheEntry& e : fine) EXPECT_EQ(s.find(e.sName), std::string::npos) << s;
}

// A cache file that is there but cannot be opened is not missing: the
// extraction says why and keeps its entry, without the question.
TEST_F(CacheExtract, CacheFileThatCannotBeOpenedKeepsItsEntry) {
    for (bool bDelete : {false, true}) {
        SCOPED_TRACE(bDelete ? "delete on" : "delete off");
        std::filesystem::remove_all(game);
        makeCache(kFive);
        std::filesystem::remove(at("Cache/K2.uxx"));
        std::filesystem::create_directories(at("Cache/K2.uxx"));
        dialogs = ScriptedDialogs();
        dialogs.msgAnswers = {MsgAnswer::Yes};
        fillAndSelect({0, 1, 2});
        cacheExtract(ctx, lst, bDelete);

        EXPECT_EQ(index(), bDelete ? indexText({kFive[1], kFive[3], kFive[4]}) : indexText(kFive));
        EXPECT_TRUE(std::filesystem::is_directory(at("Cache/K2.uxx")));
        EXPECT_FALSE(exists("Textures/Tex.utx"));
        EXPECT_EQ(bytes("System/Engine2.u"), "three");
        ASSERT_EQ(dialogs.msgs.size(), 1u);
        const std::string& s = dialogs.msgs[0].sText;
        EXPECT_EQ(dialogs.msgs[0].eButtons, MsgButtons::Ok);
        EXPECT_NE(s.find("\r\n'Tex.utx': not copied: the cache file '"), std::string::npos) << s;
        EXPECT_NE(s.find("K2.uxx' cannot be read ("), std::string::npos) << s;
        EXPECT_NE(s.find("); it keeps its entry"), std::string::npos) << s;
    }
}

// A name of legal length keeps its temporary names within the system's limit
// too: the copy that replaces an earlier one works as the first did.
TEST_F(CacheExtract, ALongNameIsExtractedAgainAndAgain) {
    const std::string sLong = std::string(236, 'L') + ".ut2";  // 240 characters
    makeCache({{"K1", sLong, "v1"}});
    for (const char* szBytes : {"v1", "v2", "v3"}) {
        SCOPED_TRACE(szBytes);
        writeFile("Cache/K1.uxx", szBytes);
        fillAndSelect({0});
        cacheExtract(ctx, lst, false);
        EXPECT_EQ(bytes("Maps/" + sLong), szBytes);
        EXPECT_TRUE(dialogs.msgs.empty()) << dialogs.msgs[0].sText;
        dialogs.msgs.clear();
    }
    EXPECT_EQ(TempDir::names(at("Maps")), std::set<std::string>{sLong});
}

// Temporary files that a copy cut off left behind are removed when their
// folder is next written, and only those: names of exactly the form the copy
// gives them, of a process that is gone. Other names that end alike are the
// player's.
TEST_F(CacheExtract, LeftoversOfCutOffCopiesAreRemovedFromWrittenFolders) {
    makeCache(kFive);
    const char* gone[] = {"Maps/X.ut2.4000000000-1f.vln-part", "Maps/DM-One.ut2.4194305-0123456789abcdef.vln-part",
                          "Maps/a.4194305-0.vln-part"};
    const char* kept[] = {"Maps/notes.vln-part.txt",
                          "Maps/vln-part",
                          "Textures/Tex.utx.vln-part",
                          "Maps/X.ut2.4000000000-1f.vln-part.bak",
                          "Maps/MyNotes.vln-part",
                          "Maps/DM-One.ut2.vln-part",
                          "Maps/X.ut2.04194305-1f.vln-part",                // a leading zero
                          "Maps/X.ut2.4194305-1F.vln-part",                 // upper-case hex
                          "Maps/X.ut2.4194305-.vln-part",                   // no hex digits
                          "Maps/X.ut2.4194305-0123456789abcdef0.vln-part",  // 17 of them
                          "Maps/X.ut2.-1f.vln-part",                        // no process id
                          "Maps/X.ut2.41943x5-1f.vln-part",
                          "Maps/.4194305-1f.vln-part"};  // no name before it
    for (const char* f : gone) writeFile(f, "partial");
    for (const char* f : kept) writeFile(f, "keep");
    std::filesystem::create_directories(at("Maps/Folder.vln-part"));
    fillAndSelect({0});
    cacheExtract(ctx, lst, false);

    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
    for (const char* f : gone) EXPECT_FALSE(exists(f)) << f;
    for (const char* f : kept) EXPECT_EQ(bytes(f), "keep") << f;
    EXPECT_TRUE(std::filesystem::is_directory(at("Maps/Folder.vln-part")));
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln::test

// Packages that a demo needs and that are installed in a version that does
// not serve it: their lines follow the missing ones, as warnings, and the
// version the cache holds can be put in place.
#include <filesystem>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "DemoWriter.h"
#include "MDemo.h"
#include "PackageWriter.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::headerOfGuid;
using demowriter::Package;
using demowriter::packageFileBytes;
using Items = std::vector<std::string>;

constexpr const char* kGuidCore = "C0000000000000000000000000000001";
constexpr const char* kGuidMap = "A0000000000000000000000000000002";
constexpr const char* kGuidMapOld = "B0000000000000000000000000000003";
constexpr const char* kGuidTex = "D0000000000000000000000000000004";
constexpr const char* kGuidSong = "E0000000000000000000000000000005";
constexpr const char* kGuidJunk = "F0000000000000000000000000000006";
constexpr const char* kGuidAbsent = "F0000000000000000000000000000007";

std::string package(const char* szGuid, std::int32_t iGenerations, std::size_t iBody = 64) {
    return packageFileBytes(headerOfGuid(szGuid, iGenerations), iBody);
}

// A demo that needs:
// - Core, installed in its version with more generations than needed;
// - DM-Foo, installed in another version, while the cache holds the one needed;
// - Tex, installed as an older save of its version, the cache without it;
// - Song, installed as a file without a version (music);
// - Junk, installed as a file that is not a package;
// - Absent, installed nowhere.
class DemoVersions : public DemoTest {
protected:
    DemoVersions() {
        useRealLibrary();
        const char* table[][2] = {{"u", "System\\"}, {"ut2", "Maps\\"}, {"utx", "Textures\\"}, {"ogg", "Music\\"}};
        for (const auto& row : table) cfg.valueSet("VLN.Cache.Extensions", row[0], row[1]);

        game.write("System/Core.u", package(kGuidCore, 5));
        game.write("Maps/DM-Foo.ut2", sInstalledMap);
        game.write("Textures/Tex.utx", package(kGuidTex, 2));
        game.write("Sounds/Song.ogg", "OggS music");
        game.write("System/Junk.u", "not a package at all, but long enough to hold a header's bytes....");
        game.write("Cache/Cache.ini", std::string("[Cache]\r\n") + kGuidMap + "=DM-Foo.ut2\r\n");
        game.write(std::string("Cache/") + kGuidMap + ".uxx", sCachedMap);
        const std::vector<Package> vPacks = {
            {kGuidCore, "Core", 1, 4096, 3, "Core.u"}, {kGuidMap, "DM-Foo", 1, 1024, 1, "DM-Foo.ut2"},
            {kGuidTex, "Tex", 1, 2048, 4, "Tex.utx"},  {kGuidSong, "Song", 1, 3072, 1, "Song.ogg"},
            {kGuidJunk, "Junk", 1, 1024, 1, "Junk.u"}, {kGuidAbsent, "Absent", 1, 5120, 1, "Absent.u"},
        };
        EXPECT_TRUE(demowriter::writeDemo((system() / "duel.dem").string(), vPacks, "DM-Foo"));
    }

    std::string index() const { return TempDir::read(game.path() / "Cache" / "Cache.ini"); }
    std::string file(const std::string& sRel) const { return TempDir::read(game.path() / sRel); }

    const std::string sInstalledMap = package(kGuidMapOld, 1, 80);
    const std::string sCachedMap = package(kGuidMap, 1, 120);
    const std::string sMapShown = std::string("Maps") + "\\" + "DM-Foo.ut2";
};

TEST_F(DemoVersions, OtherVersionsFollowTheMissingPackagesAsWarnings) {
    packsFill(ctx, lstPacks, demo("duel"));

    EXPECT_EQ(lstPacks.items(), (Items{"Absent (5 Kb)", "DM-Foo (mismatch)", "Tex (mismatch)"}));
    EXPECT_EQ(lstPacks.markGet(0), "");
    EXPECT_EQ(lstPacks.markStyle(1), MarkStyle::Warning);
    EXPECT_EQ(lstPacks.markStyle(2), MarkStyle::Warning);
    EXPECT_EQ(lstPacks.markGet(1), "Installed: another version of this package (GUID " + std::string(kGuidMapOld) +
                                       ") as " + sMapShown + ".\r\nThis demo needs GUID " + kGuidMap +
                                       ".\r\nThe game finds the installed file before it looks in its cache.\r\n"
                                       "The download cache holds the version this demo needs (as DM-Foo.ut2). "
                                       "Right-click and choose \"Use the cached version\" to put it in place; the "
                                       "installed version is kept in the cache.");
    EXPECT_EQ(lstPacks.markGet(2), "Installed: an older save of this package (GUID " + std::string(kGuidTex) +
                                       ", 2 generations) as Textures\\Tex.utx.\r\nThis demo needs GUID " + kGuidTex +
                                       " with at least 4 generations.\r\nThe game finds the installed file before "
                                       "it looks in its cache.\r\nThe download cache does not hold the version this "
                                       "demo needs.");
    EXPECT_TRUE(dialogs.msgs.empty());

    // Only the line whose needed version the cache holds offers it.
    struct Case {
        int32_t iChosen;
        bool bOffered;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        lstPacks.select(c.iChosen);
        EXPECT_EQ(packsVersionOffered(ctx, lstPacks), c.bOffered) << c.iChosen;
    }
}

// An older save of the needed GUID, while the cache holds a later save: the
// later one takes its place, and the tip does not promise to keep the older.
TEST_F(DemoVersions, ALaterSaveInTheCacheReplacesAnOlderOne) {
    const std::string sLater = package(kGuidTex, 4, 90);
    game.write("Cache/Cache.ini", std::string("[Cache]\r\n") + kGuidTex + "=Tex.utx\r\n");
    game.write(std::string("Cache/") + kGuidTex + ".uxx", sLater);
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(2);
    ASSERT_TRUE(packsVersionOffered(ctx, lstPacks));
    const std::string sTip = lstPacks.markGet(2);
    EXPECT_EQ(sTip.substr(sTip.rfind("\r\n") + 2),
              "The download cache holds the version this demo needs (as "
              "Tex.utx). Right-click and choose \"Use the cached version\" "
              "to put it in place.");
    dialogs.msgAnswers.push_back(MsgAnswer::Yes);
    packsVersionUse(ctx, lstPacks);
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find("an older save of the same package"), std::string::npos)
        << dialogs.msgs[0].sText;
    EXPECT_EQ(file("Textures/Tex.utx"), sLater);
    EXPECT_EQ(index(), std::string("[Cache]\r\n") + kGuidTex + "=Tex.utx\r\n");
    EXPECT_EQ(lstPacks.items(), (Items{"Absent (5 Kb)", "DM-Foo (mismatch)"}));
}

// A cache file whose own header does not serve the demo is no offer.
TEST_F(DemoVersions, ACacheFileOfAnotherVersionIsNoOffer) {
    game.write(std::string("Cache/") + kGuidMap + ".uxx", "junk in the cache");
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(1);
    EXPECT_FALSE(packsVersionOffered(ctx, lstPacks));
    EXPECT_NE(lstPacks.markGet(1).find("does not hold the version"), std::string::npos) << lstPacks.markGet(1);
}

// The question comes first, No its default; Yes moves the installed version
// into the cache with its entry and puts the cached one in its place.
TEST_F(DemoVersions, TheCachedVersionIsPutInPlaceOnlyAfterYes) {
    const std::string sIndexBefore = index();
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(1);

    packsVersionUse(ctx, lstPacks);  // unscripted: the default, No
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    const MsgCall& ask = dialogs.msgs[0];
    EXPECT_EQ(ask.eButtons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ask.sCaption, "Use the cached version");
    EXPECT_EQ(ask.sText, "Put the version that this demo needs in place of the installed '" + sMapShown +
                             "'?\r\n\r\nInstalled: GUID " + kGuidMapOld + "\r\nThis demo needs: GUID " + kGuidMap +
                             ", which the download cache holds\r\n\r\nThe installed version is moved into the "
                             "download cache under its own GUID, with its entry; the cache keeps the other version "
                             "too. Nothing is deleted.");
    EXPECT_EQ(file("Maps/DM-Foo.ut2"), sInstalledMap);
    EXPECT_EQ(index(), sIndexBefore);

    dialogs.msgAnswers.push_back(MsgAnswer::Yes);
    packsVersionUse(ctx, lstPacks);
    EXPECT_EQ(dialogs.msgs.size(), 2u) << "no message after the question";
    EXPECT_EQ(file("Maps/DM-Foo.ut2"), sCachedMap);
    EXPECT_EQ(file(std::string("Cache/") + kGuidMap + ".uxx"), sCachedMap);
    EXPECT_EQ(file(std::string("Cache/") + kGuidMapOld + ".uxx"), sInstalledMap);
    EXPECT_EQ(index(), sIndexBefore + kGuidMapOld + "=DM-Foo.ut2\r\n");
    // The line is gone; the position stays.
    EXPECT_EQ(lstPacks.items(), (Items{"Absent (5 Kb)", "Tex (mismatch)"}));
    EXPECT_EQ(lstPacks.currentIndex(), 1);

    // The Tex line offers nothing, and the command does nothing there.
    packsVersionUse(ctx, lstPacks);
    EXPECT_EQ(dialogs.msgs.size(), 2u);
}

// A failure says why, and the installed file stays as it was.
TEST_F(DemoVersions, AFailureIsReportedAndTheInstalledFileStays) {
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(1);
    fs::remove(game.path() / "Cache" / "Cache.ini");
    fs::create_directories(game.path() / "Cache" / "Cache.ini" / "x");  // an index that cannot be read
    dialogs.msgAnswers.push_back(MsgAnswer::Yes);
    packsVersionUse(ctx, lstPacks);
    ASSERT_EQ(dialogs.msgs.size(), 2u);
    EXPECT_EQ(dialogs.msgs[1].eIcon, MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.msgs[1].sText.rfind("'" + sMapShown + "' was not replaced: ", 0), 0u) << dialogs.msgs[1].sText;
    EXPECT_EQ(file("Maps/DM-Foo.ut2"), sInstalledMap);
}

// The extraction items act on the lines of missing packages only.
TEST_F(DemoVersions, ExtractingAllLeavesTheOtherVersionsAlone) {
    game.write("Cache/Cache.ini",
               std::string("[Cache]\r\n") + kGuidMap + "=DM-Foo.ut2\r\n" + kGuidAbsent + "=Absent.u\r\n");
    game.write(std::string("Cache/") + kGuidAbsent + ".uxx", "absent bytes");
    packsFill(ctx, lstPacks, demo("duel"));
    lstPacks.select(1);
    packsExtract(ctx, lstPacks, false);
    EXPECT_EQ(file("Maps/DM-Foo.ut2"), sInstalledMap);
    packsExtract(ctx, lstPacks, true);
    EXPECT_EQ(file("System/Absent.u"), "absent bytes");
    EXPECT_EQ(file("Maps/DM-Foo.ut2"), sInstalledMap);
    EXPECT_TRUE(dialogs.msgs.empty());
}

}  // namespace
}  // namespace vln::test

/*
 * Checks that cachePackageKeep stores an installed package in the cache under its GUID and adds an
 * index line, without a second copy when the cache already holds that version. Each test lays out
 * the cache and the installed file through the fixture, makes one or more calls, then compares the
 * outcome, the exact index text and the files on disk.
 */
#include <gtest/gtest.h>

#include "CacheFixture.h"
#include "CacheKeep.h"
#include "PackageWriter.h"

namespace vln::test {
namespace {

using demowriter::PackageHeader;

const PackageHeader kOld{{0x1111AAAAu, 0x2222BBBBu, 0x33333333u, 0x44444444u}, 2};
// The four words of kOld as eight hex digits each, in order; the three constants must change
// together.
const std::string kOldGuid = "1111AAAA2222BBBB3333333344444444";
const std::string kOldGuidLower = "1111aaaa2222bbbb3333333344444444";

class CacheKeepTest : public CacheFixture {};

TEST_F(CacheKeepTest, KeepsAnInstalledVersionUnderItsGuid) {
    const std::string sPackage = demowriter::packageFileBytes(kOld, 500);
    struct Case {
        const char* szName;
        std::vector<CacheEntry> cache;  // what the cache holds before
        CacheKeepOutcome e;
        std::string sIndexAfter;
    };
    const std::string sOther = "[Cache]\r\nAAAA=Other.utx\r\n";
    const Case cases[] = {
        {"a new version for the cache",
         {{"AAAA", "Other.utx", "x"}},
         CacheKeepOutcome::Kept,
         sOther + kOldGuid + "=DM-Foo.ut2\r\n"},
        {"the cache holds it with its entry, in lower case",
         {{"AAAA", "Other.utx", "x"}, {kOldGuidLower, "DM-Foo.ut2", sPackage}},
         CacheKeepOutcome::HadIt,
         sOther + kOldGuidLower + "=DM-Foo.ut2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // The first case leaves a file under the upper-case GUID, which would otherwise still lie
        // beside the lower-case one of the second case.
        std::filesystem::remove_all(game / "Cache");
        makeCache(c.cache);
        writeFile("Maps/DM-Foo.ut2", sPackage);
        const CacheKeepResult res = cachePackageKeep(ctx, at("Maps/DM-Foo.ut2"), "DM-Foo.ut2");
        EXPECT_EQ(res.e, c.e) << res.sReason;
        // The result carries the GUID in upper case even when the cache spells its key in lower
        // case.
        EXPECT_EQ(res.sGuid, kOldGuid);
        EXPECT_EQ(bytes("Cache/Cache.ini"), c.sIndexAfter);
        // A version already held keeps its file name, so where letter case counts only the
        // lower-case name opens.
        const std::string sKeyFile = c.e == CacheKeepOutcome::Kept ? kOldGuid : kOldGuidLower;
        EXPECT_EQ(bytes("Cache/" + sKeyFile + ".uxx"), sPackage);
        EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sPackage);
    }
}

TEST_F(CacheKeepTest, AnEntryIsAddedForAFileTheCacheHoldsWithoutOne) {
    const std::string sPackage = demowriter::packageFileBytes(kOld, 10);
    writeFile("Cache/Cache.ini", "[Cache]\r\n");
    // Stored as two of the game's patches store some files, in lower case.
    writeFile("Cache/" + kOldGuidLower + "-1.uxx", sPackage);
    writeFile("Maps/DM-Foo.ut2", sPackage);
    const CacheKeepResult res = cachePackageKeep(ctx, at("Maps/DM-Foo.ut2"), "DM-Foo.ut2");
    EXPECT_EQ(res.e, CacheKeepOutcome::HadIt);
    EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n" + kOldGuid + "=DM-Foo.ut2\r\n");
    // The "-1" file counts as the stored version: only the index line is added, spelled in upper
    // case, and no plain-named copy appears.
    EXPECT_FALSE(exists("Cache/" + kOldGuid + ".uxx"));
}

TEST_F(CacheKeepTest, NothingIsKeptWithoutAVersionOrAReadableIndex) {
    writeFile("Music/Song.ogg", "OggS and more");
    makeCache({{"AAAA", "Other.utx", "x"}});
    // An ogg file has no package header to take a GUID from, so the outcome is NoVersion and the
    // index keeps its bytes.
    EXPECT_EQ(cachePackageKeep(ctx, at("Music/Song.ogg"), "Song.ogg").e, CacheKeepOutcome::NoVersion);
    EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\nAAAA=Other.utx\r\n");

    // An index that is there but is no file must not be replaced.
    std::filesystem::remove(at("Cache/Cache.ini"));
    // A folder in the index's place cannot be read by any user, whereas a file without read
    // permission would still open for root.
    std::filesystem::create_directories(at("Cache/Cache.ini"));
    writeFile("Maps/DM-Foo.ut2", demowriter::packageFileBytes(kOld, 10));
    const CacheKeepResult res = cachePackageKeep(ctx, at("Maps/DM-Foo.ut2"), "DM-Foo.ut2");
    EXPECT_EQ(res.e, CacheKeepOutcome::Failed);
    EXPECT_NE(res.sReason.find("cannot be read"), std::string::npos) << res.sReason;
    // A failed call must not leave a cache file that no index entry names.
    EXPECT_FALSE(exists("Cache/" + kOldGuid + ".uxx"));
}

}  // namespace
}  // namespace vln::test

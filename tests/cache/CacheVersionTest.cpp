// Cache files keyed by a package's GUID meet installed packages of the same
// or another version: the marks tell which, and an extraction that replaces
// another version keeps it in the cache under its own GUID.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CacheFixture.h"
#include "CacheKeep.h"
#include "PackageWriter.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using demowriter::headerOfGuid;
using demowriter::packageFileBytes;

const std::string kGuidA = "AAAA0000000000000000000000000001";
const std::string kGuidB = "BBBB0000000000000000000000000002";

std::string package(const std::string& sGuid, std::size_t iBody = 100, std::int32_t iGenerations = 1) {
    return packageFileBytes(headerOfGuid(sGuid, iGenerations), iBody);
}

class CacheVersion : public CacheFixture {
protected:
    std::string tipEnd(int32_t iRow) const {
        const std::string sTip = lst.markGet(iRow);
        const std::size_t iLast = sTip.rfind("\r\n");
        return iLast == std::string::npos ? sTip : sTip.substr(iLast + 2);
    }
};

// The GUID answers the question where both sides have one; the bytes answer
// it otherwise, as they always did.
TEST_F(CacheVersion, MarksTellTheSameVersionFromAnother) {
    struct Case {
        const char* szWhat;
        std::string sKey;
        std::string sCached;
        std::string sInstalled;
        MarkStyle eStyle;
        std::string sTipEnd;
    } cases[] = {
        {"the same GUID, other bytes", kGuidA, package(kGuidA, 100), package(kGuidA, 200), MarkStyle::Note,
         "The same version of the package (GUID " + kGuidA + ")."},
        {"the same GUID, the key in lower case", "aaaa0000000000000000000000000001", package(kGuidA),
         package(kGuidA, 300), MarkStyle::Note, "The same version of the package (GUID " + kGuidA + ")."},
        {"another GUID, the same size", kGuidA, package(kGuidA), package(kGuidB), MarkStyle::Warning,
         "Another version of the package is installed (GUID " + kGuidB + "); this cache file holds GUID " + kGuidA +
             ". Extracting it keeps the installed version in the cache."},
        {"an installed file without a version", kGuidA, package(kGuidA), "junk of some length", MarkStyle::Note,
         "The two differ."},
        {"a key that is not a GUID", "K1", package(kGuidA), package(kGuidB), MarkStyle::Note, "The two differ."},
        {"a key that is not a GUID, the same bytes", "K1", package(kGuidA), package(kGuidA), MarkStyle::Note,
         "The two hold the same bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        fs::remove_all(game / "Cache");
        makeCache({{c.sKey, "DM-Foo.ut2", c.sCached}});
        writeFile("Maps/DM-Foo.ut2", c.sInstalled);
        cacheListFill(ctx, lst);
        ASSERT_EQ(lst.count(), 1);
        EXPECT_EQ(tipEnd(0), c.sTipEnd);
        EXPECT_EQ(lst.markStyle(0), c.eStyle);
    }
}

// A version read once is used again while the file keeps its size and time;
// a file replaced since is read again.
TEST_F(CacheVersion, AnInstalledFileChangedSinceIsReadAgain) {
    makeCache({{kGuidA, "DM-Foo.ut2", package(kGuidA)}});
    writeFile("Maps/DM-Foo.ut2", package(kGuidB, 100));
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.markStyle(0), MarkStyle::Warning);
    writeFile("Maps/DM-Foo.ut2", package(kGuidA, 150));
    cacheListFill(ctx, lst);
    EXPECT_EQ(lst.markStyle(0), MarkStyle::Note) << lst.markGet(0);
}

// Extraction replaces without asking, as it always has, but a package of
// another version at the destination goes into the cache under its own GUID
// with its entry first. The same version, or a file without one, is
// replaced as before.
TEST_F(CacheVersion, ExtractionKeepsAReplacedVersionInTheCache) {
    const std::string sNew = package(kGuidA, 120);
    const std::string sOld = package(kGuidB, 80);
    struct Case {
        const char* szWhat;
        std::string sInstalled;
        bool bDelete;
        bool bKept;
    } cases[] = {
        {"another version, the cache file kept", sOld, false, true},
        {"another version, the cache file moved", sOld, true, true},
        {"the same version", package(kGuidA, 10), false, false},
        {"a file without a version", "plain bytes", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        fs::remove_all(game / "Cache");
        makeCache({{kGuidA, "DM-Foo.ut2", sNew}});
        writeFile("Maps/DM-Foo.ut2", c.sInstalled);
        fillAndSelect({0});
        cacheExtract(ctx, lst, c.bDelete);
        EXPECT_TRUE(dialogs.msgs.empty()) << dialogs.msgs.front().sText;
        EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sNew);
        std::string sIndex = "[Cache]\r\n";
        if (!c.bDelete) sIndex += kGuidA + "=DM-Foo.ut2\r\n";
        if (c.bKept) sIndex += kGuidB + "=DM-Foo.ut2\r\n";
        EXPECT_EQ(bytes("Cache/Cache.ini"), sIndex);
        EXPECT_EQ(exists("Cache/" + kGuidB + ".uxx"), c.bKept);
        if (c.bKept) {
            EXPECT_EQ(bytes("Cache/" + kGuidB + ".uxx"), sOld);
        }
        EXPECT_EQ(exists("Cache/" + kGuidA + ".uxx"), !c.bDelete);
        // The list shows the kept version as a row of its own.
        EXPECT_EQ(lst.count(), (c.bDelete ? 0 : 1) + (c.bKept ? 1 : 0));
    }
}

// An installed version that cannot be kept is not replaced: the extraction
// of that entry fails with the reason, and everything stays.
TEST_F(CacheVersion, AVersionThatCannotBeKeptIsNotReplaced) {
    const std::string sOld = package(kGuidB, 80);
    makeCache({{kGuidA, "DM-Foo.ut2", package(kGuidA)}});
    writeFile("Maps/DM-Foo.ut2", sOld);
    // A folder where the kept copy would go.
    fs::create_directories(at("Cache/" + kGuidB + ".uxx/x"));
    fillAndSelect({0});
    cacheExtract(ctx, lst, true);
    ASSERT_EQ(dialogs.msgs.size(), 1u);
    EXPECT_NE(dialogs.msgs[0].sText.find("could not be kept in the cache"), std::string::npos) << dialogs.msgs[0].sText;
    EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sOld);
    EXPECT_TRUE(exists("Cache/" + kGuidA + ".uxx"));
    EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n" + kGuidA + "=DM-Foo.ut2\r\n");
}

// The cached version takes the installed one's place; the installed one goes
// into the cache with its entry, and the cache keeps its own file and entry.
TEST_F(CacheVersion, TheCachedVersionTakesTheInstalledOnesPlace) {
    const std::string sNeeded = package(kGuidA, 120);
    const std::string sOld = package(kGuidB, 80);
    makeCache({{kGuidA, "DM-Foo.ut2", sNeeded}});
    writeFile("Maps/DM-Foo.ut2", sOld);
    EXPECT_EQ(cachedVersionPut(ctx, at("Maps/DM-Foo.ut2"), kGuidA), "");
    EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sNeeded);
    EXPECT_EQ(bytes("Cache/" + kGuidA + ".uxx"), sNeeded);
    EXPECT_EQ(bytes("Cache/" + kGuidB + ".uxx"), sOld);
    EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n" + kGuidA + "=DM-Foo.ut2\r\n" + kGuidB + "=DM-Foo.ut2\r\n");
}

TEST_F(CacheVersion, APlaceThatCannotBeTakenLeavesTheInstalledFileAsItWas) {
    const std::string sOld = package(kGuidB, 80);
    struct Case {
        const char* szWhat;
        std::function<void()> arrange;
        const char* szReason;
    } cases[] = {
        {"no cache file", [&] { fs::remove(at("Cache/" + kGuidA + ".uxx")); }, "no longer holds the file"},
        {"an index that cannot be read",
         [&] {
             fs::remove(at("Cache/Cache.ini"));
             fs::create_directories(at("Cache/Cache.ini/x"));
         },
         "could not be kept in the cache"},
        {"an installed file without a version", [&] { writeFile("Maps/DM-Foo.ut2", "plain"); }, "has no GUID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        fs::remove_all(game / "Cache");
        makeCache({{kGuidA, "DM-Foo.ut2", package(kGuidA)}});
        writeFile("Maps/DM-Foo.ut2", sOld);
        c.arrange();
        const std::string sInstalled = bytes("Maps/DM-Foo.ut2");
        const std::string sWhy = cachedVersionPut(ctx, at("Maps/DM-Foo.ut2"), kGuidA);
        EXPECT_NE(sWhy.find(c.szReason), std::string::npos) << sWhy;
        EXPECT_EQ(bytes("Maps/DM-Foo.ut2"), sInstalled);
        EXPECT_FALSE(exists("Cache/" + kGuidB + ".uxx"));
    }
}

}  // namespace
}  // namespace vln::test

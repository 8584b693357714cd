/*
 * Checks which file in the cache folder stands for a key: the plain name goes before the "-1"
 * name, the key's own spelling before other letter cases, and unusable keys find nothing. Each
 * table case builds a fresh folder, asks cacheFileLocate with a predicate that records the paths
 * it is given, then asks CacheFolder::fileFind and expects the same path and a stamp that agrees
 * with it. Cases that need two spellings side by side run only where a probe shows that the file
 * system keeps them apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CacheFolder.h"
#include "TempDir.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using cache::cacheFileLocate;
using cache::CacheFolder;

// True when the folder's file system tells names apart by letter case.
bool caseDistinct(const fs::path& folder) {
    const fs::path probe = folder / "case-probe";
    { std::ofstream(probe).put('x'); }
    // The block above has closed the probe by now; Windows would refuse to remove it while it is
    // open.
    const bool bDistinct = !fs::exists(folder / "CASE-PROBE");
    // One call falls between the two lookups of a case, so the probe must not stay behind for the
    // second to see.
    fs::remove(probe);
    return bDistinct;
}

TEST(CacheFileLocate, PlainBeforeMinusOneAndSpelledBeforeAnyCase) {
    struct Case {
        const char* szWhat;
        std::vector<std::string> files;  // what the cache folder holds
        const char* szFound;             // the file found for the key "K1", "" for none
        bool bNeedsCase;                 // the files differ in letter case only
    } cases[] = {
        {"the plain name", {"K1.uxx"}, "K1.uxx", false},
        {"the name of the patched game", {"K1-1.uxx"}, "K1-1.uxx", false},
        {"the plain name before the patched one", {"K1-1.uxx", "K1.uxx"}, "K1.uxx", false},
        {"a name in another case", {"k1.UXX"}, "k1.UXX", false},
        {"a patched name in another case", {"k1-1.UXX", "K2.uxx"}, "k1-1.UXX", false},
        {"another case of the plain name before the patched one", {"k1.uxx", "K1-1.uxx"}, "k1.uxx", false},
        {"a folder of that name is passed over", {"K1.uxx/", "K1-1.uxx"}, "K1-1.uxx", false},
        {"no file of the key", {"K10.uxx", "K1.uxx.bak", "XK1.uxx", "K1-2.uxx"}, "", false},
        {"an empty folder", {}, "", false},
        {"as spelled before any other case", {"k1.uxx", "K1.UXX", "K1.uxx"}, "K1.uxx", true},
        {"of other cases, the first in sort order", {"k1.uxx", "k1.UXX", "K1.Uxx"}, "K1.Uxx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        TempDir tmp;
        const fs::path folder = tmp.path() / "Cache";
        fs::create_directories(folder);
        // Where letter case is ignored, "k1.uxx", "K1.UXX" and "K1.uxx" would be one file written
        // three times, and the case would test nothing.
        if (c.bNeedsCase && !caseDistinct(folder)) continue;
        for (const std::string& sFile : c.files) {
            // A trailing slash asks for a folder: "K1.uxx/" becomes a folder named K1.uxx, which
            // the predicate below rejects, so K1-1.uxx has to be found.
            if (sFile.back() == '/')
                fs::create_directories(folder / sFile.substr(0, sFile.size() - 1));
            else
                tmp.write("Cache/" + sFile, sFile);
        }
        CacheFolder cacheFolder(tmp.withSlash() + "Cache" + static_cast<char>(fs::path::preferred_separator));
        std::vector<fs::path> asked;
        const fs::path found = cacheFileLocate(cacheFolder, "K1", [&](const fs::path& p) {
            asked.push_back(p);
            return fs::is_regular_file(p);
        });
        if (*c.szFound == '\0') {
            EXPECT_TRUE(found.empty()) << found;
        } else {
            // A file system that ignores letter case opens the spelled name.
            EXPECT_TRUE(fs::equivalent(found, folder / c.szFound)) << found;
            if (caseDistinct(folder)) {
                EXPECT_EQ(found.filename().string(), c.szFound);
            }
        }
        // No path is asked twice.
        for (std::size_t i = 0; i < asked.size(); ++i)
            for (std::size_t j = i + 1; j < asked.size(); ++j) EXPECT_NE(asked[i], asked[j]);

        FileStamp stamp;
        const fs::path viaFind = cacheFolder.fileFind("K1", stamp);
        EXPECT_EQ(viaFind, found);
        EXPECT_EQ(stamp.bFound, !found.empty());
        if (stamp.bFound) {
            EXPECT_EQ(stamp.iSize, fs::file_size(found));
        }
    }
}

TEST(CacheFileLocate, UnusableKeysFindNothing) {
    TempDir tmp;
    // CON.uxx and Sub/K1.uxx do exist, so an empty result for those keys means that the key was
    // refused. CON is a device name on Windows, and a separator would lead out of the folder
    // itself.
    tmp.write("Cache/CON.uxx", "x");
    tmp.write("Cache/Sub/K1.uxx", "x");
    CacheFolder cacheFolder(tmp.withSlash() + "Cache" + static_cast<char>(fs::path::preferred_separator));
    for (const char* szKey : {"", "CON", "Sub/K1", "Sub\\K1", ".."}) {
        FileStamp stamp;
        EXPECT_TRUE(cacheFolder.fileFind(szKey, stamp).empty()) << szKey;
        EXPECT_FALSE(stamp.bFound) << szKey;
    }
}

}  // namespace
}  // namespace vln::test

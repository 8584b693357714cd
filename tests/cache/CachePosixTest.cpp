// Extraction checks that need POSIX: links planted by others, processes that
// still run, and an extraction killed at random moments.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CacheFixture.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;

class CachePosix : public CacheFixture {};

// Before the copy, a link stands under the name that earlier versions gave
// the temporary file, pointing out of the game folder.
TEST_F(CachePosix, CopyNeverWritesThroughALinkBesideTheTarget) {
    makeCache({{"K1", "DM-One.ut2", "server bytes"}, {"K2", "Tex.utx", "two"}});
    const fs::path outside = tmp.write("outside.txt", "precious");
    fs::create_directories(at("Maps"));
    fs::create_symlink(outside, at("Maps/DM-One.ut2.vln-part"));
    // A dangling link under a name of the current form is not ours either.
    fs::create_directories(at("Textures"));
    fs::create_symlink(tmp.path() / "nowhere", at("Textures/Tex.utx.4000000000-1.vln-part"));
    fillAndSelect({0, 1});
    cacheExtract(ctx, lst, false);

    EXPECT_EQ(TempDir::read(outside), "precious");
    EXPECT_FALSE(fs::is_symlink(at("Maps/DM-One.ut2")));
    EXPECT_EQ(bytes("Maps/DM-One.ut2"), "server bytes");
    EXPECT_EQ(bytes("Textures/Tex.utx"), "two");
    EXPECT_TRUE(fs::is_symlink(at("Maps/DM-One.ut2.vln-part")));
    EXPECT_TRUE(fs::is_symlink(at("Textures/Tex.utx.4000000000-1.vln-part")));
    EXPECT_FALSE(fs::exists(tmp.path() / "nowhere"));
    EXPECT_TRUE(dialogs.msgs.empty());
}

TEST_F(CachePosix, LeftoverOfARunningProcessStays) {
    makeCache({{"K1", "DM-One.ut2", "one"}});
    const std::string sOwn = "Maps/A.ut2." + std::to_string(getpid()) + "-2a.vln-part";
    writeFile("Maps/B.ut2.1-2a.vln-part", "being written by process 1");
    writeFile(sOwn, "left by an earlier copy of this process");
    fillAndSelect({0});
    cacheExtract(ctx, lst, false);
    EXPECT_TRUE(exists("Maps/B.ut2.1-2a.vln-part"));
    EXPECT_FALSE(exists(sOwn));
}

// The cache files of the kill test: most small, a few large enough to be
// copied in several chunks.
std::vector<CacheEntry> killEntries(int n) {
    const char* exts[] = {"ut2", "utx", "u", "ogg", "uax"};
    std::vector<CacheEntry> v;
    for (int i = 0; i < n; ++i) {
        const std::size_t iSize = i % 16 == 5 ? (std::size_t{3} << 20) : std::size_t{64} << 10;
        std::string sBytes(iSize, static_cast<char>('a' + i % 26));
        sBytes.replace(0, std::to_string(i).size(), std::to_string(i));
        v.push_back({"K" + std::to_string(1000 + i), "F" + std::to_string(i) + "." + exts[i % 5], sBytes});
    }
    return v;
}

// A file's bytes in one read; "" when it cannot be read.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::error_code ec;
    const auto iSize = fs::file_size(p, ec);
    if (!f || ec) return {};
    std::string s(iSize, '\0');
    f.read(s.data(), static_cast<std::streamsize>(iSize));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

std::string destination(const CacheEntry& e) {
    static const std::map<std::string, std::string> folders = {
        {"ut2", "Maps/"}, {"utx", "Textures/"}, {"u", "System/"}, {"ogg", "Music/"}, {"uax", "Sounds/"}};
    return folders.at(cacheExtGet(e.sName)) + e.sName;
}

// A process killed at any moment of an extraction with the delete option
// leaves every file either in the cache with its entry or complete at its
// destination, and an index that reads back whole; the next extraction
// completes the work and removes what the killed one left. Every other round
// keeps the cache on another file system where there is one, so that files
// are copied and flushed instead of renamed.
TEST_F(CachePosix, KilledExtractionLosesNoFile) {
    const fs::path shm = "/dev/shm";
    struct stat stShm {}, stTmp {};
    const bool bOtherVolume = ::stat(shm.c_str(), &stShm) == 0 && ::stat(tmp.path().c_str(), &stTmp) == 0 &&
                              stShm.st_dev != stTmp.st_dev && access(shm.c_str(), W_OK) == 0;
    TempDir other;  // removed at the end; in /tmp, moved to /dev/shm below
    const fs::path otherCache = shm / ("vln-cache-test-" + other.path().filename().string());

    std::mt19937 rng(std::random_device{}());
    const auto tStart = std::chrono::steady_clock::now();
    std::chrono::microseconds fullRun[2] = {};
    int iRounds = 0;
    for (; iRounds < 16 && std::chrono::steady_clock::now() - tStart < std::chrono::seconds(8); ++iRounds) {
        const bool bCross = bOtherVolume && iRounds % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(iRounds) + (bCross ? ", cache on another volume" : ""));
        const std::vector<CacheEntry> entries = killEntries(bCross ? 16 : 48);
        fs::remove_all(game);
        fs::remove_all(otherCache);
        fs::create_directories(game);
        if (bCross) {
            fs::create_directories(otherCache);
            fs::create_directory_symlink(otherCache, game / "Cache");
        } else {
            fs::create_directories(game / "Cache");
        }
        makeCache(entries);
        cacheListFill(ctx, lst);
        for (int r = 0; r < lst.count(); ++r) lst.setSelected(r, true);

        // The first round of each kind runs to the end and gives the span in
        // which the later ones are killed.
        const bool bMeasure = fullRun[bCross].count() == 0;
        const auto tFork = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            cacheExtract(ctx, lst, true);
            _exit(0);
        }
        int iStatus = 0;
        if (bMeasure) {
            waitpid(pid, &iStatus, 0);
            fullRun[bCross] =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - tFork);
            ASSERT_TRUE(WIFEXITED(iStatus));
        } else {
            std::uniform_int_distribution<long> delay(0, fullRun[bCross].count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
        }

        // The index reads back, with whole lines of known entries.
        const std::string sIndex = bytes("Cache/Cache.ini");
        ASSERT_EQ(sIndex.rfind("[Cache]\r\n", 0), 0u) << sIndex;
        ASSERT_TRUE(sIndex.size() >= 2 && sIndex.compare(sIndex.size() - 2, 2, "\r\n") == 0) << sIndex;
        CCfgIO ini;
        ASSERT_TRUE(ini.readCfg("Cache.ini", fsString(game / "Cache") + "/"));
        std::map<std::string, std::string> left;
        for (int i = 1; i <= ini.sectionLen("Cache"); ++i) left[ini.fieldGetIdx("Cache", i)] = ini.valueGetIdx("Cache", i);

        int iMoved = 0;
        for (const CacheEntry& e : entries) {
            SCOPED_TRACE(e.sName);
            const auto it = left.find(e.sKey);
            const bool bInCache = it != left.end() && it->second == e.sName && slurp(at("Cache/" + e.sKey + ".uxx")) == e.sBytes;
            const bool bAtDestination = slurp(at(destination(e))) == e.sBytes;
            EXPECT_TRUE(bInCache || bAtDestination);
            if (it != left.end()) left.erase(it);
            iMoved += bAtDestination ? 1 : 0;
        }
        EXPECT_TRUE(left.empty()) << left.size() << " entries that were never there";
        if (bMeasure) {
            EXPECT_EQ(iMoved, static_cast<int>(entries.size()));
        }

        // The next extraction finishes the work: an entry whose file went is
        // asked about and removed, all files end at their destinations, and
        // what the killed copy left is removed.
        dialogs = ScriptedDialogs();
        cacheListFill(ctx, lst);
        for (int r = 0; r < lst.count(); ++r) lst.setSelected(r, true);
        cacheExtract(ctx, lst, true);
        for (const MsgCall& m : dialogs.msgs) EXPECT_EQ(m.eButtons, MsgButtons::YesNo) << m.sText;
        EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n");
        for (const CacheEntry& e : entries) EXPECT_EQ(slurp(at(destination(e))), e.sBytes) << e.sName;
        for (const auto& f : fs::recursive_directory_iterator(game)) {
            EXPECT_EQ(f.path().string().find(".vln-part"), std::string::npos) << f.path();
        }
    }
    fs::remove_all(otherCache);
    EXPECT_GE(iRounds, 4);
    RecordProperty("rounds", iRounds);
}

}  // namespace
}  // namespace vln::test

// Extraction checks that need POSIX: links planted by others, processes that
// still run, and an extraction killed at random moments.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CacheFixture.h"
#include "PackageWriter.h"

// The file operations of an extraction, in their order, while a test records
// them: the program's own calls and those of the standard library land here
// (the test program exports these names) and go on to the system.
namespace {
std::vector<std::string>* g_pOps = nullptr;

template <typename F>
F realFunction(const char* szName) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, szName));
}

std::string fdPath(int fd) {
    char sz[4096];
    const std::string sLink = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(sLink.c_str(), sz, sizeof sz);
    return n > 0 ? std::string(sz, static_cast<std::size_t>(n)) : std::string("?");
}

void note(const std::string& sOp) {
    if (g_pOps) g_pOps->push_back(sOp);
}
}  // namespace

extern "C" {
int fsync(int fd) {
    static const auto real = realFunction<int (*)(int)>("fsync");
    note("fsync " + fdPath(fd));
    return real(fd);
}
int rename(const char* a, const char* b) noexcept {
    static const auto real = realFunction<int (*)(const char*, const char*)>("rename");
    note(std::string("rename ") + a + " > " + b);
    return real(a, b);
}
int remove(const char* p) noexcept {
    static const auto real = realFunction<int (*)(const char*)>("remove");
    note(std::string("remove ") + p);
    return real(p);
}
int unlink(const char* p) noexcept {
    static const auto real = realFunction<int (*)(const char*)>("unlink");
    note(std::string("remove ") + p);
    return real(p);
}
// A file made without a name gets one through its descriptor, or through
// its entry in /proc; either is noted with the descriptor's path.
int linkat(int fdFrom, const char* from, int fdTo, const char* to, int flags) noexcept {
    static const auto real = realFunction<int (*)(int, const char*, int, const char*, int)>("linkat");
    const std::string sSelf = "/proc/self/fd/";
    std::string sFrom = from;
    if (sFrom.empty())
        sFrom = fdPath(fdFrom);
    else if (sFrom.rfind(sSelf, 0) == 0)
        sFrom = fdPath(std::stoi(sFrom.substr(sSelf.size())));
    note("link " + sFrom + " > " + to);
    return real(fdFrom, from, fdTo, to, flags);
}
}

namespace vln::test {
namespace {

namespace fs = std::filesystem;

class CachePosix : public CacheFixture {
protected:
    // The cache index as a killed extraction left it: it must read back with
    // whole lines; its entries, key -> actual name, go to entries.
    void indexReadBack(std::map<std::string, std::string>& entries) const {
        const std::string sIndex = bytes("Cache/Cache.ini");
        ASSERT_EQ(sIndex.rfind("[Cache]\r\n", 0), 0u) << sIndex;
        ASSERT_TRUE(sIndex.size() >= 2 && sIndex.compare(sIndex.size() - 2, 2, "\r\n") == 0) << sIndex;
        CCfgIO ini;
        ASSERT_TRUE(ini.readCfg("Cache.ini", fsString(game / "Cache") + "/"));
        entries.clear();
        for (int i = 1; i <= ini.sectionLen("Cache"); ++i)
            entries[ini.fieldGetIdx("Cache", i)] = ini.valueGetIdx("Cache", i);
    }
};

// The kill points of a test: from VLN_TEST_SEED when it is set (it replays a
// run's delays), otherwise from a fresh seed, which is printed.
unsigned killSeed() {
    const char* pszSeed = std::getenv("VLN_TEST_SEED");
    const unsigned uSeed =
        pszSeed && *pszSeed ? static_cast<unsigned>(std::strtoul(pszSeed, nullptr, 10)) : std::random_device{}();
    std::printf("kill points from seed %u (VLN_TEST_SEED=%u replays them)\n", uSeed, uSeed);
    return uSeed;
}

// Runs work in a child process. While fullRun is zero the child runs to the
// end and fullRun becomes the time it took; later children are killed at a
// moment drawn from that span. False when a child that ran to the end did
// not end normally.
bool runKilled(const std::function<void()>& work, std::chrono::microseconds& fullRun, std::mt19937& rng) {
    const bool bMeasure = fullRun.count() == 0;
    const auto tFork = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        work();
        _exit(0);
    }
    int iStatus = 0;
    if (bMeasure) {
        waitpid(pid, &iStatus, 0);
        fullRun = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - tFork);
        return WIFEXITED(iStatus);
    }
    std::uniform_int_distribution<long> delay(0, fullRun.count());
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, &iStatus, 0);
    return true;
}

// The canonical text of a path, its folders' links resolved.
std::string canon(const std::string& s) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(s), ec);
    std::string sOut = (ec ? fs::path(s) : p).lexically_normal().string();
    while (sOut.size() > 1 && sOut.back() == '/') sOut.pop_back();
    return sOut;
}

// Recorded operations with their paths made canonical.
struct Ops {
    std::vector<std::string> v;
    // Position of the first operation equal to sOp after iFrom; -1 when none.
    int find(const std::string& sOp, int iFrom = -1) const {
        for (int i = iFrom + 1; i < static_cast<int>(v.size()); ++i) {
            if (v[static_cast<std::size_t>(i)] == sOp) return i;
        }
        return -1;
    }
    // Position of the first operation that begins with sStart and ends with sEnd.
    int findLike(const std::string& sStart, const std::string& sEnd) const {
        for (int i = 0; i < static_cast<int>(v.size()); ++i) {
            const std::string& s = v[static_cast<std::size_t>(i)];
            if (s.size() >= sStart.size() + sEnd.size() && s.rfind(sStart, 0) == 0 &&
                s.compare(s.size() - sEnd.size(), sEnd.size(), sEnd) == 0) {
                return i;
            }
        }
        return -1;
    }
};

Ops canonOps(const std::vector<std::string>& raw) {
    Ops ops;
    for (const std::string& s : raw) {
        const std::size_t iSpace = s.find(' ');
        const std::string sVerb = s.substr(0, iSpace);
        std::string sArgs = s.substr(iSpace + 1);
        const std::size_t iArrow = sArgs.find(" > ");
        if (iArrow != std::string::npos) {
            sArgs = canon(sArgs.substr(0, iArrow)) + " > " + canon(sArgs.substr(iArrow + 3));
        } else {
            sArgs = canon(sArgs);
        }
        ops.v.push_back(sVerb + " " + sArgs);
    }
    return ops;
}

// A copy is on the disk, data and folder entry, before its cache file is
// deleted; a move's folders are on the disk before the index drops its entry.
TEST_F(CachePosix, ExtractedFilesAreOnTheDiskBeforeTheCacheLetsGoOfThem) {
    const fs::path shm = "/dev/shm";
    struct stat stShm {
    }, stTmp{};
    const bool bOtherVolume = ::stat(shm.c_str(), &stShm) == 0 && ::stat(tmp.path().c_str(), &stTmp) == 0 &&
                              stShm.st_dev != stTmp.st_dev && access(shm.c_str(), W_OK) == 0;
    const fs::path otherCache = shm / ("vln-cache-test-" + tmp.path().filename().string());
    for (bool bCross : {false, true}) {
        if (bCross && !bOtherVolume) continue;
        SCOPED_TRACE(bCross ? "copied from another volume" : "moved");
        fs::remove_all(game);
        fs::create_directories(game);
        if (bCross) {
            fs::create_directories(otherCache);
            fs::create_directory_symlink(otherCache, game / "Cache");
        } else {
            fs::create_directories(game / "Cache");
        }
        const std::vector<CacheEntry> entries = {{"K1", "A.ut2", "a"}, {"K2", "B.u", "b"}};
        makeCache(entries);
        fillAndSelect({0, 1});
        std::vector<std::string> raw;
        g_pOps = &raw;
        cacheExtract(ctx, lst, true);
        g_pOps = nullptr;
        ASSERT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\n");
        const Ops ops = canonOps(raw);
        std::string sAll;
        for (const std::string& s : ops.v) sAll += s + "\n";
        SCOPED_TRACE(sAll);

        const std::string sCache = canon(fsString(game / "Cache"));
        const int iIndex = ops.findLike("rename " + sCache + "/Cache.ini.", " > " + sCache + "/Cache.ini");
        ASSERT_GE(iIndex, 0);
        for (const CacheEntry& e : entries) {
            SCOPED_TRACE(e.sName);
            const std::string sSrc = sCache + "/" + e.sKey + ".uxx";
            const std::string sDir = canon(fsString(at(cacheExtGet(e.sName) == "u" ? "System" : "Maps")));
            const std::string sDst = sDir + "/" + e.sName;
            if (!bCross) {
                const int iMove = ops.find("rename " + sSrc + " > " + sDst);
                ASSERT_GE(iMove, 0);
                const int iFlush = ops.find("fsync " + sDir, iMove);
                EXPECT_GE(iFlush, 0);
                EXPECT_LT(iFlush, iIndex);
                continue;
            }
            // The copy gets its name by a rename of a temporary file, or as
            // a file written without a name; its data is on the disk before.
            const int iRename = ops.findLike("rename " + sDst + ".", ".vln-part > " + sDst);
            const int iNamed = iRename >= 0 ? iRename : ops.findLike("link ", " > " + sDst);
            ASSERT_GE(iNamed, 0);
            const std::string& sNaming = ops.v[static_cast<std::size_t>(iNamed)];
            const std::size_t iFrom = sNaming.find(' ') + 1;
            const std::string sTemp = sNaming.substr(iFrom, sNaming.find(" > ") - iFrom);
            const int iDataFlush = ops.find("fsync " + sTemp);
            const int iFolderFlush = ops.find("fsync " + sDir, iNamed);
            const int iRemove = ops.find("remove " + sSrc);
            EXPECT_GE(iDataFlush, 0);
            EXPECT_LT(iDataFlush, iNamed);
            EXPECT_GE(iFolderFlush, 0);
            ASSERT_GE(iRemove, 0);
            EXPECT_LT(iFolderFlush, iRemove);
        }
    }
    fs::remove_all(otherCache);
}

// Before the copy, a link stands under the name of the form a temporary file
// of a copy takes (<name>.vln-part), pointing out of the game folder.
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

// Where the cache folder holds a key's file in two spellings, the tip tells
// of the one the extraction copies: the key as the index spells it.
TEST_F(CachePosix, TheTipTellsOfTheCacheFileTheExtractionCopies) {
    makeCache({{"k1", "DM-Two.ut2", "spelled as the key"}});
    writeFile("Cache/K1.uxx", "sorts first");
    writeFile("Maps/DM-Two.ut2", "spelled as the key");
    cacheListFill(ctx, lst);
    EXPECT_NE(lst.markGet(0).find("The two hold the same bytes."), std::string::npos) << lst.markGet(0);
    fillAndSelect({0});
    cacheExtract(ctx, lst, false);
    EXPECT_EQ(bytes("Maps/DM-Two.ut2"), "spelled as the key");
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

// A cache file that exists but cannot be opened (no right to read it, or no
// regular file) is reported with its reason and keeps its entry; only a file
// that is not there brings the question.
TEST_F(CachePosix, UnreadableCacheFileIsReportedAndKeepsItsEntry) {
    struct Case {
        const char* szWhat;
        std::function<void(const fs::path&)> make;
        const char* szReason;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
        {"no right to read",
         [](const fs::path& p) {
             std::ofstream(p) << "two";
             fs::permissions(p, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        if (std::string(c.szReason) == "Permission denied" && ::geteuid() == 0) continue;  // root reads anything
        fs::remove_all(game);
        makeCache({{"K1", "DM-One.ut2", "one"}, {"K2", "Tex.utx", "two"}});
        fs::remove(at("Cache/K2.uxx"));
        c.make(at("Cache/K2.uxx"));
        dialogs = ScriptedDialogs();
        dialogs.msgAnswers = {MsgAnswer::Yes};
        fillAndSelect({0, 1});
        cacheExtract(ctx, lst, true);

        EXPECT_EQ(bytes("Maps/DM-One.ut2"), "one");
        EXPECT_EQ(bytes("Cache/Cache.ini"), "[Cache]\r\nK2=Tex.utx\r\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(at("Cache/K2.uxx"))));
        EXPECT_FALSE(exists("Textures/Tex.utx"));
        ASSERT_EQ(dialogs.msgs.size(), 1u);
        EXPECT_EQ(dialogs.msgs[0].sText,
                  "These cached files were not extracted as asked:\r\n\r\n'Tex.utx': not copied: "
                  "the cache file '" +
                      fsString(at("Cache/K2.uxx")) + "' cannot be read (" + c.szReason + "); it keeps its entry\r\n");
        fs::permissions(at("Cache/K2.uxx"), fs::perms::owner_all);
    }
}

// An index that is a FIFO is no index: the list and the extraction go on at
// once, as with a missing index, instead of waiting for a writer.
TEST_F(CachePosix, IndexThatIsAFifoDoesNotStopTheProgram) {
    makeCache({{"K1", "DM-One.ut2", "one"}});
    fs::remove(at("Cache/Cache.ini"));
    ASSERT_EQ(::mkfifo(at("Cache/Cache.ini").c_str(), 0600), 0);
    const std::string sFifo = at("Cache/Cache.ini").string();
    // Runs f on a thread; if it waits, a writer that comes and goes lets it
    // end, and the test fails.
    auto returnsAtOnce = [&](const std::function<void()>& f) {
        auto done = std::async(std::launch::async, f);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
        const int fd = ::open(sFifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        done.wait();
        return false;
    };
    EXPECT_TRUE(returnsAtOnce([&] { cacheListFill(ctx, lst); }));
    EXPECT_EQ(lst.count(), 0);
    EXPECT_TRUE(returnsAtOnce([&] { cacheKeysExtract(ctx, {"K1"}, true); }));
    EXPECT_FALSE(exists("Maps/DM-One.ut2"));
    EXPECT_EQ(bytes("Cache/K1.uxx"), "one");
    EXPECT_EQ(fs::symlink_status(at("Cache/Cache.ini")).type(), fs::file_type::fifo);
    EXPECT_TRUE(dialogs.msgs.empty());
}

// With a low open-file limit the extraction opens ahead only as many cache
// files as the limit leaves room for, and copies every entry.
TEST_F(CachePosix, ALowOpenFileLimitStillCopiesEveryEntry) {
    constexpr int kEntries = 150;
    std::vector<CacheEntry> entries;
    std::vector<int> rows;
    for (int i = 0; i < kEntries; ++i) {
        entries.push_back({"K" + std::to_string(i), "F" + std::to_string(i) + ".ut2", "bytes " + std::to_string(i)});
        rows.push_back(i);
    }
    makeCache(entries);
    fillAndSelect(rows);

    std::size_t nOpen = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator("/proc/self/fd")) ++nOpen;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(nOpen + 40);  // room for 40 more
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    cacheExtract(ctx, lst, false);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_TRUE(dialogs.msgs.empty()) << dialogs.msgs[0].sText;
    for (const CacheEntry& e : entries) EXPECT_EQ(bytes("Maps/" + e.sName), e.sBytes) << e.sName;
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
    struct stat stShm {
    }, stTmp{};
    const bool bOtherVolume = ::stat(shm.c_str(), &stShm) == 0 && ::stat(tmp.path().c_str(), &stTmp) == 0 &&
                              stShm.st_dev != stTmp.st_dev && access(shm.c_str(), W_OK) == 0;
    TempDir other;  // removed at the end; in /tmp, moved to /dev/shm below
    const fs::path otherCache = shm / ("vln-cache-test-" + other.path().filename().string());

    const unsigned uSeed = killSeed();
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    std::mt19937 rng(uSeed);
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
        ASSERT_TRUE(runKilled([&] { cacheExtract(ctx, lst, true); }, fullRun[bCross], rng));

        // The index reads back, with whole lines of known entries.
        std::map<std::string, std::string> left;
        indexReadBack(left);
        if (HasFatalFailure()) return;

        int iMoved = 0;
        for (const CacheEntry& e : entries) {
            SCOPED_TRACE(e.sName);
            const auto it = left.find(e.sKey);
            const bool bInCache =
                it != left.end() && it->second == e.sName && slurp(at("Cache/" + e.sKey + ".uxx")) == e.sBytes;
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

// An extraction killed at any moment while it replaces installed packages of
// other versions: each version, the cached one and the installed one, is
// whole in one of its two places, the cache with its entry or the
// destination, and the index reads back whole.
TEST_F(CachePosix, KilledExtractionLosesNoVersion) {
    const unsigned uSeed = killSeed();
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    std::mt19937 rng(uSeed);

    struct Versions {
        CacheEntry cached;
        std::string sOldGuid;
        std::string sOldBytes;
    };
    std::vector<Versions> vFiles;
    const char* exts[] = {"ut2", "utx", "u", "uax"};
    for (int i = 0; i < 24; ++i) {
        char szNew[33];
        char szOld[33];
        std::snprintf(szNew, sizeof szNew, "A%07X000000000000000000000001", static_cast<unsigned>(i));
        std::snprintf(szOld, sizeof szOld, "B%07X000000000000000000000002", static_cast<unsigned>(i));
        const std::size_t iBody = i % 8 == 3 ? (std::size_t{2} << 20) : std::size_t{48} << 10;
        vFiles.push_back({{szNew, "V" + std::to_string(i) + "." + exts[i % 4],
                           demowriter::packageFileBytes(demowriter::headerOfGuid(szNew), iBody)},
                          szOld,
                          demowriter::packageFileBytes(demowriter::headerOfGuid(szOld), iBody / 2)});
    }

    const auto tStart = std::chrono::steady_clock::now();
    std::chrono::microseconds fullRun{};
    int iRounds = 0;
    for (; iRounds < 12 && std::chrono::steady_clock::now() - tStart < std::chrono::seconds(6); ++iRounds) {
        const bool bDelete = iRounds % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(iRounds) + (bDelete ? ", with the delete option" : ""));
        fs::remove_all(game);
        fs::create_directories(game / "Cache");
        std::vector<CacheEntry> entries;
        for (const Versions& v : vFiles) {
            entries.push_back(v.cached);
            writeFile(destination(v.cached), v.sOldBytes);
        }
        makeCache(entries);
        cacheListFill(ctx, lst);
        for (int r = 0; r < lst.count(); ++r) lst.setSelected(r, true);

        const bool bMeasure = fullRun.count() == 0;
        ASSERT_TRUE(runKilled([&] { cacheExtract(ctx, lst, bDelete); }, fullRun, rng));
        std::map<std::string, std::string> entriesLeft;
        indexReadBack(entriesLeft);
        if (HasFatalFailure()) return;
        const auto inCache = [&](const std::string& sGuid, const std::string& sName, const std::string& sBytes) {
            const auto it = entriesLeft.find(sGuid);
            return it != entriesLeft.end() && it->second == sName && slurp(at("Cache/" + sGuid + ".uxx")) == sBytes;
        };
        int iReplaced = 0;
        for (const Versions& v : vFiles) {
            SCOPED_TRACE(v.cached.sName);
            const std::string sInstalled = slurp(at(destination(v.cached)));
            const bool bNewInstalled = sInstalled == v.cached.sBytes;
            EXPECT_TRUE(bNewInstalled || sInstalled == v.sOldBytes) << "the installed file is neither version";
            EXPECT_TRUE(bNewInstalled || inCache(v.cached.sKey, v.cached.sName, v.cached.sBytes))
                << "the cached version is lost";
            EXPECT_TRUE(!bNewInstalled || inCache(v.sOldGuid, v.cached.sName, v.sOldBytes))
                << "the replaced version is lost";
            iReplaced += bNewInstalled ? 1 : 0;
        }
        if (bMeasure) {
            EXPECT_EQ(iReplaced, static_cast<int>(vFiles.size()));
        }
    }
    EXPECT_GE(iRounds, 4);
    RecordProperty("rounds", iRounds);
}

}  // namespace
}  // namespace vln::test

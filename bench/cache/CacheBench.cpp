// Filling the cache list and extracting cached files, against the plain
// operations underneath: reading the index with the store, and copy_file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppContext.h"
#include "BenchServices.h"
#include "MCache.h"
#include "MemoryList.h"
#include "NativePath.h"
#include "PackageWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListEntries = 20000;
constexpr int kIndexEntries = 5000;
constexpr int kExtractEvery = 10;  // 500 of the 5,000 entries
constexpr std::size_t kFileBytes = 64 * 1024;
const char* const kExts[] = {"ut2", "utx", "u", "ogg", "uax"};

using vln::bench::BenchPlatform;
using vln::bench::QuietDialogs;

void writeBytes(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string key(int i) {
    std::string s("C");
    s += std::to_string(1000000 + i);
    s += "A0B1C2D3E4F5";
    return s;
}
std::string name(int i) {
    std::string s("Bench");
    s += std::to_string(i);
    s += '.';
    s += kExts[i % 5];
    return s;
}

// The key of entry i as the game gives it: the GUID of its package.
std::string guidKey(int i) {
    char sz[33];
    std::snprintf(sz, sizeof sz, "%08X00000000A0B1C2D3%08X", 0xCAC00000u + static_cast<unsigned>(i),
                  static_cast<unsigned>(i));
    return sz;
}

std::string indexText(int n, bool bGuids = false) {
    std::string s = "[Cache]\r\n";
    for (int i = 0; i < n; ++i) s += (bGuids ? guidKey(i) : key(i)) + "=" + name(i) + "\r\n";
    return s;
}

// A game folder with a cache, and the settings and services that go with it.
class Game {
public:
    // bGuids: the keys are GUIDs and the cache files packages of those GUIDs.
    explicit Game(int nEntries, bool bGuidKeys = false) : bGuids(bGuidKeys) {
        std::random_device rd;
        root = fs::temp_directory_path() / (std::string("vln-bench-cache-") + std::to_string(rd()));
        fs::create_directories(root / "Cache");
        platform.sHome = root.string();
        cfg.valueSet("VLN.Paths", "UPath", vln::fsString(root) + static_cast<char>(fs::path::preferred_separator));
        const char* table[][2] = {{"u", "System\\"},        {"int", "System\\"}, {"ut2", "Maps\\"},
                                  {"utx", "Textures\\"},    {"ogg", "Music\\"},  {"uax", "Sounds\\"},
                                  {"usx", "StaticMeshes\\"}};
        for (const auto& row : table) cfg.valueSet("VLN.Cache.Extensions", row[0], row[1]);
        writeBytes(root / "Cache" / "Cache.ini", indexText(nEntries, bGuids));
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The cache files: the ones to extract full size, the others one byte.
    void cacheFiles(int nEntries, bool bOnlyExtracted) {
        const std::string sFull(kFileBytes, 'x');
        for (int i = 0; i < nEntries; ++i) {
            const bool bExtracted = i % kExtractEvery == 0;
            if (bOnlyExtracted && !bExtracted) continue;
            if (bGuids) {
                const auto header = vln::demowriter::headerOfGuid(guidKey(i));
                writeBytes(root / "Cache" / (guidKey(i) + ".uxx"),
                           vln::demowriter::packageFileBytes(header, bExtracted ? kFileBytes : 1));
            } else {
                writeBytes(root / "Cache" / (key(i) + ".uxx"), bExtracted ? sFull : std::string("x"));
            }
        }
    }
    void selectExtracted() {
        vln::cacheListFill(ctx, lst);
        for (int r = 0; r < lst.count(); ++r) lst.setSelected(r, r % kExtractEvery == 0);
    }
    void clearDestinations() {
        for (const char* d : {"System", "Maps", "Textures", "Music", "Sounds"}) fs::remove_all(root / d);
    }

    const bool bGuids;
    fs::path root;
    vln::CCfgIO cfg;
    BenchPlatform platform;
    QuietDialogs dialogs;
    vln::AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    vln::MemoryList lst;
};

void BM_ReadCfg20k(benchmark::State& state) {
    Game game(kListEntries);
    const std::string sFolder = game.cfg.valueGet("VLN.Paths", "UPath") + "Cache\\";
    for (auto _ : state) {
        vln::CCfgIO ini(game.root.string());
        benchmark::DoNotOptimize(ini.readCfg("Cache.ini", sFolder));
    }
}
BENCHMARK(BM_ReadCfg20k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheListFill20k(benchmark::State& state) {
    Game game(kListEntries);
    for (auto _ : state) {
        vln::cacheListFill(game.ctx, game.lst);
        benchmark::DoNotOptimize(game.lst.count());
    }
    if (game.lst.count() != kListEntries) state.SkipWithError("the list is incomplete");
}
BENCHMARK(BM_CacheListFill20k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFile500(benchmark::State& state) {
    Game game(kIndexEntries);
    game.cacheFiles(kIndexEntries, false);
    const char* folders[] = {"Maps", "Textures", "System", "Music", "Sounds"};
    for (auto _ : state) {
        state.PauseTiming();
        game.clearDestinations();
        state.ResumeTiming();
        for (int i = 0; i < kIndexEntries; i += kExtractEvery) {
            const fs::path dir = game.root / folders[i % 5];
            fs::create_directories(dir);
            fs::copy_file(game.root / "Cache" / (key(i) + ".uxx"), dir / name(i), fs::copy_options::overwrite_existing);
        }
    }
}
BENCHMARK(BM_CopyFile500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Extract500DeleteOff(benchmark::State& state) {
    Game game(kIndexEntries);
    game.cacheFiles(kIndexEntries, false);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearDestinations();
        game.selectExtracted();
        state.ResumeTiming();
        vln::cacheExtract(game.ctx, game.lst, false);
    }
    if (game.dialogs.iBoxes != 0 || !fs::exists(game.root / "Maps" / name(0))) state.SkipWithError("extraction failed");
}
BENCHMARK(BM_Extract500DeleteOff)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Extract500DeleteOn(benchmark::State& state) {
    Game game(kIndexEntries);
    game.cacheFiles(kIndexEntries, false);
    const std::string sIndex = indexText(kIndexEntries);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearDestinations();
        writeBytes(game.root / "Cache" / "Cache.ini", sIndex);
        game.cacheFiles(kIndexEntries, true);
        game.selectExtracted();
        state.ResumeTiming();
        vln::cacheExtract(game.ctx, game.lst, true);
    }
    if (game.dialogs.iBoxes != 0 || game.lst.count() != kIndexEntries - kIndexEntries / kExtractEvery)
        state.SkipWithError("extraction failed");
}
BENCHMARK(BM_Extract500DeleteOn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 500 files extracted by their keys, as the Demo tab asks: no list
// to refill afterwards.
void BM_Extract500ByKeys(benchmark::State& state) {
    Game game(kIndexEntries);
    game.cacheFiles(kIndexEntries, false);
    std::vector<std::string> vKeys;
    for (int i = 0; i < kIndexEntries; i += kExtractEvery) vKeys.push_back(key(i));
    for (auto _ : state) {
        state.PauseTiming();
        game.clearDestinations();
        game.selectExtracted();
        state.ResumeTiming();
        vln::cacheKeysExtract(game.ctx, vKeys, false);
    }
}
BENCHMARK(BM_Extract500ByKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

// A refill of the list once the 500 are installed: every installed row asks
// for both files' facts. With keys that are GUIDs and packages for files
// (argument 1) the installed files' versions answer whether the two match;
// otherwise (argument 0) the bytes do, as for files without versions.
void BM_RefillInstalled500(benchmark::State& state) {
    Game game(kIndexEntries, state.range(0) != 0);
    game.cacheFiles(kIndexEntries, false);
    game.selectExtracted();
    vln::cacheExtract(game.ctx, game.lst, false);
    for (auto _ : state) {
        vln::cacheListFill(game.ctx, game.lst);
    }
    int nMarked = 0;
    for (int r = 0; r < game.lst.count(); ++r) nMarked += game.lst.markGet(r).empty() ? 0 : 1;
    if (nMarked != kIndexEntries / kExtractEvery) state.SkipWithError("the installed rows are not all marked");
}
BENCHMARK(BM_RefillInstalled500)->ArgName("guids")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The demo list of a System folder with 5,000 demos, and the missing-package
// check of a demo with 300 package lines against package folders of 10,000
// files each, each beside a bare scan of the same folders.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "DemoWriter.h"
#include "FakePlatform.h"
#include "MDemo.h"
#include "MemoryList.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using vln::test::TempDir;

constexpr int kDemos = 4999;  // plus Packs300.dem: 5,000 demos
constexpr int kFilesPerFolder = 10000;
constexpr int kPackages = 300;
constexpr const char* kFolders[] = {"System", "Textures", "Maps", "StaticMeshes", "Sounds", "Cache", "Animations"};

void touch(const fs::path& p) { std::ofstream(p, std::ios::binary) << 'x'; }

// One game folder for the whole run: System with the demos, and every package
// folder with kFilesPerFolder files.
struct Game {
    TempDir dir;
    std::vector<std::string> vPackages;  // half of them present, in any case

    Game() {
        for (const char* szFolder : kFolders) fs::create_directories(dir.path() / szFolder);
        for (int i = 0; i < kDemos; ++i) touch(dir.path() / "System" / ("Demo " + std::to_string(i) + ".dem"));
        for (int f = 0; f < 7; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                touch(dir.path() / kFolders[f] / ("Pack" + std::to_string(f) + "_" + std::to_string(i) + ".u"));
        std::vector<vln::demowriter::Package> vDemoPacks;
        for (int i = 0; i < kPackages; ++i) {
            if (i % 2 == 0)
                vPackages.push_back("PACK" + std::to_string(i % 7) + "_" + std::to_string(i * 31) + ".U");
            else
                vPackages.push_back("Missing" + std::to_string(i) + ".u");
            vDemoPacks.push_back(
                {"0123456789ABCDEF0123456789ABCDEF", "P" + std::to_string(i), 1, 100000 + i, 1, vPackages.back()});
        }
        vln::demowriter::writeDemo((dir.path() / "System" / "Packs300.dem").string(), vDemoPacks, "DM-Bench");
    }
};

Game& game() {
    static Game s_game;
    return s_game;
}

struct Context {
    vln::CCfgIO cfg;
    vln::test::FakePlatform platform;
    vln::test::ScriptedDialogs dialogs;
    vln::AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    Context() { cfg.valueSet("VLN.Paths", "UPath", game().dir.withSlash()); }
};

size_t bareScan(const fs::path& p) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(p)) {
        benchmark::DoNotOptimize(e);
        ++n;
    }
    return n;
}

void BM_BareScanSystem(benchmark::State& state) {
    const fs::path p = game().dir.path() / "System";
    for (auto _ : state) benchmark::DoNotOptimize(bareScan(p));
}
BENCHMARK(BM_BareScanSystem)->Unit(benchmark::kMillisecond);

void BM_DemosFill(benchmark::State& state) {
    Context c;
    vln::MemoryList lst;
    for (auto _ : state) {
        vln::demosFill(c.ctx, lst);
        benchmark::DoNotOptimize(lst.count());
    }
    if (lst.count() != kDemos + 1) state.SkipWithError("wrong number of demos");
}
BENCHMARK(BM_DemosFill)->Unit(benchmark::kMillisecond);

void BM_BareScanSevenFolders(benchmark::State& state) {
    for (auto _ : state)
        for (const char* szFolder : kFolders) benchmark::DoNotOptimize(bareScan(game().dir.path() / szFolder));
}
BENCHMARK(BM_BareScanSevenFolders)->Unit(benchmark::kMillisecond);

void BM_PacksExist(benchmark::State& state) {
    Context c;
    for (auto _ : state) benchmark::DoNotOptimize(vln::packsExist(c.ctx, game().vPackages));
    const auto vFound = vln::packsExist(c.ctx, game().vPackages);
    if (std::count(vFound.begin(), vFound.end(), true) != kPackages / 2) state.SkipWithError("wrong packages found");
}
BENCHMARK(BM_PacksExist)->Unit(benchmark::kMillisecond);

// The whole selection: the library reads the 300 package lines, then the
// folders are checked.
void BM_PacksFill(benchmark::State& state) {
    Context c;
    c.platform.sProgramFolder = ZERLIND_DIR;
    vln::MemoryList lst;
    for (auto _ : state) {
        vln::packsFill(c.ctx, lst, "Packs300");
        benchmark::DoNotOptimize(lst.count());
    }
    if (lst.count() != kPackages / 2) state.SkipWithError("wrong number of missing packages");
}
BENCHMARK(BM_PacksFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

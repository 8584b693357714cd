// The demo list of a System folder with 5,000 demos, and the missing-package
// check of a demo with 300 package lines against package folders of 10,000
// files each, each beside a bare scan of the same folders; and the package
// list of a demo whose 40 packages are all installed, with the versions
// checked and without.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "PackageWriter.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using vln::test::TempDir;

constexpr int kDemos = 4997;  // plus Packs300.dem and the two Installed40 demos: 5,000 demos
constexpr int kFilesPerFolder = 10000;
constexpr int kPackages = 300;
constexpr int kInstalled = 40;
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

        // 40 installed packages, spread over the folders, each of the version
        // its demo needs. The second demo names the same files with GUIDs
        // that are no GUIDs: its versions are not checked, as before there
        // were versions to check.
        std::vector<vln::demowriter::Package> vChecked;
        std::vector<vln::demowriter::Package> vNamesOnly;
        for (int i = 0; i < kInstalled; ++i) {
            char szGuid[33];
            std::snprintf(szGuid, sizeof szGuid, "%08X0000000000000000%08X", 0xC0DE0000u + static_cast<unsigned>(i),
                          static_cast<unsigned>(i));
            const std::string sFile = "Installed" + std::to_string(i) + ".u";
            const fs::path p = dir.path() / kFolders[i % 7] / sFile;
            std::ofstream(p, std::ios::binary)
                << vln::demowriter::packageFileBytes(vln::demowriter::headerOfGuid(szGuid, 3), 4096);
            vChecked.push_back({szGuid, "I" + std::to_string(i), 1, 4096, 2, sFile});
            vNamesOnly.push_back({"-", "I" + std::to_string(i), 1, 4096, 2, sFile});
        }
        vln::demowriter::writeDemo((dir.path() / "System" / "Installed40.dem").string(), vChecked, "DM-Bench");
        vln::demowriter::writeDemo((dir.path() / "System" / "Installed40Names.dem").string(), vNamesOnly, "DM-Bench");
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
    if (lst.count() != kDemos + 3) state.SkipWithError("wrong number of demos");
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

// A demo whose 40 packages are all installed in the version it needs: the
// package list with each installed file's version read (argument 1), and
// the same files found by name alone (argument 0).
void BM_PacksFillInstalled40(benchmark::State& state) {
    Context c;
    c.platform.sProgramFolder = ZERLIND_DIR;
    vln::MemoryList lst;
    const fs::path demo = game().dir.path() / "System" / (state.range(0) ? "Installed40.dem" : "Installed40Names.dem");
    for (auto _ : state) {
        vln::packsFill(c.ctx, lst, demo);
        benchmark::DoNotOptimize(lst.count());
    }
    if (lst.count() != 0) state.SkipWithError("a package was listed");
}
BENCHMARK(BM_PacksFillInstalled40)->ArgName("versions")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Installing downloaded .uz2 files, against the plain work underneath: each
// file read whole, its chunks inflated with zlib's uncompress, and the result
// written with one write; and the memory that installing a 500 MiB one takes.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AppContext.h"
#include "BenchServices.h"
#include "Install.h"
#include "NativePath.h"
#include "PackageWriter.h"
#include "Uz2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 50;
constexpr std::size_t kPackageBytes = std::size_t{2} << 20;
constexpr std::size_t kLargeBytes = std::size_t{500} << 20;

using vln::bench::BenchPlatform;
using vln::bench::QuietDialogs;

void writeBytes(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::string readBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A package of about 2 MiB that compresses about as a map does (roughly to
// half): a header, then bytes drawn from a small alphabet in runs.
std::string packageOf(int i) {
    vln::demowriter::PackageHeader h;
    h.guid = {0xB0000000u + static_cast<std::uint32_t>(i), 1, 2, 3};
    std::string s = vln::demowriter::packageHeaderBytes(h);
    std::minstd_rand rng(static_cast<std::uint32_t>(i + 1));
    while (s.size() < kPackageBytes) {
        const char c = static_cast<char>('A' + rng() % 23);
        s.append(1 + rng() % 3, c);
    }
    s.resize(kPackageBytes);
    return s;
}

// A download folder of 50 .uz2 files and a game folder to install them into.
class Downloads {
public:
    Downloads() {
        std::random_device rd;
        root = fs::temp_directory_path() / (std::string("vln-bench-install-") + std::to_string(rd()));
        fs::create_directories(root / "Downloads");
        fs::create_directories(game());
        platform.sHome = root.string();
        cfg.valueSet("VLN.Paths", "UPath", vln::fsString(game()) + static_cast<char>(fs::path::preferred_separator));
        cfg.valueSet("VLN.Cache.Extensions", "ut2", "Maps\\");
        for (int i = 0; i < kFiles; ++i) {
            const fs::path p = root / "Downloads" / ("DM-Bench" + std::to_string(i) + ".ut2.uz2");
            writeBytes(p, vln::demowriter::uz2Bytes(packageOf(i)));
            vFiles.push_back(p);
        }
    }
    ~Downloads() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path game() const { return root / "game"; }
    void clearInstalled() const {
        fs::remove_all(game() / "Maps");
        fs::remove_all(root / "plain");
        fs::create_directories(root / "plain");
    }

    fs::path root;
    std::vector<fs::path> vFiles;
    vln::CCfgIO cfg;
    BenchPlatform platform;
    QuietDialogs dialogs;
    vln::AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
};

Downloads& downloads() {
    static Downloads d;
    return d;
}

void BM_Install50Uz2(benchmark::State& state) {
    Downloads& d = downloads();
    std::size_t iInstalled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInstalled();
        state.ResumeTiming();
        iInstalled = 0;
        for (const vln::InstallLine& line : vln::downloadsInstall(d.ctx, d.vFiles))
            if (line.e == vln::InstallOutcome::Installed) ++iInstalled;
    }
    if (iInstalled != kFiles || d.dialogs.iBoxes != 0) state.SkipWithError("the install failed");
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kPackageBytes));
}
BENCHMARK(BM_Install50Uz2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a plain loop does: read the file, uncompress each chunk into one
// buffer, write the result with one write. bFlush adds the flush to the disk
// that an install makes before a file counts as done.
void plainLoop(benchmark::State& state, bool bFlush) {
    Downloads& d = downloads();
    std::vector<unsigned char> out(kPackageBytes + 65536);
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInstalled();
        state.ResumeTiming();
        int i = 0;
        for (const fs::path& p : d.vFiles) {
            const std::string s = readBytes(p);
            std::size_t at = 0;
            std::size_t iOut = 0;
            while (at + 8 <= s.size()) {
                std::uint32_t iPacked = 0;
                std::uint32_t iSize = 0;
                for (int b = 3; b >= 0; --b)
                    iPacked = (iPacked << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(b)]);
                for (int b = 3; b >= 0; --b)
                    iSize = (iSize << 8) | static_cast<unsigned char>(s[at + 4 + static_cast<std::size_t>(b)]);
                uLongf iLen = iSize;
                if (uncompress(out.data() + iOut, &iLen, reinterpret_cast<const Bytef*>(s.data() + at + 8), iPacked) !=
                    Z_OK) {
                    state.SkipWithError("uncompress failed");
                    return;
                }
                iOut += iLen;
                at += 8 + iPacked;
            }
            std::FILE* f = std::fopen((d.root / "plain" / ("DM-Bench" + std::to_string(i++) + ".ut2")).c_str(), "wb");
            std::fwrite(out.data(), 1, iOut, f);
            if (bFlush) {
                std::fflush(f);
                fsync(fileno(f));
            }
            std::fclose(f);
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kPackageBytes));
}

void BM_PlainUncompressWrite50(benchmark::State& state) { plainLoop(state, false); }
BENCHMARK(BM_PlainUncompressWrite50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainUncompressWriteFlush50(benchmark::State& state) { plainLoop(state, true); }
BENCHMARK(BM_PlainUncompressWriteFlush50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A value of /proc/self/status in KiB ("VmHWM", the peak resident size).
long statusKiB(const std::string& sKey) {
    std::ifstream f("/proc/self/status");
    std::string sLine;
    while (std::getline(f, sLine)) {
        if (sLine.compare(0, sKey.size() + 1, sKey + ":") == 0) return std::stol(sLine.substr(sKey.size() + 1));
    }
    return -1;
}

// The peak resident size starts again from the present one.
void peakReset() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A .uz2 of a 500 MiB package, written chunk by chunk so that making it never
// holds more than a chunk either.
fs::path largeUz2(const Downloads& d) {
    const fs::path p = d.root / "Downloads" / "DM-Large.ut2.uz2";
    if (fs::exists(p)) return p;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    std::minstd_rand rng(7);
    vln::demowriter::PackageHeader h;
    std::string sChunk = vln::demowriter::packageHeaderBytes(h);
    for (std::size_t iDone = 0; iDone < kLargeBytes;) {
        while (sChunk.size() < vln::kUz2MaxChunk) sChunk.append(1 + rng() % 3, static_cast<char>('A' + rng() % 23));
        sChunk.resize(vln::kUz2MaxChunk);
        const std::string sPacked = vln::demowriter::zlibBytes(sChunk);
        const std::string sOut = vln::demowriter::uz2Chunk(static_cast<std::uint32_t>(sPacked.size()),
                                                           static_cast<std::uint32_t>(sChunk.size()), sPacked);
        f.write(sOut.data(), static_cast<std::streamsize>(sOut.size()));
        iDone += sChunk.size();
        sChunk.clear();
    }
    return p;
}

// How much the peak resident size grows while a 500 MiB .uz2 is installed:
// it is streamed a chunk at a time, so the growth stays at a few chunks and
// the buffers around them.
void BM_InstallLargeUz2Memory(benchmark::State& state) {
    Downloads& d = downloads();
    const fs::path p = largeUz2(d);
    long iGrowth = 0;
    long iPeak = 0;
    bool bInstalled = false;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInstalled();
        peakReset();
        const long iBase = statusKiB("VmHWM");
        state.ResumeTiming();
        const std::vector<vln::InstallLine> v = vln::downloadsInstall(d.ctx, {p});
        state.PauseTiming();
        iPeak = std::max(iPeak, statusKiB("VmHWM"));
        iGrowth = std::max(iGrowth, iPeak - iBase);
        bInstalled = v.size() == 1 && v[0].e == vln::InstallOutcome::Installed;
        state.ResumeTiming();
    }
    if (!bInstalled) state.SkipWithError("the install failed");
    state.counters["peak_KiB"] = static_cast<double>(iPeak);
    state.counters["peak_growth_KiB"] = static_cast<double>(iGrowth);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBytes));
}
BENCHMARK(BM_InstallLargeUz2Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

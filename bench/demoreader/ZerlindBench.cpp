// Reading a 64 MiB demo whose level line stands in its last frame: the
// package enumeration, the dump and the program's demo details, against
// reading the file once with a 64 KiB buffer in the same run.
//   game:  package lines, then game packets without lines and quiet ticks
//   lines: nothing but package lines (every frame gives entries)
#include "DemoDetails.h"
#include "DemoWriter.h"
#include "Zerlind.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Shows nothing and returns 1 at once, so a message raised during a run cannot hold it up waiting
// for a click.
extern "C" int ZerlindHostMessageBox(const char*, const char*, unsigned int) { return 1; }

namespace {

using vln::demowriter::Bytes;
using vln::demowriter::DemoWriter;

// 64 MiB is 67,108,864 bytes and a lower bound: both writers add frames until they reach it and
// then append the level line, so the files end up slightly larger. The byte rates therefore use
// the real file sizes.
constexpr std::size_t kDemoSize = 64u << 20;

// The process id in the folder name keeps two simultaneous runs apart. The folder string must end
// in a slash, because file names are appended to it directly.
struct Fixture {
    std::filesystem::path dir;
    std::string folder;

    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("zerlind-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        folder = dir.string() + "/";
        writeGame();
        writeLines();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // Entries differ only by their number: entry 5 gives Package5, 1005 and Package5.u.
    static std::vector<std::string> packages(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            vln::demowriter::Package p{
                "0123456789ABCDEF0123456789ABCDEF",  "Package" + std::to_string(i), 1, 1000 + i, 1,
                "Package" + std::to_string(i) + ".u"};
            lines.push_back(vln::demowriter::packageLine(p));
        }
        return lines;
    }

    // The fixed seed makes the generator yield the same sequence in each run, so timings of
    // different runs refer to the same demo.
    void writeGame() const {
        std::mt19937 rng(35);
        DemoWriter w;
        w.lines(packages(200), 1);
        Bytes plain;
        while (w.size() < kDemoSize) {
            // A game packet: no line at offset 7, the rest random.
            const std::size_t len = 40 + rng() % 472;
            // The buffer is reused, so this wipes the previous packet. The loop below leaves the
            // first eight bytes and the last one zero: with a length of 40, only indexes 8 to 38
            // become random.
            plain.assign(len, 0);
            for (std::size_t i = 8; i + 1 < len; ++i) plain[i] = static_cast<std::uint8_t>(rng());
            w.packet(plain, 2 + static_cast<int>(rng() % 6));
            if (rng() % 4 == 0) w.emptyFrames(1);
        }
        w.lines({vln::demowriter::welcomeLine("CTF-Citadel")});
        w.save(folder + "game.dem");
    }

    // One batch of 64 lines is built once and repeated, so the same packages come round again and
    // again.
    void writeLines() const {
        DemoWriter w;
        const auto lines = packages(64);
        while (w.size() < kDemoSize) w.lines(lines, 1);
        w.lines({vln::demowriter::welcomeLine("CTF-Citadel")});
        w.save(folder + "lines.dem");
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so generating the
// demos is never measured. Both files then serve all benchmarks until the program exits.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The benchmark argument is the index here: 0 is the game demo, 1 the lines demo.
const char* kDemos[] = {"game.dem", "lines.dem"};

void BM_ReadBaseline(benchmark::State& state) {
    const std::string path = fixture().folder + kDemos[static_cast<std::size_t>(state.range(0))];
    std::vector<char> buf(64 * 1024);
    std::size_t total = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        // Reset for each pass, since the rate below multiplies the bytes of a single pass by the
        // iterations.
        total = 0;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetLabel(kDemos[static_cast<std::size_t>(state.range(0))]);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(total));
}

void BM_Enumerate(benchmark::State& state) {
    const std::string name = kDemos[static_cast<std::size_t>(state.range(0))];
    const std::string& folder = fixture().folder;
    char guid[64], pkg[255], fname[255];
    // The entry only points at these three buffers, so they must outlive the whole enumeration;
    // each step reuses the same entry.
    PackEntry e{guid, pkg, 0, 0, 0, fname};
    std::int64_t entries = 0;
    for (auto _ : state) {
        int r = FindFirstPack(name.c_str(), folder.c_str(), &e);
        entries = 0;
        // Any other result ends the walk, but only ZERLIND_NO_ENTRY counts as a proper end. The
        // enumeration is closed in both cases before the next iteration opens it again.
        while (r == ZERLIND_ENTRY) {
            ++entries;
            r = FindNextPack(&e);
        }
        FindClosePack();
        if (r != ZERLIND_NO_ENTRY) state.SkipWithError("the enumeration did not end at the level line");
    }
    state.SetLabel(name);
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(folder + name)));
}

void BM_Dump(benchmark::State& state) {
    const std::string name = kDemos[static_cast<std::size_t>(state.range(0))];
    const std::string& folder = fixture().folder;
    for (auto _ : state) {
        if (kv_GetFileInfo(name.c_str(), folder.c_str()) != ZERLIND_DONE) state.SkipWithError("the dump failed");
    }
    state.SetLabel(name);
    // The suffix follows the full demo name, extension included: game.dem gives game.dempacks.txt.
    state.counters["dump_MiB"] =
        static_cast<double>(std::filesystem::file_size(folder + name + "packs.txt")) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(folder + name)));
}

// The details read every frame's words, and the lines of every packet up to
// the welcome line.
void BM_Details(benchmark::State& state) {
    const std::string name = kDemos[static_cast<std::size_t>(state.range(0))];
    const std::string path = fixture().folder + name;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const auto d = vln::demoDetailsRead(path);
        // The null test comes first, so a failed read is reported rather than dereferenced, and
        // the frame count then falls back to 0.
        if (!d || d->sMap != "CTF-Citadel" || d->bCutShort) state.SkipWithError("the details are wrong");
        frames = d ? d->iFrames : 0;
        benchmark::DoNotOptimize(frames);
    }
    state.SetLabel(name);
    state.counters["frames"] = static_cast<double>(frames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_ReadBaseline)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Details)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enumerate)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dump)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Reading the game's cache index and the program's settings, and looking
// values up, against a plain read of the same file's lines and, where it is
// installed, against inih reading the same file into key/value pairs.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CCfgIO.h"

#ifdef VLN_BENCH_INIH
#include <ini.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kCacheEntries = 50000;
constexpr int kLookups = 100000;

// A folder with a generated "Cache.ini" and "VLN.cfg", made once per run.
class BenchFiles {
public:
    BenchFiles() {
        m_dir = fs::temp_directory_path() / ("vln-cfg-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        std::mt19937_64 rng(7);
        std::string s = "[Cache]\r\n";
        char key[33];
        for (int i = 0; i < kCacheEntries; ++i) {
            std::snprintf(key, sizeof key, "%016llX%016llX", static_cast<unsigned long long>(rng()),
                          static_cast<unsigned long long>(rng()));
            m_keys.emplace_back(key);
            s += key;
            s += "=SomeMap" + std::to_string(i % 10000) + ".ut2\r\n";
        }
        write("Cache.ini", s);

        std::string v;
        const char* sections[] = {"VLN.Paths", "VLN.Game", "VLN.Demo", "VLN.Profiles", "VLN.Window"};
        for (int i = 0; i < 30; ++i) {
            if (i % 6 == 0) v += std::string(i ? "\r\n" : "") + "[" + sections[i / 6] + "]\r\n";
            v += "Setting" + std::to_string(i) + "=C:\\UT2003\\System\\Value" + std::to_string(i) + "\r\n";
        }
        write("VLN.cfg", v);
    }
    ~BenchFiles() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string folder() const { return m_dir.string() + "/"; }
    const fs::path& dir() const { return m_dir; }
    const std::vector<std::string>& keys() const { return m_keys; }

private:
    void write(const char* name, const std::string& s) {
        std::ofstream f(m_dir / name, std::ios::binary);
        f.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
    fs::path m_dir;
    std::vector<std::string> m_keys;
};

const BenchFiles& files() {
    static BenchFiles s_files;
    return s_files;
}

// The baseline: the whole file in one read, split into lines at CR LF, CR or LF.
void BM_BaselineReadLines(benchmark::State& state) {
    const fs::path p = files().dir() / "Cache.ini";
    for (auto _ : state) {
        std::ifstream f(p, std::ios::binary);
        std::string text(fs::file_size(p), '\0');
        f.read(text.data(), static_cast<std::streamsize>(text.size()));
        std::vector<std::string> lines;
        size_t i = 0;
        while (i < text.size()) {
            size_t e = text.find_first_of("\r\n", i);
            if (e == std::string::npos) e = text.size();
            lines.emplace_back(text, i, e - i);
            i = e;
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_BaselineReadLines)->Unit(benchmark::kMillisecond);

#ifdef VLN_BENCH_INIH
// The peer: inih reads the file line by line and hands each pair over; the
// pairs go into a vector, as a program would keep them.
using Pairs = std::vector<std::pair<std::string, std::string>>;

int keepPair(void* user, const char* /*section*/, const char* name, const char* value) {
    static_cast<Pairs*>(user)->emplace_back(name, value);
    return 1;
}

void BM_InihReadCacheIni(benchmark::State& state) {
    const std::string sFile = (files().dir() / "Cache.ini").string();
    for (auto _ : state) {
        Pairs pairs;
        int err = ini_parse(sFile.c_str(), keepPair, &pairs);
        if (err != 0 || pairs.size() != kCacheEntries) state.SkipWithError("Cache.ini not read by inih");
        benchmark::DoNotOptimize(pairs.data());
    }
}
BENCHMARK(BM_InihReadCacheIni)->Unit(benchmark::kMillisecond);
#endif

void BM_ReadCacheIni(benchmark::State& state) {
    for (auto _ : state) {
        vln::CCfgIO cfg;
        bool ok = cfg.readCfg("Cache.ini", files().folder());
        if (!ok || cfg.sectionLen("Cache") != kCacheEntries) state.SkipWithError("Cache.ini not read");
        benchmark::DoNotOptimize(cfg);
    }
}
BENCHMARK(BM_ReadCacheIni)->Unit(benchmark::kMillisecond);

void BM_ReadVlnCfg(benchmark::State& state) {
    for (auto _ : state) {
        vln::CCfgIO cfg;
        bool ok = cfg.readCfg("VLN.cfg", files().folder());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(cfg);
    }
}
BENCHMARK(BM_ReadVlnCfg)->Unit(benchmark::kMicrosecond);

// Lookups that switch between sections: cache keys (in another case than
// stored) alternate with settings of the program's sections.
void BM_ValueGetAcrossSections(benchmark::State& state) {
    vln::CCfgIO cfg;
    cfg.readCfg("Cache.ini", files().folder());
    cfg.readCfg("VLN.cfg", files().folder());
    const char* sections[] = {"VLN.Paths", "VLN.Game", "VLN.Demo", "VLN.Profiles", "VLN.Window"};
    std::vector<std::pair<std::string, std::string>> queries;
    std::mt19937 rng(3);
    for (int i = 0; i < kLookups; ++i) {
        if (i % 2) {
            std::string k = files().keys()[rng() % files().keys().size()];
            for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            queries.emplace_back("cache", k);
        } else {
            int s = static_cast<int>(rng() % 30);
            queries.emplace_back(sections[s / 6], "setting" + std::to_string(s));
        }
    }
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& [s, f] : queries) total += cfg.valueGet(s, f).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_ValueGetAcrossSections)->Unit(benchmark::kMillisecond);

#ifdef __linux__
// The process's resident size in KiB.
long residentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * 4;
}

// The memory that a store holding the read "Cache.ini" takes: the resident
// size with the store alive against the size before it was read. Meaningful
// only as the first benchmark of a process:
//   cfg_bench --benchmark_filter=Resident
void BM_ResidentAfterReadCacheIni(benchmark::State& state) {
    files();
    const long before = residentKiB();
    auto cfg = std::make_unique<vln::CCfgIO>();
    cfg->readCfg("Cache.ini", files().folder());
    const long after = residentKiB();
    for (auto _ : state) benchmark::DoNotOptimize(cfg->sectionLen("Cache"));
    state.counters["resident_KiB"] = static_cast<double>(after);
    state.counters["store_KiB"] = static_cast<double>(after - before);
}
BENCHMARK(BM_ResidentAfterReadCacheIni)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();

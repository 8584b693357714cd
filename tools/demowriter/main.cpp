// demowriter: writes demo files in the game's frame layout.
//   demowriter [OPTIONS] OUT.dem MAP [NAME[:SIZE]]...   a demo announcing these packages
//     --kind=WORD     the kind word of the welcome line (CLIENTDEMO, NETCLIENTDEMO,
//                     SERVERDEMO; CLIENTDEMO when not given)
//     --tickrate=N    the tick rate of the welcome line and of the frames (35)
//     --seconds=S     S seconds of game play after the welcome line (none)
//   demowriter --corpus DIR                   small valid and broken demos and a package header
//                                             (fuzz seeds)
#include "DemoWriter.h"
#include "PackageWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vln::demowriter;

namespace {

std::string guidOf(const std::string& s) {
    // A stable 32-digit hex text per name (FNV-1a, widened).
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llX%016llX", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(h * 0x9E3779B97F4A7C15ull));
    return buf;
}

Package packageOf(const std::string& arg) {
    Package p;
    const auto colon = arg.find(':');
    p.pkg = arg.substr(0, colon);
    p.size = colon == std::string::npos ? 1024 : std::atoi(arg.c_str() + colon + 1);
    p.guid = guidOf(p.pkg);
    p.flags = 1;
    p.gen = 1;
    p.fname = p.pkg + ".u";
    return p;
}

bool bytesSave(const std::string& sPath, const std::string& sBytes) {
    FILE* f = std::fopen(sPath.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(sBytes.data(), 1, sBytes.size(), f) == sBytes.size();
    return std::fclose(f) == 0 && ok;
}

bool writeCorpus(const std::string& sDir) {
    const std::vector<Package> packs{packageOf("CTF-Citadel:2048"), packageOf("XGame:8192"), packageOf("Engine:65536")};
    const std::string d = sDir + "/";
    bool ok = writeDemo(d + "valid.dem", packs, "CTF-Citadel");

    DemoWriter mixed;
    mixed.emptyFrames(2).lines({"GUI=a PKG=Alpha FLA=2 SIZ=1024 GEN=3 FNA=Alpha.u", "gui=b   pkg=Beta siz=12abc"});
    mixed.packet(plainPacket({"FNA=x.u LEVEL=DM-Antalus"}), 2).emptyFrames(1);
    ok = mixed.save(d + "mixed.dem") && ok;

    DemoWriter broken = demoOf(packs, "DM-Asbestos");
    broken.badMarkerFrame(0x84).oversizeFrame(600).truncate(broken.size() - 5);
    ok = broken.save(d + "broken.dem") && ok;

    DemoWriter cut;
    cut.lines({packageLine(packs[0])}).frameWords(0, 1, 40).raw(Bytes{1, 2, 3});
    ok = cut.save(d + "cut.dem") && ok;

    // The first bytes of a package file, for the package version reader, and
    // a downloaded .uz2 file of a small package in chunks of 64 bytes.
    ok =
        bytesSave(d + "package.ut2", packageHeaderBytes({{0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u}, 130})) &&
        ok;
    ok = bytesSave(d + "package.ut2.uz2", uz2Bytes(packageFileBytes({{1, 2, 3, 4}, 2}, 200), 64)) && ok;
    return ok;
}

int usage() {
    std::fprintf(stderr,
                 "usage: demowriter [--kind=WORD] [--tickrate=N] [--seconds=S] OUT.dem MAP [NAME[:SIZE]]...\n"
                 "       demowriter --corpus DIR\n");
    return 2;
}

}  // namespace

// The value of "--name=VALUE" when arg is that option.
bool optionValue(const std::string& arg, const std::string& sName, std::string& sValue) {
    if (arg.rfind(sName + "=", 0) != 0) return false;
    sValue = arg.substr(sName.size() + 1);
    return true;
}

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string first = argv[1];
    try {
        if (first == "--corpus") {
            if (!writeCorpus(argv[2])) {
                std::fprintf(stderr, "demowriter: cannot write into %s\n", argv[2]);
                return 1;
            }
            return 0;
        }
        Recording rec;
        int i = 1;
        for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0; ++i) {
            const std::string arg = argv[i];
            std::string v;
            if (optionValue(arg, "--kind", v) && !v.empty()) {
                rec.sKind = v;
            } else if (optionValue(arg, "--tickrate", v) && std::atoi(v.c_str()) > 0) {
                rec.iTickRate = std::atoi(v.c_str());
            } else if (optionValue(arg, "--seconds", v) && std::atof(v.c_str()) >= 0) {
                rec.dSeconds = std::atof(v.c_str());
            } else {
                return usage();
            }
        }
        if (argc - i < 2) return usage();
        const std::string out = argv[i];
        rec.sMap = argv[i + 1];
        std::vector<Package> packs;
        for (int k = i + 2; k < argc; ++k) packs.push_back(packageOf(argv[k]));
        if (!writeDemo(out, packs, rec)) {
            std::fprintf(stderr, "demowriter: cannot write %s\n", out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

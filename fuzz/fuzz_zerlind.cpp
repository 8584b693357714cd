// libFuzzer target: every input is a demo file run through all five exports
// of the demo reader and through the program's demo details reader, and the
// first bytes of a package file run through the package version reader, and
// a downloaded .uz2 file through its inflater.
#include "DetailsDrive.h"
#include "PackageVersion.h"
#include "Uz2.h"
#include "ZerlindDrive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string gMessages;
}  // namespace

// The library shows its messages through this hook; they are kept for the
// driver's comparison with its model.
extern "C" int ZerlindHostMessageBox(const char* szText, const char* szCaption, unsigned int) {
    gMessages += std::string(szCaption) + ": " + szText + "\n";
    return 1;
}

namespace {

class HookLog : public zerlind_drive::MessageLog {
public:
    void begin() override { gMessages.clear(); }
    std::string take() override { return std::move(gMessages); }
};

const std::string& folder() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path p =
            std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("zerlind-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t n) {
    HookLog log;
    zerlind_drive::drive(pData, n, folder(), log);
    const std::string sDiff = details_drive::drive(pData, n, folder());
    if (!sDiff.empty()) {
        std::fprintf(stderr, "demo details differ from the model's:\n%s", sDiff.c_str());
        std::abort();
    }
    // A version is only ever read from a package header: the tag, a file
    // version with GUIDs, and the GUID and generation count within the bytes.
    if (const auto v = vln::packageVersionOf(std::span(pData, n))) {
        const bool bHeader = n >= 53 && pData[0] == 0xC1 && pData[1] == 0x83 && pData[2] == 0x2A && pData[3] == 0x9E &&
                             (pData[4] | pData[5] << 8) >= 68;
        if (!bHeader) {
            std::fprintf(stderr, "a version read from bytes that are no package header\n");
            std::abort();
        }
    }
    // An inflated .uz2 is a package: it begins with the tag.
    std::size_t at = 0;
    std::string sOut;
    vln::Uz2Inflater inflater;
    const vln::Uz2Result res = inflater.run(
        [&](unsigned char* p, std::size_t k) -> std::ptrdiff_t {
            k = std::min(k, n - at);
            std::copy_n(pData + at, k, p);
            at += k;
            return static_cast<std::ptrdiff_t>(k);
        },
        [&](const unsigned char* p, std::size_t k) {
            sOut.append(reinterpret_cast<const char*>(p), k);
            return true;
        });
    if (res && (sOut.size() < 4 || sOut.compare(0, 4, "\xC1\x83\x2A\x9E") != 0 || res.iOut != sOut.size())) {
        std::fprintf(stderr, "a .uz2 inflated to something that is no package\n");
        std::abort();
    }
    return 0;
}

// libFuzzer target: every input is a demo file run through all five exports.
#include "ZerlindDrive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The library shows its messages through this hook; the fuzzer drops them.
extern "C" int ZerlindHostMessageBox(const char*, const char*, unsigned int)
{
    return 1;
}

namespace {

const std::string& folder()
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path p = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                  ("zerlind-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t n)
{
    zerlind_drive::drive(pData, n, folder());
    return 0;
}

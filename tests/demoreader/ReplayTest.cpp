// Replays the named demo files of data/ (inputs that once broke the reader)
// through every entry point.
#include "ZerlindDrive.h"
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(ZerlindReplay, EveryRegressionFileRunsCleanly)
{
    std::vector<std::filesystem::path> files;
    for (const auto& d : std::filesystem::directory_iterator(ZERLIND_TEST_DATA))
        if (d.path().extension() == ".dem")
            files.push_back(d.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no regression files in " << ZERLIND_TEST_DATA;
    for (const auto& p : files) {
        SCOPED_TRACE(p.filename().string());
        std::ifstream in(p, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        vln::test::TempDir dir;
        zt::Messages m;
        zerlind_drive::drive(bytes.data(), bytes.size(), zt::folderOf(dir));
    }
}

}  // namespace

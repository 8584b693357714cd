// Replays the named demo files of data/ (inputs that once broke the reader)
// through every entry point, each checked against the driver's model.
#include "ZerlindDrive.h"
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The driver's message log over the test's capture of the library's messages.
class CapturedLog : public zerlind_drive::MessageLog {
public:
    void begin() override
    {
        m_capture.reset();
        m_capture.emplace();
    }
    std::string take() override
    {
        std::string s = m_capture ? m_capture->take() : std::string();
        m_capture.reset();
        return s;
    }

private:
    std::optional<zt::Messages> m_capture;
};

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
        CapturedLog log;
        zerlind_drive::drive(bytes.data(), bytes.size(), zt::folderOf(dir), log);
    }
}

}  // namespace

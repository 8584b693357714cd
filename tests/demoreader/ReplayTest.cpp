// Replays the named demo files of data/ (inputs that once broke the reader)
// through every entry point, each checked against the driver's model. Each
// file is its own test case, named after the file.
#include "ZerlindDrive.h"
#include "ZerlindTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The driver's message log over the test's capture of the library's messages.
class CapturedLog : public zerlind_drive::MessageLog {
public:
    void begin() override {
        m_capture.reset();
        m_capture.emplace();
    }
    std::string take() override {
        std::string s = m_capture ? m_capture->take() : std::string();
        m_capture.reset();
        return s;
    }

private:
    std::optional<zt::Messages> m_capture;
};

// The names of the regression files in data/, in order.
std::vector<std::string> regressionFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& d : std::filesystem::directory_iterator(ZERLIND_TEST_DATA, ec))
        if (d.path().extension() == ".dem") files.push_back(d.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A file's test name: its name without ".dem", with every character that a
// test name cannot hold ("-", ".") as "_".
std::string caseName(const std::string& sFile) {
    std::string s = std::filesystem::path(sFile).stem().string();
    for (char& c : s)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    return s;
}

class ZerlindReplay : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { zerlind_drive::setOnFailure(zerlind_drive::OnFailure::Throw); }
    static void TearDownTestSuite() { zerlind_drive::setOnFailure(zerlind_drive::OnFailure::Abort); }
};

TEST_P(ZerlindReplay, RunsCleanly) {
    const std::filesystem::path path = std::filesystem::path(ZERLIND_TEST_DATA) / GetParam();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path.string();
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vln::test::TempDir dir;
    CapturedLog log;
    try {
        zerlind_drive::drive(bytes.data(), bytes.size(), zt::folderOf(dir), log);
    } catch (const zerlind_drive::ContractBroken& e) {
        FindClosePack();  // an enumeration cut short must not reach the next case
        FAIL() << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Regression, ZerlindReplay, ::testing::ValuesIn(regressionFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return caseName(p.param); });

// An empty or missing folder would leave the suite above without a case.
TEST(ZerlindReplayFiles, ArePresent) {
    EXPECT_FALSE(regressionFiles().empty()) << "no regression files in " << ZERLIND_TEST_DATA;
}

}  // namespace

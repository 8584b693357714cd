// Save failures that a test running as root can only provoke on POSIX: a file
// size limit makes the write fail midway, as a full disk does.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "CCfgIO.h"
#include "TempDir.h"

using vln::CCfgIO;
using vln::test::TempDir;

namespace {

// Lowers the file size limit for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = limit;
        m_ok = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

TEST(CfgFilePosix, SaveThatFailsWhileWritingKeepsTheOldFile) {
    TempDir dir;
    const std::string sOld = "[A]\r\na=old\r\n";
    dir.write("VLN.cfg", sOld);
    CCfgIO cfg(dir.str());
    ASSERT_TRUE(cfg.readCfg("VLN.cfg", ""));
    cfg.valueSet("A", "a", std::string(64 * 1024, 'n'));
    const std::string sBefore = cfg.toText();
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(cfg.writeCfg("VLN.cfg", ""));
    }
    EXPECT_EQ(TempDir::read(dir.path() / "VLN.cfg"), sOld);
    EXPECT_EQ(cfg.toText(), sBefore);
    int iEntries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++iEntries;
    EXPECT_EQ(iEntries, 1);  // no temporary file left behind
}

TEST(CfgFilePosix, SaveKeepsThePermissionsOfTheReplacedFile) {
    TempDir dir;
    auto p = dir.write("VLN.cfg", "[A]\r\n");
    ASSERT_EQ(chmod(p.c_str(), 0640), 0);
    CCfgIO cfg(dir.str());
    cfg.valueSet("A", "a", "1");
    ASSERT_TRUE(cfg.writeCfg("VLN.cfg", ""));
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace

// Windows: only an ordinary file counts as the settings file; one with the
// hidden or the system attribute does not, as the lists leave such files out.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;

// The window as startup sees it; it does nothing.
class QuietWindow : public IMainWindow {
public:
    void load() override {}
    void setVersionCaption(const std::string&) override {}
    void optTabClick(int16_t) override {}
    void setChkDemo(int16_t, bool) override {}
    bool chkDemo(int16_t) const override { return false; }
    void show() override {}
    void unload() override {}
};

TEST(StartupWin, AHiddenOrSystemSettingsFileIsNotTheSettings) {
    struct Case {
        DWORD dwAttr;
        bool bFirstRun;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, false},
        {FILE_ATTRIBUTE_READONLY, false},
        {FILE_ATTRIBUTE_HIDDEN, true},
        {FILE_ATTRIBUTE_SYSTEM, true},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwAttr);
        test::TempDir dir;
        test::FakePlatform platform;
        platform.sProgramFolder = dir.str();
        test::ScriptedDialogs dialogs;
        CCfgIO cfg(dir.str());
        AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
        const fs::path file = dir.write("VLN.cfg", "[VLN.Paths]\r\nUPath=C:\\Kept\\\r\n");
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.dwAttr));
        QuietWindow frm;

        Main(ctx, frm);

        EXPECT_EQ(dialogs.msgs.size(), c.bFirstRun ? 1u : 0u);
        EXPECT_EQ(cfg.valueGet("VLN.Paths", "UExec"), c.bFirstRun ? "System\\UT2003.exe" : "");
        EXPECT_EQ(cfg.valueGet("VLN.Paths", "UPath"), c.bFirstRun ? "\\" : "C:\\Kept\\");
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace
}  // namespace vln

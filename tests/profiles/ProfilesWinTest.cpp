// Windows: the profile lists take normal files only; a copy with the hidden
// or the system attribute is not listed, as demos and package files are not.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MProfiles.h"
#include "MemoryList.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;

TEST(ProfilesWin, HiddenAndSystemCopiesAreNotListed) {
    test::TempDir prog;
    CCfgIO cfg;
    test::FakePlatform platform;
    test::ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, {}, {}};
    cfg.valueSet("VLN.Paths", "VLNPath", prog.withSlash());
    struct Case {
        const char* szFile;
        DWORD dwAttr;
    } cases[] = {
        {"user.seen.ini", FILE_ATTRIBUTE_NORMAL},
        {"user.hidden.ini", FILE_ATTRIBUTE_HIDDEN},
        {"user.system.ini", FILE_ATTRIBUTE_SYSTEM},
        {"user.both.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"user.readonly.ini", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Case& c : cases) {
        const fs::path p = prog.write(std::string("Data/") + c.szFile, "x");
        ASSERT_TRUE(SetFileAttributesW(p.c_str(), c.dwAttr)) << p;
    }
    MemoryList lst;

    profileListFill(ctx, lst, ProfileSet::User);

    EXPECT_EQ(lst.items(), (std::vector<std::string>{"<default>", "readonly", "seen"}));
    for (const Case& c : cases) SetFileAttributesW((prog.path() / "Data" / c.szFile).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vln

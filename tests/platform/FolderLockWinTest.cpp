// The claim on Windows, run under Wine in the cross build: every spelling of
// a folder that the system leads to the same folder shares one claim.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FolderLock.h"
#include "NativePath.h"
#include "TempDir.h"

namespace vln::test {
namespace {

namespace fs = std::filesystem;
using State = FolderLock::State;

// The 8.3 short form of an existing path; "" when the system has none.
std::string shortForm(const fs::path& p) {
    wchar_t sz[MAX_PATH];
    const DWORD n = GetShortPathNameW(p.c_str(), sz, MAX_PATH);
    return n > 0 && n < MAX_PATH ? fsString(fs::path(std::wstring(sz, n))) : std::string();
}

TEST(FolderLockWinTest, SpellingsThatTheSystemLeadsToOneFolderShareItsClaim) {
    TempDir dir;
    const fs::path folder = dir.path() / "Program Folder With A Long Name";
    fs::create_directories(folder);
    FolderLock first(fsString(folder));
    ASSERT_EQ(first.state(), State::Held);

    std::vector<std::string> spellings = {"\\\\?\\" + fsString(folder)};
    const std::string sShort = shortForm(folder);
    if (!sShort.empty() && sShort != fsString(folder)) spellings.push_back(sShort);
    // A link to the folder, where the system lets this process make one.
    const fs::path link = dir.path() / "link";
    std::error_code ec;
    fs::create_directory_symlink(folder, link, ec);
    if (!ec && fs::is_directory(link)) spellings.push_back(fsString(link));
    for (const std::string& s : spellings) {
        SCOPED_TRACE(s);
        FolderLock second(s);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_EQ(second.key(), first.key());
    }
    EXPECT_GE(spellings.size(), 2u) << "too few spellings to compare";
}

}  // namespace
}  // namespace vln::test

// Platform services of Windows, run under Wine in the cross build.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DynLib.h"
#include "EnvSet.h"
#include "MCore.h"
#include "NativePath.h"
#include "Platform.h"
#include "StubLog.h"
#include "TempDir.h"

namespace vln {
namespace {

namespace fs = std::filesystem;

// The build names the stub by its Linux path; under Wine drive Z: is the root.
std::string stubWindowsPath() {
    // A path that does not begin with '/' is returned unchanged. Otherwise "/b/stub.exe" becomes
    // "Z:\b\stub.exe".
    std::string s = VLN_GAMESTUB;
    if (!s.empty() && s[0] == '/') {
        for (char& c : s) c = c == '/' ? '\\' : c;
        s = "Z:" + s;
    }
    return s;
}

// A share mode of 0 refuses any other open while the handle lives, so the file is on disk but
// cannot be read, and that counts as not existing. The first fileExists call must have closed its
// own handle, or CreateFileA would fail with a sharing violation.
TEST(FileExistsWin, FalseWhileAnotherHolderRefusesSharing) {
    test::TempDir dir;
    const std::string sPath = fsString(dir.write("User.ini", "[x]\r\n"));
    ASSERT_TRUE(fileExists(sPath));
    HANDLE h = CreateFileA(sPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(fileExists(sPath));
    CloseHandle(h);
    EXPECT_TRUE(fileExists(sPath));
}

TEST(ShellOpenWin, TheProgramGetsTheCommandLineAsked) {
    test::TempDir dir;
    const std::string sLog = fsString(dir.path() / "stub.log");
    const std::string sParams = "-log -ini=\"C:\\UT 2003\\System\\UT2003.ini\" \"say \"\"hi\"\"\" a\\\"b";
    int16_t iAnswer = 0;
    {
        // The variable is needed only while the program is being started, since the child gets its
        // own copy of the environment.
        test::EnvSet log("VLN_STUB_LOG", sLog);
        iAnswer = systemShellOpen(stubWindowsPath(), sParams);
    }
    EXPECT_GT(iAnswer, 32);

    const auto records = test::waitForStubRecords(fs::path(sLog), 1);
    ASSERT_EQ(records.size(), 1u);
    const std::string& sCmd = records[0].sCmdLine;
    // A shorter command line would make the subtraction below wrap around and substr throw, so the
    // size is asserted first. Only the tail is compared because the program's name, quoted or not,
    // stands in front of the parameters.
    ASSERT_GE(sCmd.size(), sParams.size()) << sCmd;
    EXPECT_EQ(sCmd.substr(sCmd.size() - sParams.size()), sParams) << sCmd;
    EXPECT_EQ(records[0].args, splitCommandLine(sParams));
}

TEST(ShellOpenWin, MissingProgramIsAnErrorCode) {
    test::TempDir dir;
    EXPECT_LE(systemShellOpen(fsString(dir.path() / "Missing.exe"), ""), 32);
}

// The stub's path may have no shorter form, so the test asks only that the answer is not empty and
// not longer than the original.
TEST(PlatformWin, ShortPathGivesNothingForAMissingPath) {
    auto platform = makeSystemPlatform();
    EXPECT_EQ(platform->shortPath("C:\\no such folder\\at all"), "");
    const std::string sShort = platform->shortPath(stubWindowsPath());
    EXPECT_FALSE(sShort.empty());
    EXPECT_LE(sShort.size(), stubWindowsPath().size());
}

// The final backslash is dropped from a folder but kept for a drive root: "C:" alone would mean
// the current folder on that drive, not its root.
TEST(PlatformWin, ProgramFolderIsTheExecutablesFolder) {
    char sz[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, sz, MAX_PATH);
    std::string sExe = sz;
    EXPECT_EQ(makeSystemPlatform()->programFolder(), sExe.substr(0, sExe.find_last_of('\\')));
    EXPECT_EQ(makeSystemPlatform("C:\\")->programFolder(), "C:\\");
    EXPECT_EQ(makeSystemPlatform("C:\\Vorlane\\")->programFolder(), "C:\\Vorlane");
}

// Date and time follow the user's regional settings, so only the space between them and the start
// of the year are checked.
TEST(PlatformWin, DateTimeTextIsLocalDateAndTime) {
    const std::string s = makeSystemPlatform()->dateTimeText(1041379199);
    EXPECT_NE(s.find(' '), std::string::npos) << s;
    EXPECT_NE(s.find("200"), std::string::npos) << s;  // the short date of the turn of 2002/2003
}

// Unlike on POSIX, the library's file name keeps its case and gets no prefix.
TEST(DynLibWin, LoadsBindsAndReportsFailure) {
    DynLib lib;
    EXPECT_FALSE(lib.open("NoSuchLibrary.dll"));
    EXPECT_FALSE(lib.error().empty());
    ASSERT_TRUE(lib.open("kernel32.dll")) << lib.error();
    EXPECT_NE(lib.symbol("GetTickCount"), nullptr);
    EXPECT_EQ(lib.symbol("NoSuchFunctionHere"), nullptr);
    EXPECT_EQ(DynLib::fileName("Zerlind"), "Zerlind.dll");
}

}  // namespace
}  // namespace vln

#include <gtest/gtest.h>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MCore.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln {
namespace {

TEST(PathAddSlash, AddsOneBackslashOnlyWhenMissing) {
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"C:\\Games", "C:\\Games\\"},       {"C:\\Games\\", "C:\\Games\\"}, {"", "\\"}, {"\\", "\\"},
        {"C:\\Games\\\\", "C:\\Games\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(pathAddSlash(c.szIn), c.szOut) << c.szIn;
}

// Paths are given as settings hold them: backslashes, and letter case that
// need not match the disk.
TEST(FileExists, TrueOnlyForAFileThatCanBeOpened) {
    test::TempDir dir;
    dir.write("System/User.ini", "[x]\r\n");
    dir.write("System/Empty.ini", "");
    std::filesystem::create_directories(dir.path() / "Cache" / "Folder.uxx");
    const std::string sBase = dir.str() + "\\";

    struct Case {
        std::string sPath;
        bool bExists;
    } cases[] = {
        {sBase + "System\\User.ini", true},
        {sBase + "System\\Empty.ini", true},
        {sBase + "SYSTEM\\user.INI", true},  // another letter case, as Windows finds it
        {sBase + "System\\Missing.ini", false},
        {sBase + "Missing\\User.ini", false},
        {sBase + "System", false},              // a folder
        {sBase + "Cache\\Folder.uxx", false},   // a folder named like a file
        {sBase + "System\\User.ini\\", false},  // a file taken for a folder
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fileExists(c.sPath), c.bExists) << c.sPath;
}

// A folder setting that is empty or a lone separator names no folder: the game
// folder is then unknown, and the data folder's base is the program folder.
TEST(FolderSettings, EmptyOrLoneSeparatorIsNotSet) {
    struct Case {
        const char* szValue;  // nullptr: no such line
        const char* szGame;
        const char* szDataBase;
    } cases[] = {
        {nullptr, "", "P:\\Prog\\"},
        {"", "", "P:\\Prog\\"},
        {"\\", "", "P:\\Prog\\"},
        {"/", "", "P:\\Prog\\"},
        {"C:\\UT2003", "C:\\UT2003\\", "C:\\UT2003\\"},
        {"C:\\UT2003\\", "C:\\UT2003\\", "C:\\UT2003\\"},
        {"C:\\", "C:\\", "C:\\"},
        {"D:\\Games\\UT\\", "D:\\Games\\UT\\", "D:\\Games\\UT\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szValue ? c.szValue : "(missing)");
        CCfgIO cfg;
        test::FakePlatform platform;
        platform.sProgramFolder = "P:\\Prog";
        test::ScriptedDialogs dialogs;
        AppContext ctx{cfg, platform, dialogs, {}, {}};
        if (c.szValue) {
            cfg.valueSet("VLN.Paths", "UPath", c.szValue);
            cfg.valueSet("VLN.Paths", "VLNPath", c.szValue);
        }
        EXPECT_EQ(gameFolderGet(ctx), c.szGame);
        EXPECT_EQ(dataFolderBaseGet(ctx), c.szDataBase);
    }
}

}  // namespace
}  // namespace vln

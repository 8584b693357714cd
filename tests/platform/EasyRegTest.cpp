// Registry reading from the registry file of a Wine prefix.
#include <gtest/gtest.h>

#include <filesystem>

#include "EasyReg.h"
#include "EnvSet.h"
#include "RegValueText.h"
#include "TempDir.h"
#include "WinePrefix.h"

namespace fs = std::filesystem;

namespace vln {
namespace {

const std::string kGameKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003";

using test::regValueText;

// A prefix holding the fixture system.reg and Wine's usual drive links.
class EasyRegTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = dir.path() / "prefix";
        fs::create_directories(root / "dosdevices");
        fs::create_directories(root / "drive_c");
        fs::create_directories(dir.path() / "games");
        fs::create_directory_symlink("../drive_c", root / "dosdevices" / "c:");
        fs::create_directory_symlink("../../games", root / "dosdevices" / "d:");
        fs::copy_file(fs::path(VLN_TEST_DATA) / "wine" / "system.reg", root / "system.reg");
        base = fs::canonical(dir.path()).string();
        prefix = base + "/prefix";
    }

    test::TempDir dir;
    std::string base;
    std::string prefix;
};

TEST_F(EasyRegTest, QueryReadsStringsAndNumbersOnly) {
    RegKey key = wineRegKeyOpen(prefix, RegRoot::LocalMachine, "Software\\Vorlane Tests\\Types");
    ASSERT_TRUE(key.isOpen());
    const RegValue untouched = std::string("before");
    struct Case {
        const char* szName;
        int32_t iStatus;
        RegValue expected;
    } cases[] = {
        {"Text", 0, std::string("C:\\Games\\Caf\xC3\xA9 \"Q\"\tT")},  // UTF-8, the locale's text
        {"NUMBER", 0, uint32_t{10}},                                  // value names ignore case
        {"", 0, std::string("default")},
        {"Missing", kRegFileNotFound, untouched},
        {"Binary", kRegTypeUnsupported, untouched},
        {"Expand", kRegTypeUnsupported, untouched},
        {"Multi", kRegTypeUnsupported, untouched},
        {"Wrapped", 0, std::string("C:\\U")},       // a string written as bytes over two lines
        {"Wide", 0, std::string("\xE4\xB8\xAD!")},  // beyond Latin-1 too
        {"Octal", 0, std::string("aAb")},
        {"Utf8", 0, std::string("Caf\xC3\xA9")},  // raw UTF-8 in the file
        {"Embedded", 0, std::string("ab")},       // text ends at its first NUL
        {"Pair", 0,
         std::string("a\xF0\x9F\x8E\xAE"
                     "b")},              // a surrogate pair is one character
        {"Lone", 0, std::string("?z")},  // a lone surrogate has no UTF-8 form
        {"Small", 0, uint32_t{0x12A}},
        {"Big", kRegMoreData, untouched},         // more than 32 bits
        {"Broken", kRegFileNotFound, untouched},  // lines the registry would not load
        {"Unterminated", kRegFileNotFound, untouched},
    };
    for (const auto& c : cases) {
        RegValue value = untouched;
        EXPECT_EQ(regValueQuery(key, c.szName, value), c.iStatus) << c.szName;
        EXPECT_EQ(regValueText(value), regValueText(c.expected)) << c.szName;
    }
}

TEST_F(EasyRegTest, KeysMatchExactlyButWithoutRegardToCase) {
    struct Case {
        std::string sKey;
        bool bOpen;
        const char* szFolder;
    } cases[] = {
        {"software\\wow6432node\\unreal technology\\installed apps\\ut2003", true, "C:\\UT2003"},
        {"Software\\Unreal Technology\\Installed Apps\\UT2003", true, "C:\\Games\\Plain"},  // not its subkey
        {"Software\\Caf\xE9\\Key", true, "C:\\Caf\xC3\xA9"},  // an 8-bit (Latin-1) name still matches
        {"Software\\Caf\xC3\xA9\\Key", true, "C:\\Caf\xC3\xA9"},
        {"SOFTWARE\\CAF\xC3\x89\\KEY", true, "C:\\Caf\xC3\xA9"},
        {"Software\\Unreal Technology\\Installed Apps", false, ""},
        {"Software\\Vorlane Tests\\Types\\Sub\\More", false, ""},
    };
    for (const auto& c : cases) {
        RegKey key = wineRegKeyOpen(prefix, RegRoot::LocalMachine, c.sKey);
        EXPECT_EQ(key.isOpen(), c.bOpen) << c.sKey;
        RegValue value;
        if (c.bOpen) {
            EXPECT_EQ(regValueQuery(key, "Folder", value), 0) << c.sKey;
            EXPECT_EQ(regValueText(value), regValueText(std::string(c.szFolder))) << c.sKey;
        } else {
            EXPECT_EQ(regValueQuery(key, "Folder", value), kRegInvalidHandle) << c.sKey;
        }
    }
}

TEST_F(EasyRegTest, GetPrefersTheThirtyTwoBitViewAndMapsPathsToLinux) {
    struct Case {
        std::string sKey;
        const char* szValue;
        RegValue expected;
    } cases[] = {
        {kGameKey, "Folder", prefix + "/drive_c/UT2003"},             // Wow6432Node wins over Software
        {kGameKey, "Version", std::string("2225")},                   // not a path: as read
        {"Software\\Plain Only", "Folder", base + "/games/UT2003/"},  // 32-bit prefix layout
        {"Software\\Half", "Folder", prefix + "/drive_c/Half"},       // 32-bit key lacks the value
        {"Software\\Unmapped", "Folder", RegValue{}},                 // no drive Q: in the prefix
        {"Software\\Unmapped", "Name", std::string("UT2003 Demo")},
        {"Software\\Unmapped", "Count", uint32_t{2003}},
        {"Software\\Vorlane Tests\\Types", "Binary", RegValue{}},
        {"Software\\No Such Key", "Folder", RegValue{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regValueText(wineRegValueGet(prefix, RegRoot::LocalMachine, c.sKey, c.szValue)),
                  regValueText(c.expected))
            << c.sKey << " " << c.szValue;
    }
}

// A game folder with a non-ASCII name, written with \\x escapes, maps to the
// folder on disk, whose name is UTF-8.
TEST_F(EasyRegTest, EscapedNonAsciiFolderMapsToTheFolderOnDisk) {
    const fs::path game = fs::path(prefix) / "drive_c" / "Jeux" / "\xC3\x89t\xC3\xA9" / "UT2003";
    fs::create_directories(game);
    const RegValue v = wineRegValueGet(prefix, RegRoot::LocalMachine, "Software\\Jeux", "Folder");
    ASSERT_EQ(regValueText(v), regValueText(game.string()));
    EXPECT_TRUE(fs::is_directory(std::get<std::string>(v)));
}

TEST_F(EasyRegTest, MissingPrefixOrFileGivesNothing) {
    EXPECT_EQ(regValueText(wineRegValueGet(base + "/nowhere", RegRoot::LocalMachine, kGameKey, "Folder")), "nothing");
    EXPECT_EQ(regValueText(wineRegValueGet("", RegRoot::LocalMachine, kGameKey, "Folder")), "nothing");
    // CurrentUser reads user.reg, which this prefix lacks.
    EXPECT_EQ(regValueText(wineRegValueGet(prefix, RegRoot::CurrentUser, kGameKey, "Folder")), "nothing");
}

TEST_F(EasyRegTest, GetReadsThePrefixOfTheEnvironment) {
    dir.write("prefix/user.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Vorlane] 1\n\"Name\"=\"user\"\n");
    RegValue folder, name;
    {
        test::EnvSet env("WINEPREFIX", prefix);
        folder = regValueGet(RegRoot::LocalMachine, kGameKey, "Folder");
        name = regValueGet(RegRoot::CurrentUser, "Software\\Vorlane", "Name");
    }
    EXPECT_EQ(regValueText(folder), regValueText(prefix + "/drive_c/UT2003"));
    EXPECT_EQ(regValueText(name), "text:user");
}

}  // namespace
}  // namespace vln

/*
 * Runs cfgDefaults on an empty store with a fake platform and compares the whole resulting text,
 * so the order of the fields is checked as well as their values. The fake supplies the registry,
 * the program folder, the native game folders and the Wine prefix. One test varies the type of the
 * registry value, the other varies where the game is found, which changes UPath, UExec and the
 * optional WinePrefix line.
 */
#include <gtest/gtest.h>

#include "CfgDefaults.h"
#include "FakePlatform.h"
#include "TempDir.h"

#include <optional>

namespace vln {
namespace {

const std::string kFolderKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003\\Folder";

// The settings file that the defaults make, with the game folder given.
std::string defaultsText(const std::string& sUPath) {
    // Only UPath varies. VLNPath is fixed, so a test that uses this text must set the platform's
    // program folder to C:\Tools.
    return "[VLN.Paths]\r\n"
           "UPath=" +
           sUPath +
           "\r\n"
           "UExec=System\\UT2003.exe\r\n"
           "UEdExec=System\\UnrealEd.exe\r\n"
           "UParms=-log\r\n"
           "VLNPath=C:\\Tools\r\n"
           "\r\n"
           "[VLN.Cache.Extensions]\r\n"
           "u=System\\\r\n"
           "int=System\\\r\n"
           "ut2=Maps\\\r\n"
           "utx=Textures\\\r\n"
           "ogg=Music\\\r\n"
           "uax=Sounds\\\r\n"
           "usx=StaticMeshes\\\r\n";
}

TEST(CfgDefaults, FillsTheTwelveFieldsInOrderWithTheGameFolderAsText) {
    // A number in the registry becomes its decimal text. The largest 32-bit value would come out
    // as -1 if it were treated as signed. Text is kept as it is, with or without a final
    // separator.
    struct Case {
        const char* szName;
        RegValue folder;
        bool bInRegistry;
        std::string sUPath;
    } cases[] = {
        {"text", std::string("C:\\UT2003"), true, "C:\\UT2003"},
        {"text with separator", std::string("C:\\UT2003\\"), true, "C:\\UT2003\\"},
        {"number", uint32_t{2003}, true, "2003"},
        {"largest number", uint32_t{4294967295u}, true, "4294967295"},
        {"no key", RegValue{}, false, ""},
    };
    for (const auto& c : cases) {
        test::FakePlatform platform;
        platform.sProgramFolder = "C:\\Tools";
        // In the last case the entry is left out of the registry altogether, which is different
        // from storing an empty value.
        if (c.bInRegistry) platform.registry[kFolderKey] = c.folder;
        CCfgIO gCfg;
        cfgDefaults(gCfg, platform);
        EXPECT_EQ(gCfg.toText(), defaultsText(c.sUPath)) << c.szName;
    }
}

// Where the registry names no game, the native version's folders are looked
// in, in order; a registry find keeps the Wine prefix it came from.
TEST(CfgDefaults, NativeFoldersWhenTheRegistryNamesNoGameAndThePrefixOfARegistryFind) {
    test::TempDir dir;
    const std::string sFull = dir.str() + "/ut2003";
    const std::string sDemo = dir.str() + "/ut2003_demo";
    const std::string sEmpty = dir.str() + "/empty";
    dir.write("ut2003/System/ut2003-bin", "");
    dir.write("ut2003_demo/System/ut2003-bin", "");
    // This folder has a System folder but no ut2003-bin, so the existence of the folder alone must
    // not count as a find.
    dir.write("empty/System/UT2003.ini", "");
    struct Case {
        const char* szName;
        std::optional<std::string> registryFolder;
        std::vector<std::string> nativeFolders;
        std::string sUPath;
        std::string sUExec;
        std::string sPrefix;  // "" for no WinePrefix field
    } cases[] = {
        {"registry first, native folders not looked in",
         std::string("C:\\UT2003"),
         {sFull},
         "C:\\UT2003",
         "System\\UT2003.exe",
         "/home/p/.wine"},
        {"full version", std::nullopt, {sFull, sDemo}, sFull, "System\\ut2003-bin", ""},
        {"demo when the full version is missing",
         std::nullopt,
         {dir.str() + "/none", sDemo},
         sDemo,
         "System\\ut2003-bin",
         ""},
        {"a folder without the game program", std::nullopt, {sEmpty}, "", "System\\UT2003.exe", ""},
        {"nothing anywhere", std::nullopt, {}, "", "System\\UT2003.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        test::FakePlatform platform;
        platform.sProgramFolder = "C:\\Tools";
        // The prefix is set for each case but expected only with a registry find, so a native or
        // missing game must not pick it up.
        platform.sWinePrefix = "/home/p/.wine";
        platform.nativeFolders = c.nativeFolders;
        if (c.registryFolder) platform.registry[kFolderKey] = *c.registryFolder;
        CCfgIO gCfg;
        cfgDefaults(gCfg, platform);
        std::string sExpected = defaultsText(c.sUPath);
        // 17 is the length of "System\UT2003.exe", so exactly the UExec value is exchanged and its
        // line end stays.
        if (c.sUExec != "System\\UT2003.exe") sExpected.replace(sExpected.find("System\\UT2003.exe"), 17, c.sUExec);
        // The first blank line ends the VLN.Paths section. Adding 2 steps over the line end of
        // VLNPath, so WinePrefix becomes the last field of that section and the blank line still
        // follows.
        if (!c.sPrefix.empty()) sExpected.insert(sExpected.find("\r\n\r\n") + 2, "WinePrefix=" + c.sPrefix + "\r\n");
        EXPECT_EQ(gCfg.toText(), sExpected);
    }
}

}  // namespace
}  // namespace vln

#include <gtest/gtest.h>

#include "CfgDefaults.h"
#include "FakePlatform.h"

namespace vln {
namespace {

const std::string kFolderKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003\\Folder";

// The settings file that the defaults make, with the game folder given.
std::string defaultsText(const std::string& sUPath) {
    return "[VLN.Paths]\r\n"
           "UPath=" + sUPath + "\r\n"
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
        if (c.bInRegistry) platform.registry[kFolderKey] = c.folder;
        CCfgIO gCfg;
        cfgDefaults(gCfg, platform);
        EXPECT_EQ(gCfg.toText(), defaultsText(c.sUPath)) << c.szName;
    }
}

}  // namespace
}  // namespace vln

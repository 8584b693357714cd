// A game folder made by the test, with the settings, platform and dialogs the
// Demo tab works against. Library messages (on Linux, shown through the host's
// message-box function) and the program's own boxes go into one log, in order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MemoryList.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln::test {

// Every box in the order shown: "lib: <caption>: <text>" for the library's,
// "app: <text>" for the program's.
std::vector<std::string>& boxLog();

class LoggingDialogs : public ScriptedDialogs {
public:
    MsgAnswer msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                     MsgIcon eIcon) override {
        boxLog().push_back("app: " + sText);
        return ScriptedDialogs::msgBox(sText, sCaption, eButtons, eIcon);
    }
};

class DemoTest : public ::testing::Test {
protected:
    DemoTest() {
        boxLog().clear();
        cfg.valueSet("VLN.Paths", "UPath", game.withSlash());
        cfg.valueSet("VLN.Paths", "VLNPath", home.withSlash());
        platform.sProgramFolder = noLibrary.str();
        std::filesystem::create_directories(game.path() / "System");
    }

    // Makes the real demo reader the one the program finds.
    void useRealLibrary() { platform.sProgramFolder = (std::filesystem::current_path() / "real").string(); }

    std::filesystem::path system() const { return game.path() / "System"; }
    // The file of a demo named sName (with ".dem"), as a listing gives it.
    std::filesystem::path demo(const std::string& sName) const { return system() / (sName + ".dem"); }
    void touchDemo(const std::string& sFile) const { game.write("System/" + sFile, "x"); }

    TempDir game;       // the game folder
    TempDir home;       // the program folder
    TempDir noLibrary;  // a program folder without the library
    CCfgIO cfg;
    FakePlatform platform;
    LoggingDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    MemoryList lstDemos;
    MemoryList lstPacks;
};

}  // namespace vln::test

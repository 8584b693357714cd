#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CommandOptions.h"
#include "FakePlatform.h"
#include "NativePath.h"
#include "TempDir.h"

namespace vln::window {
namespace {

// One command line read by one program. "@" in an argument stands for an
// existing folder, "@/none" for a missing one below it.
struct Case {
    const CommandStyle* pStyle;
    std::vector<std::string> vArgs;
    std::string sHome;
    std::string sGame;  // "@" is the existing folder, absolute
    bool bHelp;
    bool bVersion;
    std::string sError;
    std::vector<int> vToolkitArgs;
};

TEST(CommandOptions, EachProgramReadsItsCommandLine) {
    test::TempDir dir;
    const std::string sDir = dir.str();
    const std::string sAbs = std::filesystem::absolute(dir.path()).lexically_normal().string();
    const auto* qt = &kQtProgram;
    const auto* w32 = &kWin32Program;
    const Case cases[] = {
        {qt, {}, "", "", false, false, "", {}},
        // Joined and separate forms.
        {qt, {"--home", "h1"}, "h1", "", false, false, "", {}},
        {w32, {"--home=h2"}, "h2", "", false, false, "", {}},
        {qt, {"--game", "@"}, "", "@", false, false, "", {}},
        {w32, {"--game=@"}, "", "@", false, false, "", {}},
        {qt, {"--home", "h", "--game=@"}, "h", "@", false, false, "", {}},
        // A folder that is missing, empty or not there at all.
        {qt, {"--home"}, "", "", false, false, "--home needs a folder", {}},
        {w32, {"--home", ""}, "", "", false, false, "--home needs a folder", {}},
        {qt, {"--home", ""}, "", "", false, false, "--home needs a folder", {2}},
        {qt, {"--home="}, "", "", false, false, "--home needs a folder", {}},
        {w32, {"--game"}, "", "", false, false, "--game needs a folder", {}},
        {qt, {"--game="}, "", "", false, false, "--game needs a folder", {}},
        {w32, {"--game", "@/none"}, "", "@/none", false, false, "--game: there is no folder @/none", {}},
        // The next argument is the folder, whatever it looks like.
        {qt, {"--home", "--help"}, "--help", "", false, false, "", {}},
        // Help and version.
        {qt, {"--help"}, "", "", true, false, "", {}},
        {w32, {"-h"}, "", "", true, false, "", {}},
        {w32, {"/?"}, "", "", true, false, "", {}},
        {qt, {"--version"}, "", "", false, true, "", {}},
        // Unknown options; a name that only begins like an option's.
        {qt, {"--bogus"}, "", "", false, false, "unknown option --bogus", {}},
        {w32, {"--homer", "x"}, "", "", false, false, "unknown option --homer", {}},
        {qt, {"--"}, "", "", false, false, "unknown option --", {}},
        // Arguments that begin with "-" alone: the toolkit's in the Qt program,
        // refused by the Windows one; "/?" is no help in the Qt program (it
        // is a file name there, see below).
        {qt, {"-platform", "offscreen", "--home", "h"}, "h", "", false, false, "", {1, 2}},
        {qt, {"/?"}, "", "", false, false, "", {}},
        {w32, {"-platform"}, "", "", false, false, "unknown option -platform", {}},
        // Every argument is read: the first error stays, and the help goes
        // before it wherever it stands.
        {w32, {"--bogus", "--home"}, "", "", false, false, "unknown option --bogus", {}},
        {qt, {"--home=", "--bogus"}, "", "", false, false, "--home needs a folder", {}},
        {qt, {"--bogus", "--help"}, "", "", true, false, "unknown option --bogus", {}},
    };
    auto expand = [&](const std::string& s) {
        const size_t n = s.find('@');
        return n == std::string::npos ? s : s.substr(0, n) + sDir + s.substr(n + 1);
    };
    for (const Case& c : cases) {
        std::vector<std::string> vArgs{"prog"};
        for (const std::string& s : c.vArgs) vArgs.push_back(expand(s));
        std::vector<const char*> argv;
        for (const std::string& s : vArgs) argv.push_back(s.c_str());
        const CommandOptions o = parseCommandLine(static_cast<int>(argv.size()), argv.data(), *c.pStyle);
        std::string sLine = c.pStyle->szName;
        sLine.append(" ").append(testing::PrintToString(c.vArgs));
        EXPECT_EQ(o.sHome, c.sHome) << sLine;
        const std::string sGame = c.sGame == "@" ? sAbs : expand(c.sGame);
        EXPECT_EQ(o.sGame, sGame) << sLine;
        EXPECT_EQ(o.bHelp, c.bHelp) << sLine;
        EXPECT_EQ(o.bVersion, c.bVersion) << sLine;
        EXPECT_EQ(o.sError, expand(c.sError)) << sLine;
        EXPECT_EQ(o.vToolkitArgs, c.vToolkitArgs) << sLine;
    }
}

// --demo-info takes every argument after it as a demo file.
TEST(CommandOptions, DemoInfoTakesTheFilesAfterIt) {
    const struct {
        std::vector<std::string> vArgs;
        bool bDemoInfo;
        std::vector<std::string> vFiles;
        std::string sError;
    } cases[] = {
        {{"--demo-info", "a.dem"}, true, {"a.dem"}, ""},
        {{"--home", "h", "--demo-info", "a.dem", "b c.dem"}, true, {"a.dem", "b c.dem"}, ""},
        {{"--demo-info", "--home", "-x.dem"}, true, {"--home", "-x.dem"}, ""},
        {{"--demo-info"}, true, {}, "--demo-info needs at least one demo file"},
        {{"--demo-info=a.dem"}, false, {}, "unknown option --demo-info=a.dem"},
        // A name alone is a file to install.
        {{"a.dem"}, false, {}, ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"prog"};
        for (const std::string& s : c.vArgs) argv.push_back(s.c_str());
        const CommandOptions o = parseCommandLine(static_cast<int>(argv.size()), argv.data(), kWin32Program);
        const std::string sLine = testing::PrintToString(c.vArgs);
        EXPECT_EQ(o.bDemoInfo, c.bDemoInfo) << sLine;
        EXPECT_EQ(o.vDemoFiles, c.vFiles) << sLine;
        EXPECT_EQ(o.sError, c.sError) << sLine;
    }
}

// Files to install: those after --install, and every argument that is no
// option nor the value of a toolkit option, each made absolute.
TEST(CommandOptions, FilesToInstall) {
    const auto abs = [](const std::string& s) {
        return fsString(std::filesystem::absolute(fsPathAsIs(s)).lexically_normal());
    };
    const struct {
        const CommandStyle* pStyle;
        std::vector<std::string> vArgs;
        std::vector<std::string> vFiles;
        std::vector<int> vToolkitArgs;
        std::string sError;
    } cases[] = {
        {&kWin32Program, {"DM-Foo.ut2.uz2"}, {abs("DM-Foo.ut2.uz2")}, {}, ""},
        {&kWin32Program, {"a.uz2", "--home", "h", "b.utx"}, {abs("a.uz2"), abs("b.utx")}, {}, ""},
        {&kWin32Program, {"--install", "a.uz2", "--home"}, {abs("a.uz2"), abs("--home")}, {}, ""},
        {&kQtProgram, {"--install"}, {}, {}, "--install needs at least one file"},
        // The value of a toolkit option is the toolkit's; a file after a
        // toolkit option without a value is a file.
        {&kQtProgram, {"-platform", "xcb", "a.uz2"}, {abs("a.uz2")}, {1, 2}, ""},
        {&kQtProgram, {"-reverse", "a.uz2"}, {abs("a.uz2")}, {1}, ""},
        {&kQtProgram, {"a.uz2", "-style", "fusion"}, {abs("a.uz2")}, {2, 3}, ""},
        {&kQtProgram, {"sub/../x.ut2"}, {abs("x.ut2")}, {}, ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"prog"};
        for (const std::string& s : c.vArgs) argv.push_back(s.c_str());
        const CommandOptions o = parseCommandLine(static_cast<int>(argv.size()), argv.data(), *c.pStyle);
        const std::string sLine = testing::PrintToString(c.vArgs);
        EXPECT_EQ(o.vInstallFiles, c.vFiles) << sLine;
        EXPECT_EQ(o.vToolkitArgs, c.vToolkitArgs) << sLine;
        EXPECT_EQ(o.sError, c.sError) << sLine;
    }
}

// A line for each demo, a message for each file that cannot be read, and a
// status that says whether every file was read.
TEST(CommandOptions, DemoInfoPrintsALineForEachFile) {
    test::TempDir dir;
    test::FakePlatform platform;
    platform.sGrouping = ".";
    const std::string sDemo = dir.write("a.dem", std::string(12, '\0')).string();
    const std::string sMissing = (dir.path() / "none.dem").string();
    std::vector<std::pair<std::string, bool>> printed;
    const auto print = [&](const std::string& s, bool bError) { printed.emplace_back(s, bError); };

    EXPECT_EQ(demoInfoRun(kQtProgram, platform, {sDemo}, print), 0);
    EXPECT_EQ(demoInfoRun(kQtProgram, platform, {sMissing, sDemo}, print), 1);
    ASSERT_EQ(printed.size(), 3u);
    const std::string sLine = sDemo + ": unknown map \xC2\xB7 0:00 \xC2\xB7 1 frame \xC2\xB7 0 packages\n";
    EXPECT_EQ(printed[0], std::make_pair(sLine, false));
    EXPECT_TRUE(printed[1].second);
    EXPECT_EQ(printed[1].first.rfind("vorlane: cannot read the demo " + sMissing + ": ", 0), 0u) << printed[1].first;
    EXPECT_TRUE(printed[1].first.ends_with("\n"));
    EXPECT_EQ(printed[2], std::make_pair(sLine, false));
}

TEST(CommandOptions, TheHelpNamesTheProgramAndItsEnvironment) {
    const std::string sQt = usageText(kQtProgram);
    const std::string sWin = usageText(kWin32Program);
    EXPECT_TRUE(sQt.starts_with("Usage: vorlane [--home DIR] [--game DIR] [FILE...]\n"));
    EXPECT_TRUE(sWin.starts_with("Usage: Vorlane [--home DIR] [--game DIR] [FILE...]\n"));
    EXPECT_NE(sQt.find("\n       vorlane [--home DIR] --install FILE...\n"), std::string::npos);
    EXPECT_NE(sQt.find("\n       vorlane --demo-info FILE...\n"), std::string::npos);
    EXPECT_NE(sWin.find("\n  --demo-info FILE...\n"), std::string::npos);
    // Only the program that starts the game under Wine describes WINEPREFIX.
    EXPECT_NE(sQt.find("\n  WINEPREFIX "), std::string::npos);
    EXPECT_EQ(sWin.find("WINEPREFIX"), std::string::npos);
    for (const std::string& s : {sQt, sWin}) {
        EXPECT_NE(s.find("\n  --home DIR "), std::string::npos);
        EXPECT_NE(s.find("\n  VLN_STATE_FILE "), std::string::npos);
        EXPECT_TRUE(s.ends_with("after every tab switch\n"));
    }
    EXPECT_EQ(errorText(kQtProgram, "unknown option --x"), "vorlane: unknown option --x\n" + sQt);
    EXPECT_EQ(errorText(kWin32Program, "--game needs a folder"), "Vorlane: --game needs a folder\n" + sWin);
    EXPECT_TRUE(versionText().starts_with("Vorlane "));
    EXPECT_TRUE(versionText().ends_with("\n"));
}

}  // namespace
}  // namespace vln::window

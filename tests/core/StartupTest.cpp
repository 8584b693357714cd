/*
 * Runs startup (Main) and shutdown (appExit) against a fake window, platform and dialogs, and
 * compares the messages, the window's call log and the exact bytes of the saved settings file.
 * ProgramRun wires these parts together in a temporary folder. A typical test writes VLN.cfg or
 * fills the fake registry first, then calls Main, then closes through closeBox or appExit, and
 * only then reads the file, because startup keeps its changes in memory until shutdown. The
 * window's Unload event leads back into appExit, so several shutdown tests run both ways of
 * closing and expect one save or one message from each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MDemo.h"
#include "MProfiles.h"
#include "MemoryList.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TempDir.h"

namespace vln {
namespace {

using test::FakePlatform;
using test::ScriptedDialogs;
using test::TempDir;

// The key under which tests put a game folder into the fake platform's registry. Without an entry
// and without a native game, startup finds nothing and UPath ends up as a lone backslash.
constexpr const char* kGameKey = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2003\\Folder";

// The window as startup and shutdown see it. Like the real window, the tab
// switch fills the two profile lists, a change of a demo box stores it, and
// unloading a window that is still open raises its Unload event.
class FakeWindow : public IMainWindow {
public:
    // The click handlers capture this, so a window must stay where it was built. ProgramRun
    // therefore constructs it in place with emplace.
    FakeWindow(AppContext& ctx, ScriptedDialogs& dialogs, bool bFillLists)
        : m_ctx(ctx), m_dialogs(dialogs), m_bFillLists(bFillLists) {
        lstProfiles.onClick = [this] { profileListClick(m_ctx, lstProfiles, ProfileSet::User); };
        lstConfig.onClick = [this] { profileListClick(m_ctx, lstConfig, ProfileSet::Config); };
    }

    std::vector<std::string> log;
    // The boxes start unticked, which matters to setChkDemo: switching a box off at startup is no
    // change and so stores nothing.
    std::array<bool, 4> aChk{};
    // The number of messages already shown when load was called. A value of 1 on a first run
    // proves that the message came before the window.
    size_t iMsgsAtLoad = 0;
    std::function<void()> onUnload;      // the window's Unload event
    std::function<void()> onUnloadCall;  // watches every call of unload

    void load() override {
        iMsgsAtLoad = m_dialogs.msgs.size();
        log.push_back("load");
    }
    void setVersionCaption(const std::string& s) override { log.push_back("version " + s); }
    void optTabClick(int16_t iIdx) override {
        log.push_back("tab " + std::to_string(iIdx));
        // Filling the lists affects the saved file: settings without Profile and Config gain
        // "Profile=0" and "Config=0", in that order. Tests that want neither line pass bFillLists
        // as false.
        if (iIdx == 0 && m_bFillLists) {
            profileListFill(m_ctx, lstProfiles, ProfileSet::User);
            profileListFill(m_ctx, lstConfig, ProfileSet::Config);
        }
    }
    void setChkDemo(int16_t iIdx, bool bOn) override {
        log.push_back("chk " + std::to_string(iIdx) + (bOn ? " on" : " off"));
        // Only a real change reaches demoOptionClick. With "DemoTimeDemo=0" or an empty
        // "Demo3rdPerson=" the box is already off, so the line keeps its text and an absent option
        // is not added.
        if (aChk[static_cast<size_t>(iIdx)] != bOn) {
            aChk[static_cast<size_t>(iIdx)] = bOn;
            demoOptionClick(m_ctx, iIdx, bOn ? 1 : 0);
        }
    }
    bool chkDemo(int16_t iIdx) const override { return aChk[static_cast<size_t>(iIdx)]; }
    void show() override { log.push_back("show"); }
    void unload() override {
        log.push_back("unload");
        // Called before the closing check, so the watcher also sees the nested calls that return
        // early below.
        if (onUnloadCall) onUnloadCall();
        if (m_bClosing) return;  // already on its way out
        // Set before the event is raised, because the handler is appExit, which calls unload
        // itself. That inner call then stops at the check above instead of raising the event
        // again.
        m_bClosing = true;
        if (onUnload) onUnload();
    }
    // The close box: the Unload event first, while the window is closing.
    void closeBox() {
        // With the flag already set, the unload call made by appExit is logged but raises no
        // second event. closeBox logs nothing itself, so an "unload" at the end of the log comes
        // from appExit.
        m_bClosing = true;
        if (onUnload) onUnload();
    }

    MemoryList lstProfiles;
    MemoryList lstConfig;

private:
    AppContext& m_ctx;
    ScriptedDialogs& m_dialogs;
    bool m_bFillLists;
    bool m_bClosing = false;
};

// One program run: settings, platform, dialogs and window, in a program
// folder of its own.
struct ProgramRun {
    // Member order matters: destruction runs backwards, so the window goes before the context it
    // refers to, the context before the settings, platform and dialogs, and the folder last.
    TempDir dir;
    FakePlatform platform;
    ScriptedDialogs dialogs;
    // Optional because the settings object needs the program folder, which is known only in the
    // constructor's body. The context and the window follow, each built from what stands before
    // it.
    std::optional<CCfgIO> cfg;
    std::optional<AppContext> ctx;
    std::optional<FakeWindow> frm;

    // An empty sFolder means the run's own temporary folder. With any other folder, cfgFile and
    // saved still look in the temporary one, so they do not show what such a run writes.
    explicit ProgramRun(bool bFillLists = true, const std::string& sFolder = {}) {
        platform.sProgramFolder = sFolder.empty() ? dir.str() : sFolder;
        cfg.emplace(platform.sProgramFolder);
        ctx.emplace(AppContext{*cfg, platform, dialogs, nullptr, nullptr});
        frm.emplace(*ctx, dialogs, bFillLists);
        // This is how closing the window becomes a shutdown. The capture of this ties the handler
        // to the run's address, so a ProgramRun must not be copied or moved.
        frm->onUnload = [this] { appExit(*ctx, *frm); };
    }
    std::filesystem::path cfgFile() const { return dir.path() / "VLN.cfg"; }
    std::string saved() const { return TempDir::read(cfgFile()); }
};

// Ends every line with CR LF, the last one included. An empty string gives the blank line between
// two sections: {"a", "", "[b]"} becomes "a", an empty line and "[b]".
std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// The complete file that a first run leaves after shutdown when the profile lists were filled. It
// is compared byte for byte, so a new default, or another order of the keys, must be entered here
// too.
std::string firstRunFile(const std::string& sUPath, const std::string& sVLNPath) {
    return crlf({"[VLN.Paths]", "UPath=" + sUPath, "UExec=System\\UT2003.exe", "UEdExec=System\\UnrealEd.exe",
                 "UParms=-log", "VLNPath=" + sVLNPath, "", "[VLN.Cache.Extensions]", "u=System\\", "int=System\\",
                 "ut2=Maps\\", "utx=Textures\\", "ogg=Music\\", "uax=Sounds\\", "usx=StaticMeshes\\", "",
                 "[VLN.Default]", "Profile=0", "Config=0"});
}

// Each case prepares a file and a registry entry, starts the program, checks the message and the
// boxes, closes the window and compares the saved bytes.
TEST(Startup, SettingsAtStartAndAfterClosing) {
    struct Case {
        const char* szName;
        // No file and an empty file differ: without a file the first run sets the defaults and
        // shows its message, while an empty file counts as settings and gets only the two folders.
        std::optional<std::string> settings{};        // the file's bytes; none: no file; "{home}" stands for the folder
        std::optional<std::string> registryFolder{};  // the game's folder in the registry; none: not installed
        bool bFillLists = true;                       // the window fills the profile lists on its first tab
        bool bFirstRunMessage = false;
        // Indexed like chkDemo. Index 0 belongs to DemoNoFrameCap, as the case where that option
        // alone is 1 shows.
        std::array<bool, 4> aChk{};  // the demo option boxes after the start
        std::string sSaved;          // "{home}" stands for the folder
    };
    const std::string sHomeSlash = "{home}\\";
    // Line order is part of what is expected. For an empty file without a game, VLNPath precedes
    // UPath; when the registry names a game, UPath comes first, since the search has stored it by
    // then. The two folders are completed with a final backslash, so an empty one becomes "\".
    const Case cases[] = {
        {.szName = "first run, game found",
         .registryFolder = "C:\\UT2003",
         .bFirstRunMessage = true,
         .sSaved = firstRunFile("C:\\UT2003\\", sHomeSlash)},
        {.szName = "first run, folder already ending in a backslash",
         .registryFolder = "C:\\UT2003\\",
         .bFirstRunMessage = true,
         .sSaved = firstRunFile("C:\\UT2003\\", sHomeSlash)},
        {.szName = "first run, no game", .bFirstRunMessage = true, .sSaved = firstRunFile("\\", sHomeSlash)},
        {.szName = "empty file: no defaults, both folders a backslash",
         .settings = "",
         .bFillLists = false,
         .sSaved = crlf({"[VLN.Paths]", "VLNPath=\\", "UPath=\\", "", "[VLN.Default]"})},
        {.szName = "empty file, game installed since: found again, nothing else added",
         .settings = "",
         .registryFolder = "C:\\UT2003",
         .bFillLists = false,
         .sSaved = crlf({"[VLN.Paths]", "UPath=C:\\UT2003\\", "VLNPath=\\", "", "[VLN.Default]"})},
        {.szName = "folders without final separators",
         .settings = crlf({"[VLN.Paths]", "UPath=C:\\Games\\UT2003", "VLNPath={home}", "", "[VLN.Default]", "Profile=0",
                           "Config=0"}),
         .sSaved = crlf({"[VLN.Paths]", "UPath=C:\\Games\\UT2003\\", "VLNPath=" + sHomeSlash, "", "[VLN.Default]",
                         "Profile=0", "Config=0"})},
        {.szName = "demo options 1, 0, empty and absent",
         .settings = crlf({"[VLN.Paths]", "UPath=C:\\UT2003\\", "VLNPath={home}\\", "", "[VLN.Default]",
                           "DemoNoFrameCap=1", "DemoTimeDemo=0", "Demo3rdPerson="}),
         .aChk = {true, false, false, false},
         .sSaved = crlf({"[VLN.Paths]", "UPath=C:\\UT2003\\", "VLNPath=" + sHomeSlash, "", "[VLN.Default]",
                         "DemoNoFrameCap=1", "DemoTimeDemo=0", "Demo3rdPerson=", "Profile=0", "Config=0"})},
        {.szName = "every demo option ticked, in order",
         .settings = crlf({"[VLN.Paths]", "UPath=C:\\UT2003\\", "VLNPath={home}\\", "", "[VLN.Default]", "DemoLoop=1",
                           "Demo3rdPerson=1", "DemoTimeDemo=1", "DemoNoFrameCap=1", "Profile=0", "Config=0"}),
         .aChk = {true, true, true, true},
         .sSaved =
             crlf({"[VLN.Paths]", "UPath=C:\\UT2003\\", "VLNPath=" + sHomeSlash, "", "[VLN.Default]", "DemoLoop=1",
                   "Demo3rdPerson=1", "DemoTimeDemo=1", "DemoNoFrameCap=1", "Profile=0", "Config=0"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ProgramRun run(c.bFillLists);
        auto home = [&](std::string s) {
            // Replaces placeholders until none is left; 6 is the length of "{home}". The table is
            // built before any run has its folder, hence the late replacement. The loop ends
            // because the folder's own name does not contain the placeholder.
            for (size_t p; (p = s.find("{home}")) != std::string::npos;) s.replace(p, 6, run.dir.str());
            return s;
        };
        // Written after the settings object was built but before Main, which is when the file gets
        // read.
        if (c.settings) run.dir.write("VLN.cfg", home(*c.settings));
        if (c.registryFolder) run.platform.registry[kGameKey] = *c.registryFolder;

        Main(*run.ctx, *run.frm);

        if (c.bFirstRunMessage) {
            // ASSERT rather than EXPECT, because the next lines index msgs[0]. A failure leaves
            // the whole test, so later cases do not run.
            ASSERT_EQ(run.dialogs.msgs.size(), 1u);
            EXPECT_EQ(run.dialogs.msgs[0].sText, "Default configuration initialized.");
            EXPECT_EQ(run.dialogs.msgs[0].sCaption, "VLN: First Run");
            EXPECT_EQ(run.dialogs.msgs[0].eButtons, MsgButtons::Ok);
            EXPECT_EQ(run.dialogs.msgs[0].eIcon, MsgIcon::Information);
            EXPECT_EQ(run.frm->iMsgsAtLoad, 1u) << "the message comes before the window";
            EXPECT_FALSE(std::filesystem::exists(run.cfgFile())) << "nothing is written before shutdown";
        } else {
            EXPECT_TRUE(run.dialogs.msgs.empty());
        }
        for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(run.frm->chkDemo(i), c.aChk[static_cast<size_t>(i)]) << i;

        run.frm->closeBox();
        EXPECT_EQ(run.saved(), home(c.sSaved));
        EXPECT_EQ(run.dialogs.msgs.size(), c.bFirstRunMessage ? 1u : 0u) << "shutdown shows nothing";
    }
}

// A game folder from the command line replaces the saved one and is saved;
// a native game program there becomes the game program. The Wine prefix kept
// in the settings is handed to the platform (which lets WINEPREFIX win).
TEST(Startup, GameFolderOptionAndKeptWinePrefix) {
    // The files are created empty, so only their presence can decide which game program is chosen.
    struct Case {
        const char* szName;
        std::vector<std::string> files;  // under the game folder given
        std::string sUExec;
    } cases[] = {
        {"native game", {"System/ut2003-bin"}, "System\\ut2003-bin"},
        {"Windows game", {"System/UT2003.exe"}, "System\\UT2003.exe"},
        {"both: the Windows game stays", {"System/UT2003.exe", "System/ut2003-bin"}, "System\\UT2003.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ProgramRun run;
        for (const std::string& f : c.files) run.dir.write("game/" + f, "");
        const std::string sGame = run.dir.str() + "/game";
        // UPath names another folder and UExec the Windows program, so the saved file shows both
        // replacements. With ut2003-bin alone, UExec changes; with UT2003.exe present, it stays.
        run.dir.write("VLN.cfg", crlf({"[VLN.Paths]", "UPath=C:\\Old\\", "UExec=System\\UT2003.exe",
                                       "VLNPath=" + run.dir.str() + "\\", "WinePrefix=/p/wine", "", "[VLN.Default]",
                                       "Profile=0", "Config=0"}));
        Main(*run.ctx, *run.frm, sGame);
        EXPECT_TRUE(run.dialogs.msgs.empty());
        // Comparing the whole list also proves that the prefix was handed over just once.
        EXPECT_EQ(run.platform.prefixesUsed, std::vector<std::string>{"/p/wine"});
        run.frm->closeBox();
        EXPECT_EQ(run.saved(),
                  crlf({"[VLN.Paths]", "UPath=" + sGame + "\\", "UExec=" + c.sUExec, "VLNPath=" + run.dir.str() + "\\",
                        "WinePrefix=/p/wine", "", "[VLN.Default]", "Profile=0", "Config=0"}));
    }
}

// A start whose settings name no game folder (none was found before) looks
// for the game again, in the first run's order, without a message; a folder
// that the settings name is kept, even one that is missing.
TEST(Startup, AGameInstalledAfterTheFirstRunIsFound) {
    const std::string kWin = "UExec=System\\UT2003.exe";
    struct Case {
        const char* szName;
        std::optional<std::string> upath;  // the "UPath" line's value; none: no such line
        bool bRegistry;                    // the registry names C:\UT2003
        bool bNative;                      // a native game lies in the native folder
        std::string sWinePrefix;           // the prefix whose registry is read
        // "{vln}" stands for the whole VLNPath line and "{native}" for the native folder. A found
        // game replaces the value of an existing UPath line in place, but with no such line UPath
        // is added after the others.
        std::vector<std::string> vSaved;   // the saved [VLN.Paths] lines
    } cases[] = {
        {"empty, registry", "", true, false, "", {"UPath=C:\\UT2003\\", kWin, "{vln}"}},
        {"backslash, registry", "\\", true, false, "", {"UPath=C:\\UT2003\\", kWin, "{vln}"}},
        {"slash, registry", "/", true, false, "", {"UPath=C:\\UT2003\\", kWin, "{vln}"}},
        {"no line, registry", std::nullopt, true, false, "", {kWin, "{vln}", "UPath=C:\\UT2003\\"}},
        {"registry of a Wine prefix",
         "\\",
         true,
         false,
         "/p/wine",
         {"UPath=C:\\UT2003\\", kWin, "{vln}", "WinePrefix=/p/wine"}},
        {"native game", "\\", false, true, "", {"UPath={native}\\", "UExec=System\\ut2003-bin", "{vln}"}},
        {"registry before native", "\\", true, true, "", {"UPath=C:\\UT2003\\", kWin, "{vln}"}},
        {"nothing found", "\\", false, false, "", {"UPath=\\", kWin, "{vln}"}},
        {"a missing folder stays", "D:\\Unplugged\\", true, true, "", {"UPath=D:\\Unplugged\\", kWin, "{vln}"}},
        {"a folder without its separator stays",
         "C:\\Elsewhere",
         true,
         false,
         "",
         {"UPath=C:\\Elsewhere\\", kWin, "{vln}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ProgramRun run;
        const std::string sNative = run.dir.str() + "/native";
        if (c.bNative) run.dir.write("native/System/ut2003-bin", "");
        // The first folder does not exist, so finding the native game shows that the search goes
        // on to later entries.
        run.platform.nativeFolders = {run.dir.str() + "/nowhere", sNative};
        if (c.bRegistry) run.platform.registry[kGameKey] = std::string("C:\\UT2003");
        // Set on the platform and not in the file: the case with "/p/wine" expects startup to add
        // the WinePrefix line itself once the game is found through that prefix.
        run.platform.sWinePrefix = c.sWinePrefix;
        const std::string sVln = "VLNPath=" + run.dir.str() + "\\";
        std::string sFile = "[VLN.Paths]\r\n";
        if (c.upath) sFile += "UPath=" + *c.upath + "\r\n";
        sFile += kWin + "\r\n" + sVln + "\r\n";
        // Profile and Config are already present, so filling the lists adds nothing and a
        // difference can only come from the paths section.
        const std::string sDefault = crlf({"", "[VLN.Default]", "Profile=0", "Config=0"});
        run.dir.write("VLN.cfg", sFile + sDefault);

        Main(*run.ctx, *run.frm);
        run.frm->closeBox();

        EXPECT_TRUE(run.dialogs.msgs.empty());
        std::string sExpected = "[VLN.Paths]\r\n";
        // Taken by value because the placeholders are replaced in the copy; 8 is the length of
        // "{native}".
        for (std::string s : c.vSaved) {
            if (s == "{vln}") s = sVln;
            if (const size_t p = s.find("{native}"); p != std::string::npos) s.replace(p, 8, sNative);
            sExpected += s + "\r\n";
        }
        EXPECT_EQ(run.saved(), sExpected + sDefault);
    }
}

TEST(Startup, StepsRunInOrder) {
    ProgramRun run;
    run.platform.ver = {0, 2, 44};
    Main(*run.ctx, *run.frm);
    // No settings file exists, so this is also a first run, and all four boxes are set even though
    // each is off. The caption has two spaces before "build". Main returns after show, without an
    // unload.
    const std::vector<std::string> expected = {
        "load", "version v0.2  build 44", "tab 0", "chk 0 off", "chk 1 off", "chk 2 off", "chk 3 off", "show"};
    EXPECT_EQ(run.frm->log, expected);
}

TEST(Startup, OnlyAnOrdinaryFileCountsAsSettings) {
    ProgramRun run;
    // A folder in the place of VLN.cfg must count as no settings, so startup takes the first-run
    // path.
    std::filesystem::create_directory(run.cfgFile());
    Main(*run.ctx, *run.frm);
    ASSERT_EQ(run.dialogs.msgs.size(), 1u);
    EXPECT_EQ(run.dialogs.msgs[0].sCaption, "VLN: First Run");
}

TEST(Startup, VersionCaption) {
    EXPECT_EQ(versionCaption({0, 2, 44}), "v0.2  build 44");
    EXPECT_EQ(versionCaption({1, 10, 0}), "v1.10  build 0");
}

// The number at the start of the text decides, not the text as a whole: " 1", "01" and "1abc" read
// as 1, while "10" reads as 10 and "1.5" as 1.5, so neither is one. Text without a leading number,
// such as "yes" or an empty value, is not one either.
TEST(Startup, DemoOptionReadsAsOne) {
    struct Case {
        const char* szValue;
        bool bOne;
    } cases[] = {
        {"1", true},  {" 1", true},  {"1.0", true}, {"01", true},   {"1abc", true}, {"0", false}, {"", false},
        {"2", false}, {"10", false}, {"-1", false}, {"yes", false}, {"0.5", false}, {".", false}, {"1.5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(readsAsOne(c.szValue), c.bOne) << '"' << c.szValue << '"';
}

TEST(Shutdown, CloseBoxAndCloseButtonEachShutDownOnce) {
    for (bool bButton : {false, true}) {
        SCOPED_TRACE(bButton ? "Close button" : "close box");
        ProgramRun run;
        Main(*run.ctx, *run.frm);
        // Written after startup, so its absence later can only be the work of shutdown.
        run.dir.write("Vorlane.temp.exec", "demoplay x\r\n");
        // Every shutdown ends in unload; what it saved is taken away there, so
        // that each save shows on its own.
        std::vector<std::string> vSaves;
        // Relies on appExit saving before it calls unload. The first call finds the file, records
        // it and removes it; nested calls find none and return. A second save followed by unload
        // would put a second entry into vSaves.
        run.frm->onUnloadCall = [&] {
            if (!std::filesystem::exists(run.cfgFile())) return;
            vSaves.push_back(run.saved());
            std::filesystem::remove(run.cfgFile());
        };
        if (bButton) {
            appExit(*run.ctx, *run.frm);  // btnGo 2
        } else {
            run.frm->closeBox();
        }
        EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "Vorlane.temp.exec"));
        const std::string sFile = firstRunFile("\\", run.dir.str() + "\\");
        EXPECT_EQ(vSaves, std::vector<std::string>{sFile});
        EXPECT_EQ(run.frm->log.back(), "unload");
        // A later request (another front end's close event) does nothing.
        appExit(*run.ctx, *run.frm);
        EXPECT_EQ(vSaves.size(), 1u);
        EXPECT_EQ(run.dialogs.msgs.size(), 1u) << "only the first-run message";
    }
}

// Playback writes its exec file where shutdown deletes it: in the program
// folder, also when "VLNPath" still names the folder the program came from.
TEST(Shutdown, DeletesTheExecFileThatPlaybackWrote) {
    ProgramRun run;
    TempDir oldFolder;
    TempDir game;
    // Three different folders are in play: the program's, the old one in VLNPath and the game's.
    // An exec file written by way of VLNPath would land in oldFolder, where shutdown does not
    // look.
    run.dir.write("VLN.cfg", crlf({"[VLN.Paths]", "UPath=" + game.str(), "VLNPath=" + oldFolder.str()}));
    Main(*run.ctx, *run.frm);
    ASSERT_TRUE(demoRun(*run.ctx, "d", run.frm->lstProfiles, run.frm->lstConfig, {0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(run.dir.path() / "Vorlane.temp.exec"));

    run.frm->closeBox();

    EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "Vorlane.temp.exec"));
    EXPECT_FALSE(std::filesystem::exists(oldFolder.path() / "Vorlane.temp.exec"));
    EXPECT_TRUE(run.dialogs.msgs.empty());
}

TEST(Shutdown, UnwritableSettingsAreReportedOnceAndTheWindowStillCloses) {
    for (bool bButton : {false, true}) {
        SCOPED_TRACE(bButton ? "Close button" : "close box");
        TempDir dir;
        // The folder is never created, so saving VLN.cfg there must fail.
        const std::string sMissing = (dir.path() / "gone").string();
        ProgramRun run(false, sMissing);
        Main(*run.ctx, *run.frm);
        // The missing folder holds no settings either, so startup showed its first-run message.
        // Clearing it leaves only what shutdown reports.
        run.dialogs.msgs.clear();

        if (bButton) {
            appExit(*run.ctx, *run.frm);  // btnGo 2, then the close event
        } else {
            run.frm->closeBox();
        }

        // One message in both ways of closing, although the Close button reaches appExit a second
        // time through the Unload event.
        ASSERT_EQ(run.dialogs.msgs.size(), 1u);
        const auto& m = run.dialogs.msgs[0];
        EXPECT_NE(m.sText.find(sMissing), std::string::npos) << m.sText;
        EXPECT_NE(m.sText.find("VLN.cfg"), std::string::npos) << m.sText;
        EXPECT_EQ(m.eIcon, MsgIcon::Exclamation);
        EXPECT_EQ(m.eButtons, MsgButtons::Ok);
        EXPECT_EQ(run.frm->log.back(), "unload");
    }
}

// A settings file the user made read-only is not replaced: the failed save's
// message says so, once.
TEST(Shutdown, ReadOnlySettingsAreNotReplaced) {
    ProgramRun run;
    const std::string sOld = crlf({"[VLN.Paths]", "UPath=\\", "VLNPath=" + run.dir.str() + "\\"});
    run.dir.write("VLN.cfg", sOld);
    namespace fs = std::filesystem;
    // Removed for owner, group and others alike, and only after the file was written.
    fs::permissions(run.cfgFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Main(*run.ctx, *run.frm);
    // Makes the settings in memory differ from the file, so a save that went through would show in
    // the comparison below.
    run.ctx->gCfg.valueSet("VLN.Default", "DemoLoop", "1");

    appExit(*run.ctx, *run.frm);  // the Close button, then the close event

    EXPECT_EQ(run.saved(), sOld);
    ASSERT_EQ(run.dialogs.msgs.size(), 1u);
    EXPECT_EQ(run.dialogs.msgs[0].sText,
              "The settings could not be saved to \"" + run.dir.str() + "\\VLN.cfg\": Permission denied.");
    EXPECT_EQ(run.dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
    // Write permission comes back at the end because Windows refuses to delete a read-only file.
    fs::permissions(run.cfgFile(), fs::perms::owner_write, fs::perm_options::add);
}

// A settings file kept elsewhere through a symbolic link stays linked.
TEST(Shutdown, SettingsBehindASymbolicLinkAreSavedThroughIt) {
    ProgramRun run;
    TempDir store;
    const auto real = store.write("mine.cfg", crlf({"[VLN.Paths]", "UPath=\\", "VLNPath=\\"}));
    std::error_code ec;
    // The error_code form does not throw, so a system that forbids symbolic links skips the test
    // instead of failing it.
    std::filesystem::create_symlink(real, run.cfgFile(), ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    Main(*run.ctx, *run.frm);
    run.ctx->gCfg.valueSet("VLN.Default", "DemoLoop", "1");

    run.frm->closeBox();

    // Saving by renaming a new file over VLN.cfg would turn the link into an ordinary file and
    // leave mine.cfg with its old contents. Both checks together rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink(run.cfgFile()));
    EXPECT_EQ(TempDir::read(real), crlf({"[VLN.Paths]", "UPath=\\", "VLNPath=\\", "", "[VLN.Default]", "Profile=0",
                                         "Config=0", "DemoLoop=1"}));
    EXPECT_TRUE(run.dialogs.msgs.empty());
}

// A settings file that is there but cannot be read is never replaced by what
// little was read; shutdown says so once, naming the file.
TEST(Shutdown, UnreadableSettingsAreNotReplaced) {
    // A regular file whose reading fails even for an administrator: the
    // process's memory read at address 0.
    const std::filesystem::path unreadable = "/proc/self/mem";
    if (!std::filesystem::exists(unreadable)) GTEST_SKIP() << "no file here that cannot be read";
    for (bool bButton : {false, true}) {
        SCOPED_TRACE(bButton ? "Close button" : "close box");
        ProgramRun run;
        std::error_code ec;
        std::filesystem::create_symlink(unreadable, run.cfgFile(), ec);
        if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
        Main(*run.ctx, *run.frm);
        EXPECT_TRUE(run.dialogs.msgs.empty()) << "startup goes on without a message";

        if (bButton) {
            appExit(*run.ctx, *run.frm);
        } else {
            run.frm->closeBox();
        }

        // is_symlink and read_symlink look at the link itself, so they show that it was neither
        // replaced nor pointed elsewhere, without opening its target.
        EXPECT_TRUE(std::filesystem::is_symlink(run.cfgFile()));
        EXPECT_EQ(std::filesystem::read_symlink(run.cfgFile()), unreadable);
        ASSERT_EQ(run.dialogs.msgs.size(), 1u);
        EXPECT_EQ(run.dialogs.msgs[0].sText, "The settings could not be saved to \"" + run.dir.str() +
                                                 "\\VLN.cfg\": the file could not be read when the program "
                                                 "started, and saving would replace it.");
        EXPECT_EQ(run.dialogs.msgs[0].eIcon, MsgIcon::Exclamation);
        EXPECT_EQ(run.frm->log.back(), "unload");
    }
}

TEST(Shutdown, AFolderNamedLikeTheExecFileIsLeftAlone) {
    ProgramRun run;
    Main(*run.ctx, *run.frm);
    // Created empty, since std::filesystem::remove also deletes empty folders: the name alone must
    // not be enough for shutdown to remove it.
    std::filesystem::create_directory(run.dir.path() / "Vorlane.temp.exec");
    run.frm->closeBox();
    EXPECT_TRUE(std::filesystem::is_directory(run.dir.path() / "Vorlane.temp.exec"));
    EXPECT_EQ(run.dialogs.msgs.size(), 1u) << "only the first-run message";
    // The folder in the way must not keep the rest of shutdown from running, so the settings are
    // still saved.
    EXPECT_FALSE(run.saved().empty());
}

}  // namespace
}  // namespace vln

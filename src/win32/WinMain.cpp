// The Windows program: reads its few options, claims its program folder,
// then starts the window through Main and runs the message loop.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "AppContext.h"
#include "CCfgIO.h"
#include "Dpi.h"
#include "MainWindow.h"
#include "Platform.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Win32Dialogs.h"
#include "WindowWiring.h"
#include "vln_version.h"

namespace {

constexpr const char* kUsage =
    "Usage: Vorlane [--home DIR] [--game DIR]\n"
    "A toolbox for players of Unreal Tournament 2003: settings profiles, demos\n"
    "and the download cache.\n"
    "\n"
    "Options:\n"
    "  --home DIR   use DIR as the program folder (it holds VLN.cfg and Data)\n"
    "  --game DIR   use DIR as the game folder, and keep it in VLN.cfg\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Environment:\n"
    "  VLN_STATE_FILE  a file that receives the pressed tab and the focused\n"
    "                  control after startup and after every tab switch\n";

struct Options {
    std::string sHome;
    std::string sGame;
    bool bHelp = false;
    bool bVersion = false;
    std::string sError;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc && o.sError.empty(); ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 || std::strcmp(a, "/?") == 0) {
            o.bHelp = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.bVersion = true;
        } else if (std::strcmp(a, "--home") == 0 || std::strncmp(a, "--home=", 7) == 0) {
            const bool bJoined = a[6] == '=';
            if (!bJoined && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
                o.sError = "--home needs a folder";
            } else {
                o.sHome = bJoined ? a + 7 : argv[++i];
                if (o.sHome.empty()) o.sError = "--home needs a folder";
            }
        } else if (std::strcmp(a, "--game") == 0 || std::strncmp(a, "--game=", 7) == 0) {
            const bool bJoined = a[6] == '=';
            if (!bJoined && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
                o.sError = "--game needs a folder";
            } else {
                o.sGame = bJoined ? a + 7 : argv[++i];
                std::error_code ec;
                if (o.sGame.empty()) {
                    o.sError = "--game needs a folder";
                } else if (!std::filesystem::is_directory(o.sGame, ec)) {
                    o.sError = "--game: there is no folder " + o.sGame;
                } else {
                    o.sGame = std::filesystem::absolute(o.sGame, ec).lexically_normal().string();
                }
            }
        } else {
            o.sError = std::string("unknown option ") + a;
        }
    }
    return o;
}

// A program without a console writes to the console it was started from,
// when there is one; otherwise the text is shown in a box.
void report(const std::string& sText, bool bError) {
    const DWORD dwStd = bError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE h = GetStdHandle(dwStd);
    if (!h || h == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            (void)std::freopen("CONOUT$", "w", bError ? stderr : stdout);
            h = GetStdHandle(dwStd);
        }
    }
    if (h && h != INVALID_HANDLE_VALUE) {
        std::FILE* f = bError ? stderr : stdout;
        std::fputs(sText.c_str(), f);
        std::fflush(f);
        return;
    }
    MessageBoxA(nullptr, sText.c_str(), "Vorlane",
                bError ? UINT{MB_OK | MB_ICONERROR} : UINT{MB_OK | MB_ICONINFORMATION});
}

int run(int argc, char** argv) {
    const Options opt = parseOptions(argc, argv);
    if (opt.bHelp) {
        report(kUsage, false);
        return 0;
    }
    if (opt.bVersion) {
        report(std::string("Vorlane ") + VLN_VERSION_TEXT + "\n", false);
        return 0;
    }
    if (!opt.sError.empty()) {
        report("Vorlane: " + opt.sError + "\n" + kUsage, true);
        return 2;
    }

    vln::win32::enableDpiAwareness();
    auto platform = vln::makeSystemPlatform(opt.sHome);
    // One window per program folder: a second start brings the running one to
    // the front and ends, so that two windows never save over each other's
    // settings.
    std::unique_ptr<vln::FolderLock> pLock;
    switch (vln::win32::claimOrWake(platform->programFolder(), pLock)) {
        case vln::win32::StartClaim::Go:
            break;
        case vln::win32::StartClaim::Woken:
            return 0;
        case vln::win32::StartClaim::NoAnswer:
            report("Vorlane: Vorlane is already running on the program folder " + platform->programFolder() +
                       " but does not answer\n",
                   true);
            return 0;
    }
    std::unique_ptr<vln::win32::InstanceListener> pListener;
    if (pLock->state() == vln::FolderLock::State::Held)
        pListener = std::make_unique<vln::win32::InstanceListener>(pLock->key());

    vln::CCfgIO gCfg(platform->programFolder());
    vln::win32::Win32Dialogs dialogs;
    vln::AppContext ctx{gCfg, *platform, dialogs, nullptr, nullptr};

    const char* szState = std::getenv("VLN_STATE_FILE");
    vln::win32::MainWindow frm(ctx, dialogs, vln::window::moduleActions(ctx), szState ? szState : "");
    if (pListener) pListener->onWake = [&frm] { frm.bringToFront(); };
    vln::Main(ctx, frm, opt.sGame);

    MSG msg;
    BOOL b;
    while ((b = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
        if (b == -1) break;
        if (frm.preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return b == -1 ? 1 : static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        return run(__argc, __argv);
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, (std::string("Vorlane cannot go on: ") + e.what()).c_str(), "Vorlane",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(nullptr, "Vorlane cannot go on: an unexpected error", "Vorlane", MB_OK | MB_ICONERROR);
    }
    return 1;
}

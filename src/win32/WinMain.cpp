// The Windows program: reads its few options, claims its program folder,
// then starts the window through Main and runs the message loop.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "AppContext.h"
#include "CCfgIO.h"
#include "CommandOptions.h"
#include "Dpi.h"
#include "MainWindow.h"
#include "ModuleActions.h"
#include "Platform.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Win32Dialogs.h"
#include "WineFonts.h"

namespace {

// A program without a console writes to the console it was started from,
// when there is one; otherwise the text is shown in a box. Redirected output
// gets the text's bytes (the system code page); a console gets its
// characters, whatever code page the console shows.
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
        DWORD dwMode = 0;
        const int n = static_cast<int>(sText.size());
        const int iWide = n > 0 ? MultiByteToWideChar(CP_ACP, 0, sText.data(), n, nullptr, 0) : 0;
        if (GetConsoleMode(h, &dwMode) && iWide > 0) {
            std::wstring sWide(static_cast<size_t>(iWide), L'\0');
            MultiByteToWideChar(CP_ACP, 0, sText.data(), n, sWide.data(), iWide);
            DWORD dwWritten = 0;
            if (WriteConsoleW(h, sWide.data(), static_cast<DWORD>(sWide.size()), &dwWritten, nullptr)) return;
        }
        std::FILE* f = bError ? stderr : stdout;
        std::fputs(sText.c_str(), f);
        std::fflush(f);
        return;
    }
    MessageBoxA(nullptr, sText.c_str(), "Vorlane",
                bError ? UINT{MB_OK | MB_ICONERROR} : UINT{MB_OK | MB_ICONINFORMATION});
}

int run(int argc, char** argv) {
    const auto& style = vln::window::kWin32Program;
    const vln::window::CommandOptions opt = vln::window::parseCommandLine(argc, argv, style);
    if (opt.bHelp) {
        report(vln::window::usageText(style), false);
        return 0;
    }
    if (opt.bVersion) {
        report(vln::window::versionText(), false);
        return 0;
    }
    if (!opt.sError.empty()) {
        report(vln::window::errorText(style, opt.sError), true);
        return 2;
    }
    // Details of demos on the command line, without a window: the lines
    // go out together, then the messages, so that a program started without
    // a console shows at most two boxes.
    if (opt.bDemoInfo) {
        auto platform = vln::makeSystemPlatform(opt.sHome);
        std::string sOut;
        std::string sErr;
        const int iStatus = vln::window::demoInfoRun(
            style, *platform, opt.vDemoFiles, [&](const std::string& s, bool bError) { (bError ? sErr : sOut) += s; });
        if (!sOut.empty()) report(sOut, false);
        if (!sErr.empty()) report(sErr, true);
        return iStatus;
    }

    vln::win32::enableDpiAwareness();
    auto platform = vln::makeSystemPlatform(opt.sHome);
    // One window per program folder: a second start brings the running one to
    // the front and ends, so that two windows never save over each other's
    // settings.
    std::unique_ptr<vln::FolderLock> pLock;
    const vln::win32::StartClaim eClaim = vln::win32::claimOrWake(platform->programFolder(), pLock);
    switch (eClaim) {
        case vln::win32::StartClaim::Go:
            break;
        case vln::win32::StartClaim::Woken:
            return 0;
        case vln::win32::StartClaim::NoAnswer:
        case vln::win32::StartClaim::Refused:
            vln::win32::Win32Dialogs().msgBox(
                vln::window::claimFailedText(platform->programFolder(), eClaim == vln::win32::StartClaim::Refused), "",
                vln::MsgButtons::Ok, vln::MsgIcon::Critical);
            return vln::window::kExitNoClaim;
    }
    std::unique_ptr<vln::win32::InstanceListener> pListener;
    if (pLock->state() == vln::FolderLock::State::Held)
        pListener = std::make_unique<vln::win32::InstanceListener>(pLock->key());

    vln::win32::wineClassicFontsRegister();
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

// The Windows program: its native pieces for the shared start (programRun).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Dpi.h"
#include "MainWindow.h"
#include "ModuleActions.h"
#include "ProgramStart.h"
#include "SingleInstance.h"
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
    // Null means that the process has no such handle, INVALID_HANDLE_VALUE that the query failed;
    // in both cases the parent's console is tried.
    if (!h || h == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            (void)std::freopen("CONOUT$", "w", bError ? stderr : stdout);
            // Asked again because attaching may have supplied a handle. If there is still none,
            // the text ends up in the message box below.
            h = GetStdHandle(dwStd);
        }
    }
    if (h && h != INVALID_HANDLE_VALUE) {
        DWORD dwMode = 0;
        const int n = static_cast<int>(sText.size());
        const int iWide = n > 0 ? MultiByteToWideChar(CP_ACP, 0, sText.data(), n, nullptr, 0) : 0;
        // GetConsoleMode fails for a file or a pipe, which is how redirected output is told from a
        // console. Empty text has no wide form and takes the stream path, as does text that
        // WriteConsoleW could not write.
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

// Holds the dialogs that the main window uses by reference and a plain pointer to that window,
// which the caller of makeWindow owns. The front must therefore outlive the window, and the window
// must still exist whenever raise or loop is called.
class Win32Front : public vln::window::IProgramFront {
public:
    const vln::window::CommandStyle& style() const override { return vln::window::kWin32Program; }

    void print(const std::string& sText, bool bError) override { report(sText, bError); }

    // Only to an error output that was handed to the program.
    void note(const std::string& sText) override {
        // Unlike report, this neither attaches a console nor opens a box: without an error output
        // the note is dropped.
        HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
        if (!h || h == INVALID_HANDLE_VALUE) return;
        std::fputs(sText.c_str(), stderr);
        std::fflush(stderr);
    }

    std::string startToolkit(int, char**, const vln::window::CommandOptions&) override {
        // Windows wants a process's DPI awareness settled before its first window, so this has to
        // come before makeWindow.
        vln::win32::enableDpiAwareness();
        return {};
    }

    vln::IDialogs& dialogs() override { return m_dialogs; }

    bool wake(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs) override {
        return vln::win32::wakeHolder(sKey, vArgs, iTimeoutMs);
    }

    std::unique_ptr<vln::window::IInstanceListener> listen(const std::string& sKey,
                                                           vln::window::WakeHandler onWake) override {
        auto pListener = std::make_unique<vln::win32::InstanceListener>(sKey);
        pListener->onWake = std::move(onWake);
        return pListener;
    }

    std::unique_ptr<vln::IMainWindow> makeWindow(vln::AppContext& ctx) override {
        // Comes before the window is made, so that the fonts it asks for can already be found.
        vln::win32::wineClassicFontsRegister();
        const char* szState = std::getenv("VLN_STATE_FILE");
        auto pFrm = std::make_unique<vln::win32::MainWindow>(ctx, m_dialogs, vln::window::moduleActions(ctx),
                                                             szState ? szState : "");
        // Taken before ownership passes to the caller; until then raise does nothing and loop
        // skips preTranslate.
        m_pFrm = pFrm.get();
        return pFrm;
    }

    void raise() override {
        if (m_pFrm) m_pFrm->bringToFront();
    }

    int loop() override {
        MSG msg;
        BOOL b;
        // GetMessageA gives 0 for WM_QUIT, whose wParam becomes the exit code, and -1 for an
        // error, which ends the loop with exit code 1. A plain truth test would take -1 for a
        // message.
        while ((b = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
            if (b == -1) break;
            // A message that preTranslate reports as handled goes no further, so it is not
            // dispatched a second time.
            if (m_pFrm && m_pFrm->preTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return b == -1 ? 1 : static_cast<int>(msg.wParam);
    }

private:
    vln::win32::Win32Dialogs m_dialogs;
    vln::win32::MainWindow* m_pFrm = nullptr;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        // Made inside the try, so the front is already destroyed when a handler shows its box; the
        // box has no owner window for that reason. Either handler then leads to exit code 1.
        Win32Front front;
        return vln::window::programRun(__argc, __argv, front);
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, (std::string("Vorlane cannot go on: ") + e.what()).c_str(), "Vorlane",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(nullptr, "Vorlane cannot go on: an unexpected error", "Vorlane", MB_OK | MB_ICONERROR);
    }
    return 1;
}

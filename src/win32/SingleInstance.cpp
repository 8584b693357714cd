#include "SingleInstance.h"

namespace vln::win32 {
namespace {

constexpr const char* kListenerClass = "Vorlane.Instance";

std::string listenerName(const std::string& sKey) { return std::string("Vorlane.Instance.") + sKey; }

UINT wakeMessage() {
    static const UINT u = RegisterWindowMessageA("Vorlane.Wake");
    return u;
}

}  // namespace

InstanceListener::InstanceListener(const std::string& sKey) {
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = kListenerClass;
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, kListenerClass, listenerName(sKey).c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInst,
                             nullptr);
    if (m_hWnd) SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

InstanceListener::~InstanceListener() {
    if (m_hWnd) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

LRESULT CALLBACK InstanceListener::wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == wakeMessage()) {
        auto* self = reinterpret_cast<InstanceListener*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (self && self->onWake) self->onWake();
        return 1;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

bool wakeRunningInstance(const std::string& sKey, DWORD uTimeoutMs) {
    HWND h = FindWindowExA(HWND_MESSAGE, nullptr, kListenerClass, listenerName(sKey).c_str());
    if (!h) return false;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(h, &dwPid);
    // The running program may take the foreground: this start is the user's
    // own action.
    if (dwPid) AllowSetForegroundWindow(dwPid);
    DWORD_PTR dwResult = 0;
    return SendMessageTimeoutA(h, wakeMessage(), 0, 0, SMTO_ABORTIFHUNG, uTimeoutMs, &dwResult) != 0 && dwResult == 1;
}

StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, DWORD uTimeoutMs) {
    const ULONGLONG uEnd = GetTickCount64() + uTimeoutMs;
    constexpr DWORD kPauseMs = 100;
    for (;;) {
        pLock = std::make_unique<FolderLock>(sFolder);
        if (pLock->state() == FolderLock::State::Refused) {
            pLock.reset();
            return StartClaim::Refused;
        }
        if (pLock->state() != FolderLock::State::HeldElsewhere) return StartClaim::Go;
        const ULONGLONG uNow = GetTickCount64();
        const DWORD uLeft = uNow < uEnd ? static_cast<DWORD>(uEnd - uNow) : 0;
        if (wakeRunningInstance(pLock->key(), uLeft > 0 ? uLeft : 1)) return StartClaim::Woken;
        if (GetTickCount64() >= uEnd) return StartClaim::NoAnswer;
        pLock.reset();
        Sleep(kPauseMs);
    }
}

}  // namespace vln::win32

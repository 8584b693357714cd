/*
 * Carries a later start's arguments to the running program in one synchronous window message. The
 * sender finds the listener by window class and a title built from the key, then waits for its
 * answer. The listener checks and decodes the block and runs onWake before it answers, on the
 * thread that created it, so that thread must keep handling messages.
 */
#include "SingleInstance.h"

namespace vln::win32 {
namespace {

constexpr const char* kListenerClass = "Vorlane.Instance";
// The largest block taken: the longest message's first line and body.
constexpr DWORD kMaxWakeBlock = static_cast<DWORD>(window::kMaxWakeBytes) + 32;

// Both sides build the title here, since the search matches it whole: key "abc" gives
// "Vorlane.Instance.abc".
std::string listenerName(const std::string& sKey) { return std::string("Vorlane.Instance.") + sKey; }

}  // namespace

InstanceListener::InstanceListener(const std::string& sKey) {
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = kListenerClass;
    // The result is not needed: if an earlier listener in this process registered the class,
    // creating the window by class name still works.
    RegisterClassExA(&wc);
    m_hWnd = CreateWindowExA(0, kListenerClass, listenerName(sKey).c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInst,
                             nullptr);
    if (m_hWnd) SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

InstanceListener::~InstanceListener() {
    if (m_hWnd) {
        // Cleared first, so that a message handled during destruction finds no listener to call.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

LRESULT CALLBACK InstanceListener::wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_COPYDATA) {
        // The block comes from another process: only its size and marker are
        // taken as given, and its bytes are read as a wake message or not at all.
        const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!pData || pData->dwData != kWakeData || pData->cbData > kMaxWakeBlock ||
            (pData->cbData > 0 && !pData->lpData))
            return FALSE;
        std::vector<std::string> vArgs;
        if (!window::wakeMessageRead(std::string_view(static_cast<const char*>(pData->lpData), pData->cbData), vArgs))
            return FALSE;
        auto* self = reinterpret_cast<InstanceListener*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // The sender is blocked until this returns, so a slow handler uses up its timeout.
        if (self && self->onWake) self->onWake(vArgs);
        return TRUE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

bool wakeRunningInstance(const std::string& sKey, DWORD uTimeoutMs, const std::vector<std::string>& vArgs) {
    if (!window::wakeArgsFit(vArgs)) return false;
    HWND h = FindWindowExA(HWND_MESSAGE, nullptr, kListenerClass, listenerName(sKey).c_str());
    if (!h) return false;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(h, &dwPid);
    // The running program may take the foreground: this start is the user's
    // own action.
    if (dwPid) AllowSetForegroundWindow(dwPid);
    std::string sMessage = window::wakeMessage(vArgs);
    COPYDATASTRUCT data{};
    data.dwData = kWakeData;
    data.cbData = static_cast<DWORD>(sMessage.size());
    data.lpData = sMessage.data();
    DWORD_PTR dwResult = 0;
    // Two conditions: a nonzero return means the window answered in time, and TRUE means it
    // accepted the block rather than refused it. sMessage must outlive the call, as data only
    // points into it.
    return SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, uTimeoutMs,
                               &dwResult) != 0 &&
           dwResult == TRUE;
}

bool wakeHolder(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs) {
    // Zero and negative timeouts become 1 ms; cast directly, -1 would wait 4294967295 ms.
    return wakeRunningInstance(sKey, static_cast<DWORD>(iTimeoutMs > 0 ? iTimeoutMs : 1), vArgs);
}

StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, DWORD uTimeoutMs,
                       const std::vector<std::string>& vArgs) {
    return window::claimOrWake(sFolder, pLock, wakeHolder, vArgs, static_cast<int>(uTimeoutMs));
}

}  // namespace vln::win32

/*
 * Reads a window's density and asks for DPI awareness, looking up the newer user32 functions at
 * run time so that the program also starts on systems that lack them.
 */
#include "Dpi.h"

#include <cstdint>

#include "WinProc.h"

namespace vln::win32 {

UINT dpiOf(HWND hWnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto pGetDpiForWindow = procOf<GetDpiForWindowFn>("user32.dll", "GetDpiForWindow");
    if (pGetDpiForWindow && hWnd) {
        const UINT u = pGetDpiForWindow(hWnd);
        if (u != 0) return u;
    }
    // A null window gives the screen's context here, which is how the main window's first size is
    // worked out before the window exists.
    HDC hdc = GetDC(hWnd);
    const int i = hdc ? GetDeviceCaps(hdc, LOGPIXELSX) : 96;
    if (hdc) ReleaseDC(hWnd, hdc);
    return i > 0 ? static_cast<UINT>(i) : 96U;
}

void enableDpiAwareness() {
    using SetCtxFn = BOOL(WINAPI*)(HANDLE);
    using SetAwareFn = BOOL(WINAPI*)();
    static const auto pSetCtx = procOf<SetCtxFn>("user32.dll", "SetProcessDpiAwarenessContext");
    if (pSetCtx) {
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then _PER_MONITOR_AWARE.
        if (pSetCtx(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;
        if (pSetCtx(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-3)))) return;
        // Windows refuses both where awareness is set already, so the older call is not tried
        // after them.
        return;
    }
    static const auto pSetAware = procOf<SetAwareFn>("user32.dll", "SetProcessDPIAware");
    if (pSetAware) pSetAware();
}

}  // namespace vln::win32

/* The smallest Win32 program that shows a window: an empty top-level window
 * with a caption and a client area of the size given on the command line,
 * shown at once.
 *   EmptyWindow.exe WIDTH HEIGHT */
#include <stdlib.h>
#include <windows.h>

static LRESULT CALLBACK emptyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInst, HINSTANCE hPrev, LPSTR szCmd, int nShow) {
    (void)hPrev;
    (void)szCmd;
    (void)nShow;
    const int w = __argc >= 3 ? atoi(__argv[1]) : 400;
    const int h = __argc >= 3 ? atoi(__argv[2]) : 300;
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = emptyProc;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "EmptyWindow";
    if (!RegisterClassA(&wc)) return 1;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rc = {0, 0, w, h};
    AdjustWindowRect(&rc, style, FALSE);
    HWND hWnd = CreateWindowExA(0, "EmptyWindow", "Empty", style, CW_USEDEFAULT, CW_USEDEFAULT, rc.right - rc.left,
                                rc.bottom - rc.top, NULL, NULL, hInst, NULL);
    if (!hWnd) return 1;
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// Dots per inch of a window. Newer systems report the density of the monitor
// a window stands on; Windows 7 only has the system's one, which is then used.
#pragma once

#include <windows.h>

namespace vln::win32 {

// The density the window is drawn at (96 is 100%).
UINT dpiOf(HWND hWnd);
// Asks for per-monitor awareness where the manifest could not give it (a
// program started without its manifest); does nothing where it is set already.
void enableDpiAwareness();

}  // namespace vln::win32

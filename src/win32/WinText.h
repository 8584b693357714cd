// The text of a window or control, in the system code page.
#pragma once

#include <windows.h>

#include <string>

namespace vln::win32 {

std::string windowText(HWND h);

}  // namespace vln::win32

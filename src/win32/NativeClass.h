// The native window class and window styles that make a control of the
// window table: decided by the control's kind and the few properties that
// change its look (alignment, its place in the focus order, a wrapping
// caption), without a window, so that a test can check it.
#pragma once

#include <windows.h>

#include <string_view>

#include "WindowTable.h"

namespace vln::win32 {

// The class of a tab page: a plain window that passes its controls'
// messages on to the main window.
inline constexpr const char* kPageClass = "Vorlane.Page";

struct NativeClass {
    std::string_view sClass{};  // a literal: its data() ends in a null
    DWORD style = 0;
    DWORD exStyle = 0;
    friend bool operator==(const NativeClass&, const NativeClass&) = default;
};

// The class and styles of control c. Every control but a page is a visible
// child; a control in the focus order is a tab stop that starts its own
// group (the tab buttons after the first belong to the first one's group).
NativeClass nativeClassOf(const window::Control& c);

}  // namespace vln::win32

// The text of a window or control, in the system code page, and a device
// context to measure texts on.
#pragma once

#include <windows.h>

#include <string>

namespace vln::win32 {

std::string windowText(HWND h);

// A device context of the screen's kind that belongs to no window, made when
// first used and kept, for measuring texts in a font: a text measures the
// same as on a control's own context, while asking a control for its context
// (and giving it back) costs more than the measure, under Wine most of all.
// Whoever selects a font into it selects the old one back.
class MeasureDc {
public:
    MeasureDc() = default;
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    ~MeasureDc();
    // nullptr when the system cannot make one.
    HDC get();

private:
    HDC m_hdc = nullptr;
};

}  // namespace vln::win32

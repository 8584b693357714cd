/*
 * Reads a window's text into a string and makes a measuring context on first use, deleted with its
 * MeasureDc.
 */
#include "WinText.h"

namespace vln::win32 {

std::string windowText(HWND h) {
    const int n = GetWindowTextLengthA(h);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowTextA(h, s.data(), n + 1);
    // The length asked for may be too large; the copied count decides.
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

MeasureDc::~MeasureDc() {
    if (m_hdc) DeleteDC(m_hdc);
}

HDC MeasureDc::get() {
    if (!m_hdc) m_hdc = CreateCompatibleDC(nullptr);
    return m_hdc;
}

}  // namespace vln::win32

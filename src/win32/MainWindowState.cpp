#include "MainWindow.h"

#include <algorithm>

#include "MainWindowParts.h"
#include "WinText.h"

namespace vln::win32 {
namespace {

using window::Control;
using window::Kind;

// Text in the system code page as UTF-8 (the state file's encoding).
std::string utf8Of(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return s;
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return s;
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

// Where control h lies in the client area of the window hWnd.
RECT rectInWindow(HWND hWnd, HWND h) {
    RECT rc{};
    GetWindowRect(h, &rc);
    MapWindowPoints(HWND_DESKTOP, hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

window::PixelRect pixelsOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

window::WindowState MainWindow::state() const {
    // The state names every control of the window: the pages that wait are
    // made first, as any other look at their controls makes them.
    if (m_hWnd) const_cast<MainWindow*>(this)->makePages();
    window::WindowState st;
    st.tab = pressedTab();
    HWND hFocus = GetFocus();
    for (const Native& n : m_natives) {
        if (n.hWnd && n.hWnd == hFocus) st.focus = n.pCtl->key();
    }
    for (const Native& n : m_natives) {
        if (!n.hWnd || !n.pCtl) continue;
        st.rects.push_back({n.pCtl->key(), pixelsOf(rectInWindow(m_hWnd, n.hWnd))});
        if (!n.pList) continue;
        window::ListState ls;
        ls.name = std::string(n.pCtl->name);
        for (int32_t i = 0; i < n.pList->count(); ++i) ls.items.push_back(utf8Of(n.pList->text(i)));
        ls.current = n.pList->currentIndex();
        RECT row{};
        if (n.pList->count() > 0 && SendMessageA(n.hWnd, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
            MapWindowPoints(n.hWnd, m_hWnd, reinterpret_cast<POINT*>(&row), 2);
            ls.hasRow = true;
            ls.firstRow = pixelsOf(row);
        }
        st.lists.push_back(std::move(ls));
    }
    if (const Native* n = find("txtDemoDate", -1); n && n->hWnd) st.demoDate = utf8Of(windowText(n->hWnd));
    st.raised = m_iRaised;
    st.misfits = misfits();
    st.tip = utf8Of(m_wiring.lastTip());
    return st;
}

std::vector<std::string> MainWindow::misfits() const {
    if (m_misfits) return *m_misfits;
    std::vector<std::string> out;
    HDC hdc = m_measure.get();
    if (!hdc) return out;
    HGDIOBJ hOld = GetCurrentObject(hdc, OBJ_FONT);
    const int iDpi = static_cast<int>(m_uDpi);
    const auto scaled = [iDpi](int i) { return MulDiv(i, iDpi, 96); };
    const auto note = [&out](const std::string& sKey, SIZE need, SIZE room) {
        if (need.cx <= room.cx && need.cy <= room.cy) return;
        out.push_back(sKey + " needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + " has " +
                      std::to_string(room.cx) + "x" + std::to_string(room.cy));
    };
    for (const Native& n : m_natives) {
        if (!n.hWnd || !n.pCtl || !n.hFont || n.pList) continue;
        const Control& c = *n.pCtl;
        const std::string sText = windowText(n.hWnd);
        if (sText.empty()) continue;
        RECT rc{};
        GetClientRect(n.hWnd, &rc);
        const SIZE client{rc.right, rc.bottom};
        SelectObject(hdc, n.hFont);
        TEXTMETRICA tm{};
        GetTextMetricsA(hdc, &tm);
        // The height a line needs: its face's em, as the font was asked for,
        // without the room the face keeps above it for accents.
        LOGFONTA lf{};
        const int iEm = GetObjectA(n.hFont, sizeof lf, &lf) && lf.lfHeight < 0 ? static_cast<int>(-lf.lfHeight)
                                                                               : tm.tmHeight - tm.tmInternalLeading;
        const auto extent = [&](UINT uFormat, int iWidth) {
            RECT r{0, 0, iWidth, 0};
            DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &r, DT_CALCRECT | uFormat);
            return SIZE{r.right - r.left, r.bottom - r.top};
        };
        const std::string sKey = c.key();
        switch (c.kind) {
            case Kind::Label: {
                // One line, or wrapped at its width; the last line needs its
                // em only.
                int iRoom = 0;
                if (oneLineRoom(n, iRoom)) {
                    note(sKey, {inkWidth(hdc, sText, DT_NOPREFIX), iEm}, {iRoom, client.cy});
                    break;
                }
                const SIZE need = extent(DT_WORDBREAK | DT_NOPREFIX, client.cx);
                note(sKey, {need.cx, need.cy - tm.tmInternalLeading}, client);
                break;
            }
            case Kind::Button:
            case Kind::TabButton:
            case Kind::CaptionButton: {
                // Within the button's edge; a caption button's caption lies
                // under its icon, as high as the rest of the button.
                const int iEdge = scaled(3);
                const int iHigh = c.kind == Kind::CaptionButton ? 0 : iEm;
                note(sKey, {inkWidth(hdc, sText, 0), iHigh}, {client.cx - 2 * iEdge, client.cy - 2 * scaled(1)});
                break;
            }
            case Kind::CheckBox: {
                // Beside the check mark; a wrapping caption in as many lines
                // as the box holds, each word on one line.
                const int iRoom = client.cx - scaled(13 + 4);
                if (c.has(window::kWrapCaption)) {
                    const SIZE need = extent(DT_WORDBREAK, iRoom);
                    int iWord = 0;
                    size_t i = 0;
                    while (i < sText.size()) {
                        const size_t j = std::min(sText.find(' ', i), sText.size());
                        SIZE word{};
                        GetTextExtentPoint32A(hdc, sText.c_str() + i, static_cast<int>(j - i), &word);
                        iWord = std::max<int>(iWord, word.cx);
                        i = j + 1;
                    }
                    note(sKey, {iWord, need.cy - tm.tmInternalLeading}, {iRoom, client.cy});
                } else {
                    note(sKey, {inkWidth(hdc, sText, 0), iEm}, {iRoom, client.cy});
                }
                break;
            }
            case Kind::DisplayBox: {
                int iRoom = 0;
                oneLineRoom(n, iRoom);
                note(sKey, {inkWidth(hdc, sText, DT_NOPREFIX), iEm}, {iRoom, client.cy});
                break;
            }
            default:
                break;
        }
    }
    // A page's caption begins inside the window: a pixel of the page's left
    // edge lies outside it at 96 dots per inch, as many scaled ones at others.
    for (size_t i = 0; i < m_pageFrames.size(); ++i) {
        HWND hFrame = m_pageFrames[i];
        if (!hFrame) continue;
        const RECT rc = rectInWindow(m_hWnd, hFrame);
        const int iCaption = rc.left + kFrameCaptionIndentPx;
        if (iCaption < -scaled(1))
            out.push_back(window::controlKey("frmMain", static_cast<int>(i)) + " caption begins at " +
                          std::to_string(iCaption));
    }
    SelectObject(hdc, hOld);
    m_misfits = out;
    return out;
}

void MainWindow::writeState() {
    if (m_sStateFile.empty() || !m_hWnd) return;
    const std::string sText = window::stateText(state());
    if (sText == m_sLastState) return;
    if (!window::stateFileWrite(m_sStateFile, sText)) m_sLastState = sText;
}

}  // namespace vln::win32

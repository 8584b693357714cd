/*
 * Receives the messages of the main window, its pages and its controls, and turns them into calls
 * on m_wiring, which holds the program's reactions. wndProc and pageProc recover the MainWindow
 * from the window's user data and offer each message to handleFromControl first; what it declines
 * goes on to handle or to the default procedure. controlSubclass sits in front of the single
 * controls and sees what their parents are not told, such as pointer moves and keys on links. All
 * of them find a control's record through byHandle, so a handle without a record falls through to
 * the default handling. Drops are only queued here and installed later from a posted message.
 */
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowParts.h"
#include "NativePath.h"
#include "DynLib.h"
#include "WinText.h"

namespace vln::win32 {
namespace {

using window::Colour;
using window::Control;
using window::Kind;

// The four system colours are read anew on each call, so a change of the user's scheme shows at
// the next paint. A colour that is neither one of these nor fixed ends as the window text colour.
COLORREF colourOf(Colour e) {
    switch (e) {
        case Colour::TitleBar:
            return GetSysColor(COLOR_ACTIVECAPTION);
        case Colour::TitleBarText:
            return GetSysColor(COLOR_CAPTIONTEXT);
        case Colour::GreyText:
            return GetSysColor(COLOR_GRAYTEXT);
        case Colour::ButtonFace:
            return GetSysColor(COLOR_BTNFACE);
        default:
            break;
    }
    if (const auto rgb = window::fixedColour(e)) return RGB(rgb->r, rgb->g, rgb->b);
    return GetSysColor(COLOR_WINDOWTEXT);
}

// These brushes belong to the system and must not be deleted. nullptr means that there is no ready
// brush for the colour, and controlColours then picks one itself.
HBRUSH brushOf(Colour e) {
    switch (e) {
        case Colour::TitleBar:
            return GetSysColorBrush(COLOR_ACTIVECAPTION);
        case Colour::ButtonFace:
            return GetSysColorBrush(COLOR_BTNFACE);
        default:
            return nullptr;
    }
}

// A caption as it is drawn: without its '&' ("&&" stands for one), and the
// place of its access key's letter (-1 for none).
struct ShownCaption {
    std::string sText;
    // Counted in bytes of sText, after the '&' signs are gone, not in the original caption.
    int iKey = -1;
};

// "Save && E&xit" becomes "Save & Exit" with iKey 8: when the single '&' is met, "Save & E" has
// been copied, and its 8 bytes are the index of the 'x' to come.
ShownCaption shownCaption(const std::string& sText) {
    ShownCaption shown;
    for (size_t i = 0; i < sText.size(); ++i) {
        if (sText[i] != '&') {
            shown.sText += sText[i];
        } else if (i + 1 < sText.size() && sText[i + 1] == '&') {
            shown.sText += '&';
            ++i;
        } else if (shown.iKey < 0 && i + 1 < sText.size()) {
            // Only the first single '&' marks a key. Later ones, and one at the very end with no
            // letter after it, are dropped without a mark.
            shown.iKey = static_cast<int>(shown.sText.size());
        }
    }
    return shown;
}

// Draws the caption centred in the iWidth pixels from xLeft, from the top y,
// in the font selected into hdc. Each letter stands at the place the
// measures give it, so that the line under the access key (when bKeyLine)
// lies where the key is drawn.
void drawCaption(HDC hdc, const ShownCaption& shown, int xLeft, int iWidth, int y, COLORREF fore, bool bKeyLine,
                 int iDpi) {
    const int iLen = static_cast<int>(shown.sText.size());
    // ends[i] is the distance from the start of the text to the end of letter i. The spare element
    // keeps the vectors from being empty for an empty caption.
    std::vector<int> ends(shown.sText.size() + 1, 0);
    SIZE all{};
    GetTextExtentExPointA(hdc, shown.sText.c_str(), iLen, 0, nullptr, ends.data(), &all);
    std::vector<int> advances(shown.sText.size() + 1, 0);
    // Ends of 7, 12 and 20 give advances of 7, 5 and 8. With the key at index 1 the line then runs
    // from 7 to 12, exactly under the second letter.
    for (int i = 0; i < iLen; ++i)
        advances[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)] - (i ? ends[static_cast<size_t>(i - 1)] : 0);
    const int x = xLeft + (iWidth - all.cx) / 2;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, fore);
    ExtTextOutA(hdc, x, y, 0, nullptr, shown.sText.c_str(), static_cast<UINT>(iLen), advances.data());
    if (shown.iKey < 0 || !bKeyLine) return;
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    const int iFrom = shown.iKey ? ends[static_cast<size_t>(shown.iKey - 1)] : 0;
    const int iTo = ends[static_cast<size_t>(shown.iKey)];
    // y is the top of the text, so adding the ascent gives the baseline; the line starts one pixel
    // below it. It is 1 pixel thick at 96 dpi and 2 at 192, never less than 1.
    const int yLine = y + tm.tmAscent + 1;
    const RECT line{x + iFrom, yLine, x + iTo, yLine + std::max(1, MulDiv(1, iDpi, 96))};
    HBRUSH hLine = CreateSolidBrush(fore);
    FillRect(hdc, &line, hLine);
    DeleteObject(hLine);
}

}  // namespace

// For the message loop: true means that the message has been dealt with and must not be dispatched
// again. IsDialogMessageA supplies Tab, the arrows and the access keys, and turns Enter and Esc
// into WM_COMMAND with IDOK and IDCANCEL, which end in onDialogKey when they carry no control
// handle.
bool MainWindow::preTranslate(MSG& msg) {
    if (!m_hWnd || !IsWindow(m_hWnd)) return false;
    if (msg.hwnd != m_hWnd && !IsChild(m_hWnd, msg.hwnd)) return false;
    return IsDialogMessageA(m_hWnd, &msg) != 0;
}

// The caller has checked that n.pCtl is set. wCode is the notification code from the high word of
// WM_COMMAND.
void MainWindow::onCommand(Native& n, WORD wCode) {
    const Control& c = *n.pCtl;
    const std::string sName(c.name);
    // Lists return here for every code, because list and button notifications number their codes
    // separately and must not be compared with each other's names.
    if (n.pList) {
        if (wCode == LBN_SELCHANGE) n.pList->selChanged();
        return;
    }
    if (wCode != BN_CLICKED) return;
    switch (c.kind) {
        case Kind::TabButton:
            // The button is pressed already; a click on the pressed one
            // refreshes its page again, as the option buttons do.
            pressTab(static_cast<int16_t>(c.index));
            m_wiring.click(sName, c.index);
            break;
        case Kind::Button:
        case Kind::PictureButton:
        case Kind::CaptionButton:
        case Kind::CheckBox:
            m_wiring.click(sName, c.index);
            break;
        default:
            break;
    }
}

// x and y are screen coordinates. The menu is looked up by the control's name, and a control
// without one does nothing.
void MainWindow::contextMenu(Native& n, int x, int y) {
    const window::ListMenu* pMenu = window::menuFor(n.pCtl->name);
    if (!pMenu) return;
    if (x == -1 && y == -1) {  // from the keyboard: under the chosen row, or the list's corner
        RECT rc{};
        const int32_t iCur = n.pList ? n.pList->currentIndex() : -1;
        if (iCur < 0 ||
            SendMessageA(n.hWnd, LB_GETITEMRECT, static_cast<WPARAM>(iCur), reinterpret_cast<LPARAM>(&rc)) == LB_ERR) {
            GetClientRect(n.hWnd, &rc);
            // The menu opens at the left and bottom of rc, so a rectangle of no height puts it at
            // the list's top left corner.
            rc.bottom = rc.top;
        }
        POINT pt{rc.left, rc.bottom};
        ClientToScreen(n.hWnd, &pt);
        x = pt.x;
        y = pt.y;
    } else if (n.pList) {
        // A right click chooses the row under the pointer first, as a left one would.
        POINT pt{x, y};
        ScreenToClient(n.hWnd, &pt);
        // The low word is the row nearest to the point; the high word is not zero when the point
        // lies outside the client area. A row that is chosen already is not selected again.
        const LRESULT r = SendMessageA(n.hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
        if (HIWORD(r) == 0 && static_cast<int32_t>(LOWORD(r)) != n.pList->currentIndex())
            n.pList->select(static_cast<int32_t>(LOWORD(r)));
    }
    HMENU hMenu = CreatePopupMenu();
    const std::string sList(n.pCtl->name);
    for (size_t i = 0; i < pMenu->items.size(); ++i) {
        const std::string sItem(pMenu->items[i]);
        UINT uFlags = MF_STRING;
        if (!m_wiring.menuItemEnabled(sList, static_cast<int>(i))) uFlags |= MF_GRAYED;
        // The ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. The
        // third item has i = 2 and id 3, and menuItem gets 2 again.
        AppendMenuA(hMenu, uFlags, i + 1, sItem.c_str());
    }
    // With TPM_RETURNCMD the choice comes back as the result and no WM_COMMAND is sent, so the ids
    // cannot be mistaken for dialog keys.
    const BOOL iChosen = TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
    DestroyMenu(hMenu);
    if (iChosen > 0) m_wiring.menuItem(sList, iChosen - 1);
}

// Controls notify their direct parent, which may be the main window or a page, so both procedures
// call this. True means that lr is the answer; false leaves the message to the caller's further
// handling.
bool MainWindow::handleFromControl(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lr) {
    switch (uMsg) {
        case WM_COMMAND:
            // A control puts its handle into lParam. Zero is how the keys translated by
            // IsDialogMessageA arrive.
            if (lParam) {
                Native* n = byHandle(reinterpret_cast<HWND>(lParam));
                if (n && n->pCtl) onCommand(*n, HIWORD(wParam));
            } else {
                onDialogKey(LOWORD(wParam));
            }
            lr = 0;
            return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return controlColours(uMsg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), lr);
        case WM_DRAWITEM:
            return ownerDraw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), lr);
        case WM_NOTIFY: {
            auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
            if (!pHdr) return false;
            if (pHdr->code == NM_CUSTOMDRAW) return customDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam), lr);
            if (pHdr->hwndFrom != m_hTips || pHdr->code != TTN_GETDISPINFOA) return false;
            tipText(*reinterpret_cast<NMTTDISPINFOA*>(lParam));
            lr = 0;
            return true;
        }
        case WM_CONTEXTMENU: {
            Native* n = byHandle(reinterpret_cast<HWND>(wParam));
            // Declined messages reach the default procedure, which passes WM_CONTEXTMENU up to the
            // parent.
            if (!n || !n->pList) return false;
            // The casts keep the sign: monitors left of or above the primary one have negative
            // coordinates, and the keyboard's 0xFFFF pair has to become the -1, -1 that
            // contextMenu tests for.
            contextMenu(*n, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            lr = 0;
            return true;
        }
        default:
            return false;
    }
}

// Both keys press a button with BM_CLICK rather than calling m_wiring, so that the click takes the
// same way through BN_CLICKED and onCommand as one by mouse.
void MainWindow::onDialogKey(WORD wId) {
    if (wId == IDCANCEL) {
        // Esc presses the window's cancel button.
        for (Native& n : m_natives) {
            // Only the first control with the flag that has a window is pressed.
            if (n.pCtl && n.pCtl->has(window::kCancel) && n.hWnd) {
                SendMessageA(n.hWnd, BM_CLICK, 0, 0);
                break;
            }
        }
    } else if (wId == IDOK) {
        // Enter presses the focused push button; a tab button stays as it is.
        Native* n = byHandle(GetFocus());
        // Push buttons identify themselves by these two dialog codes. Enter on a check box, a list
        // or a label therefore does nothing here.
        if (n && n->pCtl->kind != Kind::TabButton &&
            (SendMessageA(n->hWnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            SendMessageA(n->hWnd, BM_CLICK, 0, 0);
    }
}

// Answers the WM_CTLCOLOR messages: the text colours are set in hdc, and lr carries the brush for
// the background. False leaves the control with the system's colours.
bool MainWindow::controlColours(UINT uMsg, HDC hdc, HWND hCtl, LRESULT& lr) {
    Native* n = byHandle(hCtl);
    if (!n || !n->pCtl) return false;
    const Control& c = *n->pCtl;
    HBRUSH hBrush = brushOf(c.back);
    // A shape takes the title bar's brush, whatever back colour it has.
    if (c.kind == Kind::Shape) {
        lr = reinterpret_cast<LRESULT>(brushOf(Colour::TitleBar));
        return true;
    }
    if (c.has(window::kTransparent)) {
        // Over the banner: its colour is the label's background.
        SetBkMode(hdc, TRANSPARENT);
        hBrush = brushOf(Colour::TitleBar);
    }
    // A control with neither a colour of its own nor a brush is left to the default procedure,
    // before anything is set in hdc.
    if (c.fore == Colour::Default && !hBrush) return false;
    if (c.fore != Colour::Default) SetTextColor(hdc, colourOf(c.fore));
    // A control that only sets its text colour still needs a brush, since the message is answered
    // here: the window colour for lists and edits, the button face for the rest.
    if (!hBrush)
        hBrush = GetSysColorBrush(uMsg == WM_CTLCOLORLISTBOX || uMsg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    SetBkColor(hdc, c.has(window::kTransparent) ? colourOf(Colour::TitleBar)
                    : c.back != Colour::Default ? colourOf(c.back)
                                                : GetSysColor(COLOR_BTNFACE));
    lr = reinterpret_cast<LRESULT>(hBrush);
    return true;
}

// Only lists are drawn here, row by row through the list object; another control's request is
// declined.
bool MainWindow::ownerDraw(const DRAWITEMSTRUCT* pDis, LRESULT& lr) {
    Native* n = pDis ? byHandle(pDis->hwndItem) : nullptr;
    if (!n || !n->pList) return false;
    n->pList->drawItem(*pDis);
    lr = TRUE;
    return true;
}

// Other controls that send NM_CUSTOMDRAW get false and so keep their own drawing.
bool MainWindow::customDraw(const NMCUSTOMDRAW& cd, LRESULT& lr) {
    Native* n = byHandle(cd.hdr.hwndFrom);
    if (!n || !n->pCtl || (n->pCtl->kind != Kind::CaptionButton && n->pCtl->kind != Kind::PictureButton)) return false;
    lr = drawIconButton(*n, cd);
    return true;
}

// The tool's id is read as the control's window handle. The tooltip reads lpszText after this
// returns, so the text is kept in a member, where it stays valid until the next request. An empty
// text shows no tip.
void MainWindow::tipText(NMTTDISPINFOA& info) {
    Native* n = byHandle(reinterpret_cast<HWND>(info.hdr.idFrom));
    m_sTipText.clear();
    if (n && n->pCtl && (n->pList || n->pCtl->has(window::kAskedTip))) {
        // A control that is no list asks with row -1. For a list the row is the one under the
        // pointer now, as the notification does not carry the position.
        int32_t iRow = -1;
        if (n->pList) {
            POINT pt{};
            GetCursorPos(&pt);
            ScreenToClient(n->hWnd, &pt);
            iRow = n->pList->rowAt(pt);
        }
        m_sTipText = m_wiring.tipText(n->pCtl->name, iRow);
    }
    info.lpszText = m_sTipText.data();
}

// Works in one go at the stage before painting. CDRF_SKIPDEFAULT at the end keeps the control from
// painting its own face over the result.
LRESULT MainWindow::drawIconButton(Native& n, const NMCUSTOMDRAW& cd) {
    // The button, its icon and its caption are drawn here, so that the
    // access key's line lies under the key's own letter whatever the face
    // and size (the control's own drawing misplaces it at some sizes), and
    // so that the icon is only made once it is drawn.
    if (cd.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    HDC hdc = cd.hdc;
    const RECT rc = cd.rc;
    const bool bPressed = (cd.uItemState & CDIS_SELECTED) != 0;
    const bool bDisabled = (cd.uItemState & CDIS_DISABLED) != 0;
    const bool bHot = (cd.uItemState & CDIS_HOT) != 0;
    // Tells whether the keyboard cues are hidden at the moment; the access key's line and the
    // focus frame below both depend on it.
    const auto uUi = static_cast<UINT>(SendMessageA(n.hWnd, WM_QUERYUISTATE, 0, 0));
    const int iDpi = static_cast<int>(m_uDpi);
    int iShift = 0;  // a pressed button's content moves, where the system's look does so
    if (HTHEME hTheme = OpenThemeData(n.hWnd, L"BUTTON")) {
        // Disabled wins over pressed, and pressed over hot, as several of these flags can be set
        // together.
        const int iState = bDisabled ? PBS_DISABLED : bPressed ? PBS_PRESSED : bHot ? PBS_HOT : PBS_NORMAL;
        // Where the themed face lets the background through, as at round corners, the parent has
        // to be painted first or old pixels would remain there.
        if (IsThemeBackgroundPartiallyTransparent(hTheme, BP_PUSHBUTTON, iState)) {
            RECT rcParent = rc;
            DrawThemeParentBackground(n.hWnd, hdc, &rcParent);
        }
        DrawThemeBackground(hTheme, hdc, BP_PUSHBUTTON, iState, &rc, nullptr);
        CloseThemeData(hTheme);
    } else {
        RECT rcFrame = rc;
        DrawFrameControl(hdc, &rcFrame, DFC_BUTTON, DFCS_BUTTONPUSH | (bPressed ? DFCS_PUSHED : 0));
        iShift = bPressed ? 1 : 0;
    }
    // A picture button has no caption to draw.
    const ShownCaption shown = shownCaption(n.pCtl->kind == Kind::CaptionButton ? windowText(n.hWnd) : std::string());
    // The font must be selected before anything is measured, since both GetTextMetricsA and
    // drawCaption work with the font in hdc.
    HGDIOBJ hOldFont = SelectObject(hdc, n.hFont);
    TEXTMETRICA tm{};
    if (!shown.sText.empty()) GetTextMetricsA(hdc, &tm);
    // The icon above the caption, the two centred together.
    HICON hIcon = iconOf(n);
    const int iIcon = hIcon ? iconPx(n) : 0;
    const int iTextHeight = shown.sText.empty() ? 0 : static_cast<int>(tm.tmHeight);
    // The gap counts only when there is both an icon and a caption, so that either one alone is
    // truly centred.
    const int iGap = hIcon && iTextHeight ? MulDiv(3, iDpi, 96) : 0;
    const int iWidth = rc.right - rc.left;
    // In a button 60 high at 96 dpi, an icon of 32, a gap of 3 and text of 13 make 48: the icon
    // starts 6 below the top and the caption 41 below it.
    int y = rc.top + (rc.bottom - rc.top - (iIcon + iGap + iTextHeight)) / 2 + iShift;
    const int xIcon = rc.left + (iWidth - iIcon) / 2 + iShift;
    if (hIcon && !bDisabled) {
        DrawIconEx(hdc, xIcon, y, hIcon, iIcon, iIcon, 0, nullptr, DI_NORMAL);
    } else if (HIMAGELIST hFaded = hIcon ? fadedOf(n) : nullptr) {
        // A disabled button shows its faded picture, blended half and half with what is already
        // drawn beneath.
        ImageList_DrawEx(hFaded, 0, hdc, xIcon, y, iIcon, iIcon, CLR_NONE, CLR_NONE, ILD_BLEND50);
    }
    if (!shown.sText.empty()) {
        const COLORREF fore = GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        drawCaption(hdc, shown, rc.left + iShift, iWidth, y + iIcon + iGap, fore, !(uUi & UISF_HIDEACCEL), iDpi);
    }
    // Drawn last, so that the frame lies over the face and the content. The inset grows with the
    // density: 3 pixels at 96 dpi, 6 at 192.
    if ((cd.uItemState & CDIS_FOCUS) && !(uUi & UISF_HIDEFOCUS)) {
        RECT rcFocus = rc;
        const int iInset = MulDiv(3, iDpi, 96);
        InflateRect(&rcFocus, -iInset, -iInset);
        DrawFocusRect(hdc, &rcFocus);
    }
    // hdc belongs to the control, and must go back with the font it came with.
    SelectObject(hdc, hOldFont);
    return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK MainWindow::pageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    LRESULT lr = 0;
    if (self && self->handleFromControl(uMsg, wParam, lParam, lr)) return lr;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// dwRef carries the MainWindow. A case that breaks ends in DefSubclassProc, so the control still
// handles the message; a case that returns 0 or TRUE keeps it from the control.
LRESULT CALLBACK MainWindow::controlSubclass(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR dwRef) {
    auto* self = reinterpret_cast<MainWindow*>(dwRef);
    Native* n = self->byHandle(hWnd);
    if (!n || !n->pCtl) return DefSubclassProc(hWnd, uMsg, wParam, lParam);
    const Control& c = *n->pCtl;
    const std::string sName(c.name);
    const int iIndex = c.index;
    switch (uMsg) {
        case WM_MOUSEMOVE:
            // Another row under the pointer: its own tip, or none.
            if (n->pList) {
                // The casts keep negative coordinates, which occur while a control has the mouse
                // captured and the pointer is left of or above it.
                const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                const int32_t iRow = n->pList->rowAt(pt);
                // To the tooltip the whole list is one tool, so it does not notice a change of
                // row. Taking the tip down and updating it makes it ask tipText again, and
                // iHoverRow limits this to real changes of row.
                if (iRow != n->iHoverRow && self->m_hTips) {
                    n->iHoverRow = iRow;
                    SendMessageA(self->m_hTips, TTM_POP, 0, 0);
                    SendMessageA(self->m_hTips, TTM_UPDATE, 0, 0);
                }
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (n->pList) break;
            // The control's own handling (a button's Click) comes first.
            const bool bCaptured = GetCapture() == hWnd || c.kind == Kind::DisplayBox;
            const LRESULT lr = DefSubclassProc(hWnd, uMsg, wParam, lParam);
            RECT rc;
            GetClientRect(hWnd, &rc);
            const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // The control's click may have destroyed the window, hence IsWindow before rc is used.
            // A button released outside the control reports nothing.
            if (IsWindow(hWnd) && PtInRect(&rc, pt)) {
                if (c.kind == Kind::DisplayBox) {
                    // A display box reports a click, and only for the left button; the other
                    // controls report mouseUp for any of the three.
                    if (uMsg == WM_LBUTTONUP && bCaptured) self->m_wiring.click(sName, iIndex);
                } else {
                    self->m_wiring.mouseUp(sName, iIndex);
                }
            }
            return lr;
        }
        case WM_SETCURSOR:
            if (c.has(window::kLink) && LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
                // TRUE ends the search for a cursor; otherwise the default handling would set the
                // control's own one again.
                return TRUE;
            }
            break;
        case WM_GETDLGCODE:
            // Enter on a link is the link's own key.
            if (c.has(window::kLink) && lParam) {
                // lParam points to a message only when IsDialogMessageA asks about that one key.
                // DLGC_WANTMESSAGE keeps it from turning Enter into IDOK, so that the key arrives
                // at WM_KEYDOWN below.
                const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
                if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
                    return DefSubclassProc(hWnd, uMsg, wParam, lParam) | DLGC_WANTMESSAGE;
            }
            break;
        case WM_KEYDOWN:
            if (c.has(window::kLink) && (wParam == VK_RETURN || wParam == VK_SPACE)) {
                self->m_wiring.click(sName, iIndex);
                return 0;
            }
            break;
        case WM_CHAR:
            // The same key press also produces a character. WM_KEYDOWN has already acted on it, so
            // it is swallowed.
            if (c.has(window::kLink) && (wParam == '\r' || wParam == ' ')) return 0;
            break;
        case WM_NCDESTROY:
            // The subclass has to come off before the window is gone. The break still lets the
            // control see its own WM_NCDESTROY.
            RemoveWindowSubclass(hWnd, controlSubclass, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK MainWindow::wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        // The last argument of the window's creation must be the MainWindow. Messages that come
        // before WM_NCCREATE find no pointer and get the default handling.
        const auto* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    return self->handle(hWnd, uMsg, wParam, lParam);
}

namespace {

// The files of a drop, as 8-bit paths; the drop's memory is given back. The
// shell's library is loaded with the first drop.
std::vector<std::string> droppedFiles(HDROP hDrop) {
    std::vector<std::string> v;
    using QueryFn = UINT(WINAPI*)(HDROP, UINT, LPWSTR, UINT);
    using FinishFn = void(WINAPI*)(HDROP);
    // Set up once and kept for the life of the program, because the two function pointers need the
    // library to stay loaded. A failure is remembered too, and every later drop then gives an
    // empty list.
    static DynLib shell;
    static const bool bOpen = shell.open("shell32.dll");
    static const auto pQuery = bOpen ? shell.symbolAs<QueryFn>("DragQueryFileW") : nullptr;
    static const auto pFinish = bOpen ? shell.symbolAs<FinishFn>("DragFinish") : nullptr;
    if (!pQuery || !pFinish) return v;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT n = pQuery(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        const UINT iLen = pQuery(hDrop, i, nullptr, 0);
        // The length does not count the closing null, so the buffer is one longer, and the resize
        // below cuts the null off again. A name that cannot be read is skipped and the others are
        // still taken.
        std::wstring w(iLen + 1, L'\0');
        if (pQuery(hDrop, i, w.data(), iLen + 1) == 0) continue;
        w.resize(iLen);
        v.push_back(fsString(std::filesystem::path(w)));
    }
    pFinish(hDrop);
    return v;
}

}  // namespace

// The message is posted, not sent, so the installation starts from the message loop after the
// caller has returned. If two calls come before the loop runs, the first message takes the files
// of both and the second passes an empty list.
void MainWindow::filesInstallLater(const std::vector<std::string>& vFiles) {
    if (vFiles.empty() || !m_hWnd) return;
    m_vInstallLater.insert(m_vInstallLater.end(), vFiles.begin(), vFiles.end());
    PostMessageA(m_hWnd, kInstallMessage, 0, 0);
}

// Within the switch, returning 0 means that the message is finished, while a break lets the
// default procedure work on it as well.
LRESULT MainWindow::handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lr = 0;
    if (handleFromControl(uMsg, wParam, lParam, lr)) return lr;
    switch (uMsg) {
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back to the same control.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND hFocus = GetFocus();
                if (hFocus && IsChild(hWnd, hFocus)) m_hFocusSaved = hFocus;
            } else if (m_hFocusSaved && IsWindow(m_hFocusSaved) && IsWindowVisible(m_hFocusSaved)) {
                ::SetFocus(m_hFocusSaved);
                // The default handling of WM_ACTIVATE would put the focus on the window itself, so
                // it must not run after the focus has been restored.
                return 0;
            } else if (!GetFocus() || !IsChild(hWnd, GetFocus())) {
                // The first activation: the first control of the focus order.
                if (HWND hFirst = GetNextDlgTabItem(hWnd, nullptr, FALSE)) {
                    ::SetFocus(hFirst);
                    return 0;
                }
            }
            break;
        case WM_TIMER:
            if (wParam == kStateTimer) {
                // Counted from the end of the write: however long a write
                // takes, the next one is never due at once, so that a modal
                // loop (a box's, the progress display's) that dispatches
                // this timer is never kept busy by it.
                KillTimer(hWnd, kStateTimer);
                writeState();
                if (!m_bClosing) SetTimer(hWnd, kStateTimer, kStateMs, nullptr);
                return 0;
            }
            if (wParam == kPagesTimer) {
                // This timer fires once: it is stopped before the work, so it cannot come due
                // again while the tips and pages are being made. The state is first written after
                // that, and only when a state file is named.
                KillTimer(hWnd, kPagesTimer);
                makeTips();
                makePages();
                if (!m_sStateFile.empty() && !m_bClosing) {
                    writeState();
                    SetTimer(hWnd, kStateTimer, kStateMs, nullptr);
                }
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            const auto* pSuggested = reinterpret_cast<const RECT*>(lParam);
            layout(HIWORD(wParam));
            // Only the position of the suggested rectangle is used; the size stays as layout has
            // left it for the new density.
            SetWindowPos(hWnd, nullptr, pSuggested->left, pSuggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            // The fixed size may be larger than the screen at a high density.
            auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
            // The limit is only ever raised, never lowered. With a client area 1000 wide the
            // window may be at least 4000 wide, which leaves ample room for the frame.
            pInfo->ptMaxTrackSize.x = std::max<LONG>(pInfo->ptMaxTrackSize.x, 4 * m_clientSize.cx);
            pInfo->ptMaxTrackSize.y = std::max<LONG>(pInfo->ptMaxTrackSize.y, 4 * m_clientSize.cy);
            return 0;
        }
        case WM_SYSCOLORCHANGE:
            InvalidateRect(hWnd, nullptr, TRUE);
            break;
        case WM_DROPFILES:
            filesInstallLater(droppedFiles(reinterpret_cast<HDROP>(wParam)));
            return 0;
        case kInstallMessage:
            // The member is emptied before the installation starts, so files dropped while it runs
            // collect in a fresh list and are neither lost nor installed twice.
            m_wiring.filesInstall(std::exchange(m_vInstallLater, {}));
            return 0;
        case WM_CLOSE:
            // Closing is never refused; the shutdown runs once, on every way out.
            if (m_bClosing) return 0;
            m_wiring.unload();
            m_bClosing = true;
            // unload may already have brought the window down, hence the check.
            if (IsWindow(hWnd)) DestroyWindow(hWnd);
            return 0;
        case WM_ENDSESSION:
            // wParam is zero when the end of the session was called off. Otherwise the process may
            // be ended once this returns, without a WM_CLOSE, so the shutdown has to run here.
            if (wParam) m_wiring.unload();
            return 0;
        case WM_DESTROY:
            KillTimer(hWnd, kStateTimer);
            KillTimer(hWnd, kPagesTimer);
            // Done while the handle is still valid, so that no later dialog takes a destroyed
            // window as its owner.
            m_dialogs.setMainWindow(nullptr);
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            // This is the window's last message, and its child windows are gone by now. Clearing
            // the handles makes the tests in preTranslate, filesInstallLater and onDialogKey fail
            // from here on, even if the system gives the same handle values to new windows.
            m_hWnd = nullptr;
            for (Native& n : m_natives) n.hWnd = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace vln::win32

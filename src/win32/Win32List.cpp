/*
 * Turns list calls into LB_ messages to one native list box and keeps beside it what the control
 * does not hold: the rows' marks, the fonts for drawing them and the selection that Click last
 * reported. A user's choice comes in through selChanged and the program's own through select; both
 * end in raiseClick, which stores the chosen rows before it calls the handler. Marks are matched
 * to rows by index, so clear empties both together. Painting goes through drawItem, which reads
 * the row's text and mark back each time.
 */
#include "Win32List.h"

#include <algorithm>

#include "WindowTable.h"

namespace vln::win32 {

Win32List::Win32List(HWND hList) : m_hList(hList) {}

Win32List::~Win32List() { fontsDrop(); }

// The handles go back to null because drawItem tests them before use and the destructor calls this
// again. m_hBaseFont is left alone, so a caller that goes on drawing has to set it.
void Win32List::fontsDrop() {
    if (m_hNoteFont) DeleteObject(m_hNoteFont);
    if (m_hWarningFont) DeleteObject(m_hWarningFont);
    m_hNoteFont = nullptr;
    m_hWarningFont = nullptr;
}

// Either multiple-choice style counts: LB_SETCURSEL works on single-selection lists only, and such
// a list needs LB_SETSEL instead.
bool Win32List::extended() const {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(m_hList, GWL_STYLE));
    return (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
}

std::vector<int32_t> Win32List::chosenRows() const {
    std::vector<int32_t> rows;
    if (!extended()) {
        const LRESULT iSel = SendMessageA(m_hList, LB_GETCURSEL, 0, 0);
        if (iSel != LB_ERR) rows.push_back(static_cast<int32_t>(iSel));
        return rows;
    }
    // Zero (nothing chosen) and LB_ERR, which is negative, both give an empty result.
    const LRESULT n = SendMessageA(m_hList, LB_GETSELCOUNT, 0, 0);
    if (n <= 0) return rows;
    std::vector<int> buf(static_cast<size_t>(n));
    const LRESULT got =
        SendMessageA(m_hList, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buf.data()));
    for (LRESULT i = 0; i < got && i < n; ++i) rows.push_back(buf[static_cast<size_t>(i)]);
    return rows;
}

// The rows are stored before the handler runs, so a notification that arrives meanwhile is
// compared with the selection being reported, not with the one before it.
void Win32List::raiseClick() {
    m_lastChosen = chosenRows();
    if (onClick) onClick();
}

void Win32List::selChanged() {
    if (chosenRows() == m_lastChosen) return;
    raiseClick();
}

void Win32List::clear() {
    SendMessageA(m_hList, LB_RESETCONTENT, 0, 0);
    // No Click is raised here. With the old choice forgotten, choosing row 0 after a refill counts
    // as a change even if row 0 was chosen before.
    m_lastChosen.clear();
    m_marks.clear();
    m_iWidest = 0;
    if (m_iExtent != 0) SendMessageA(m_hList, LB_SETHORIZONTALEXTENT, 0, 0);
    m_iExtent = 0;
}

void Win32List::add(const std::string& sText) {
    const LRESULT iAt = SendMessageA(m_hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sText.c_str()));
    // A row that lands at index 4 leaves five marks, the last one empty; this counts on the list
    // appending its rows rather than sorting them. LB_ERR and LB_ERRSPACE are negative and add no
    // mark.
    if (iAt >= 0) m_marks.resize(static_cast<size_t>(iAt) + 1);
    // A row wider than the list can be scrolled to, as in the Qt window.
    HDC hdc = m_measure.get();
    if (!hdc) return;
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(m_hList, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(hdc, sText.c_str(), static_cast<int>(sText.size()), &size);
    SelectObject(hdc, hOld);
    constexpr int kPadding = 6;  // the row's own margins
    m_iWidest = std::max(m_iWidest, static_cast<int>(size.cx) + kPadding);
    // The list learns the widest row only once a row is wider than it
    // shows: telling it costs a scroll bar update each time, and a width
    // within the list's own scrolls nowhere. The room is read after the row
    // is in, when a vertical scroll bar that the row brought has taken its
    // share.
    RECT rc{};
    // In a list 200 pixels wide, texts of 150, 250 and 240 pixels send one message: 156 fits, 256
    // is wider than the list and becomes the extent, and the third leaves the widest at 256.
    if (m_iWidest > m_iExtent && GetClientRect(m_hList, &rc) && m_iWidest > rc.right) {
        m_iExtent = m_iWidest;
        SendMessageA(m_hList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(m_iExtent), 0);
    }
}

// An error counts as an empty list, so the range checks built on this reject every index.
int32_t Win32List::count() const {
    const LRESULT n = SendMessageA(m_hList, LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<int32_t>(n);
}

std::string Win32List::text(int32_t iIdx) const {
    if (iIdx < 0 || iIdx >= count()) return {};
    const LRESULT n = SendMessageA(m_hList, LB_GETTEXTLEN, static_cast<WPARAM>(iIdx), 0);
    if (n == LB_ERR || n < 0) return {};
    // One more character than the text, for the terminating zero that LB_GETTEXT writes.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const LRESULT got =
        SendMessageA(m_hList, LB_GETTEXT, static_cast<WPARAM>(iIdx), reinterpret_cast<LPARAM>(s.data()));
    if (got == LB_ERR || got < 0) return {};
    // LB_GETTEXTLEN may report more than the text's real length, so the string is cut to what was
    // copied, which also drops the zero.
    s.resize(static_cast<size_t>(got));
    return s;
}

// With rows 2 and 5 chosen and the caret on 5 the answer is 5; a Ctrl-click that then drops row 5
// leaves the caret there and the answer is -1, though row 2 is still chosen.
int32_t Win32List::currentIndex() const {
    if (!extended()) {
        const LRESULT iSel = SendMessageA(m_hList, LB_GETCURSEL, 0, 0);
        return iSel == LB_ERR ? -1 : static_cast<int32_t>(iSel);
    }
    // The row with the caret, when it is chosen; a caret on an unchosen row
    // (the keyboard focus alone) makes nothing current.
    const LRESULT iCaret = SendMessageA(m_hList, LB_GETCARETINDEX, 0, 0);
    if (iCaret == LB_ERR || iCaret < 0) return -1;
    return isSelected(static_cast<int32_t>(iCaret)) ? static_cast<int32_t>(iCaret) : -1;
}

// An index of -1 removes the selection; anything lower or past the end is ignored without a Click.
// The control sends no LBN_SELCHANGE for changes made by message, so Click is raised here, even
// when the row was already chosen.
void Win32List::select(int32_t iIdx) {
    if (iIdx < -1 || iIdx >= count()) return;
    if (!extended()) {
        SendMessageA(m_hList, LB_SETCURSEL, static_cast<WPARAM>(iIdx), 0);
    } else {
        // An index of -1 means all rows. Without this step the new row would join the earlier
        // choice instead of replacing it.
        SendMessageA(m_hList, LB_SETSEL, FALSE, -1);
        if (iIdx >= 0) {
            SendMessageA(m_hList, LB_SETSEL, TRUE, iIdx);
            // The anchor is where a later Shift-click extends from. The caret has to move too,
            // since currentIndex reads it; FALSE scrolls the row fully into view.
            SendMessageA(m_hList, LB_SETANCHORINDEX, static_cast<WPARAM>(iIdx), 0);
            SendMessageA(m_hList, LB_SETCARETINDEX, static_cast<WPARAM>(iIdx), FALSE);
        }
    }
    raiseClick();
}

bool Win32List::isSelected(int32_t iIdx) const {
    if (iIdx < 0 || iIdx >= count()) return false;
    // LB_ERR is negative, so a failed query reads as not chosen.
    return SendMessageA(m_hList, LB_GETSEL, static_cast<WPARAM>(iIdx), 0) > 0;
}

void Win32List::markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) {
    if (iIdx < 0 || iIdx >= count()) return;
    if (m_marks.size() < static_cast<size_t>(count())) m_marks.resize(static_cast<size_t>(count()));
    // Removing a mark also resets its style, so markStyle answers Note for it, as for a row that
    // never had one.
    m_marks[static_cast<size_t>(iIdx)] = {sTip, sTip.empty() ? MarkStyle::Note : eStyle};
    RECT rc{};
    if (SendMessageA(m_hList, LB_GETITEMRECT, static_cast<WPARAM>(iIdx), reinterpret_cast<LPARAM>(&rc)) != LB_ERR)
        InvalidateRect(m_hList, &rc, TRUE);
}

std::string Win32List::markGet(int32_t iIdx) const {
    if (iIdx < 0 || iIdx >= count() || static_cast<size_t>(iIdx) >= m_marks.size()) return {};
    return m_marks[static_cast<size_t>(iIdx)].sTip;
}

MarkStyle Win32List::markStyle(int32_t iIdx) const {
    if (iIdx < 0 || iIdx >= count() || static_cast<size_t>(iIdx) >= m_marks.size()) return MarkStyle::Note;
    return m_marks[static_cast<size_t>(iIdx)].eStyle;
}

int32_t Win32List::rowAt(POINT pt) const {
    const LRESULT r = SendMessageA(m_hList, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    if (HIWORD(r) != 0) return -1;  // outside the rows
    const auto iRow = static_cast<int32_t>(LOWORD(r));
    // In an empty list the low word can be 0, which is no row either; the comparison with the
    // count turns it into -1.
    return iRow < count() ? iRow : -1;
}

void Win32List::drawItem(const DRAWITEMSTRUCT& dis) {
    HDC hdc = dis.hDC;
    RECT rc = dis.rcItem;
    const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
    FillRect(hdc, &rc, GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const auto iRow = static_cast<int32_t>(dis.itemID);
    // An item of -1 comes from an empty list that has the focus: only the background and the focus
    // frame are drawn.
    if (dis.itemID != static_cast<UINT>(-1) && iRow < count()) {
        const bool bMarked = !markGet(iRow).empty();
        const bool bWarning = bMarked && markStyle(iRow) == MarkStyle::Warning;
        auto hFont = reinterpret_cast<HFONT>(SendMessageA(m_hList, WM_GETFONT, 0, 0));
        // The marks' fonts are made at the first marked row and made again when the list has been
        // given another font.
        if (bMarked && hFont != m_hBaseFont) {
            fontsDrop();
            LOGFONTA lf{};
            if (GetObjectA(hFont, sizeof lf, &lf)) {
                LOGFONTA lfNote = lf;
                lfNote.lfItalic = TRUE;
                m_hNoteFont = CreateFontIndirectA(&lfNote);
                LOGFONTA lfWarning = lf;
                lfWarning.lfWeight = FW_BOLD;
                m_hWarningFont = CreateFontIndirectA(&lfWarning);
            }
            // Kept even when the font could not be read, so the attempt is not repeated at each
            // paint; marked rows then use the list's own font.
            m_hBaseFont = hFont;
        }
        HFONT hDrawn = hFont;
        if (bMarked && (bWarning ? m_hWarningFont : m_hNoteFont)) hDrawn = bWarning ? m_hWarningFont : m_hNoteFont;
        HGDIOBJ hOld = SelectObject(hdc, hDrawn);
        COLORREF fore = GetSysColor(COLOR_WINDOWTEXT);
        if (bSelected) {
            // A chosen row takes the highlight's text colour even when marked, because the mark
            // colour is picked against the plain window background.
            fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (bMarked && !bWarning) {
            // The system's link colour where it can be read on the list.
            const auto rgbOf = [](COLORREF c) { return window::Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; };
            const window::Rgb mark =
                window::markColour(rgbOf(GetSysColor(COLOR_HOTLIGHT)), rgbOf(fore), rgbOf(GetSysColor(COLOR_WINDOW)));
            fore = RGB(mark.r, mark.g, mark.b);
        }
        SetTextColor(hdc, fore);
        SetBkMode(hdc, TRANSPARENT);
        const std::string sText = text(iRow);
        RECT rcText = rc;
        rcText.left += 2;
        DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &rcText,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, hOld);
    }
    if (dis.itemState & ODS_FOCUS) DrawFocusRect(hdc, &rc);
}

}  // namespace vln::win32

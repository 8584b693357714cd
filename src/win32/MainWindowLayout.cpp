#include "MainWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MainWindowParts.h"
#include "WindowFaces.h"
#include "WinProc.h"
#include "WinText.h"
#include "resource.h"

namespace vln::win32 {
namespace {

using window::Control;
using window::Kind;

constexpr int kPictureIconPx = 16;
// The default dialog font, and how much smaller a text that needs it is set.
constexpr double kDefaultPoints = 8.0;
constexpr double kSmallerBy = 0.75;

// The scalable faces of the sans-serif family that the bitmap faces belong
// to, best first: Windows has the first, Wine the second.
constexpr const char* kScalableFaces[] = {"Microsoft Sans Serif", "Tahoma"};
// The most pixels a one-line text is set smaller than its scaled size so
// that it fits its control.
constexpr int kMostLessPx = 2;

// Whether the font is drawn from a bitmap face at another size than the one
// asked for (its em height in pixels), or without the bold asked for. A bold
// bitmap face is drawn bold by striking each letter twice, one pixel apart,
// which looks bold only at the size the face is made for: a bold text counts
// as at another size at any difference.
bool isBitmapAtOtherSize(HFONT hFont, int iEm, bool bBold) {
    TEXTMETRICA tm{};
    faceDrawn(hFont, &tm);
    if (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) return false;
    const int iDrawn = tm.tmHeight - tm.tmInternalLeading;
    if (bBold) return iDrawn != iEm || tm.tmWeight < FW_BOLD;
    return std::abs(iDrawn - iEm) > std::max(1, iEm / 8);
}

int iconResource(window::Icon e) {
    switch (e) {
        case window::Icon::Copy:
            return IDI_COPY;
        case window::Icon::Delete:
            return IDI_DELETE;
        case window::Icon::Edit:
            return IDI_EDIT;
        case window::Icon::Rename:
            return IDI_RENAME;
        case window::Icon::Play:
            return IDI_PLAY;
        case window::Icon::Editor:
            return IDI_EDITOR;
        case window::Icon::None:
            break;
    }
    return 0;
}

HICON loadIcon(int iRes, int iSize) {
    // The common controls 6 scale a larger image down well; older ones, and
    // Wine without them, stretch the nearest size.
    using ScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const auto pScaleDown = procOf<ScaleDownFn>("comctl32.dll", "LoadIconWithScaleDown");
    HICON h = nullptr;
    if (pScaleDown && SUCCEEDED(pScaleDown(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iRes), iSize, iSize, &h)) && h)
        return h;
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iRes), IMAGE_ICON, iSize, iSize, LR_DEFAULTCOLOR));
}

// Whether the control already stands at rc on its parent: a control is made
// at its place, and moving it there again would only cost time.
bool standsAt(HWND hWnd, const RECT& rc) {
    RECT now{};
    if (!GetWindowRect(hWnd, &now)) return false;
    MapWindowPoints(nullptr, GetParent(hWnd), reinterpret_cast<POINT*>(&now), 2);
    return EqualRect(&now, &rc) != FALSE;
}

}  // namespace

// A line is a sunken line two pixels thick, centred on the line's place.
RECT placeOf(const Control& c, UINT uDpi) {
    const int x = px(c.rect.left, uDpi);
    int y = px(c.rect.top, uDpi);
    const int w = px(c.rect.width, uDpi);
    int h = px(c.rect.height, uDpi);
    if (c.kind == Kind::Line) {
        const int iThick = std::max(2, MulDiv(2, static_cast<int>(uDpi), 96));
        y -= iThick / 2;
        h = iThick;
    }
    return {x, y, x + w, y + h};
}

RECT pageFramePlace(int iPageWidth, int iPageHeight, UINT uDpi) {
    // The caption keeps its place relative to the page at every scale: the
    // box indents it by a number of pixels that does not grow with the
    // scale, and the page begins left of the window.
    const int iShift = MulDiv(kFrameCaptionIndentPx, static_cast<int>(uDpi), 96) - kFrameCaptionIndentPx;
    return {iShift, 0, iPageWidth, iPageHeight};
}

std::string faceDrawn(HFONT hFont, TEXTMETRICA* pTm) {
    HDC hdc = GetDC(nullptr);
    if (!hdc) return {};
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    std::string sFace;
    if (const UINT cb = GetOutlineTextMetricsA(hdc, 0, nullptr); cb >= sizeof(OUTLINETEXTMETRICA)) {
        std::vector<char> buf(cb);
        auto* pOtm = reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data());
        if (GetOutlineTextMetricsA(hdc, cb, pOtm)) {
            // The name's place is given as an offset from the structure's start.
            const auto iAt = reinterpret_cast<uintptr_t>(pOtm->otmpFamilyName);
            if (iAt > 0 && iAt < cb) sFace.assign(buf.data() + iAt, strnlen(buf.data() + iAt, cb - iAt));
        }
    }
    if (sFace.empty()) {
        char szFace[LF_FACESIZE] = {};
        GetTextFaceA(hdc, LF_FACESIZE, szFace);
        sFace = szFace;
    }
    if (pTm) GetTextMetricsA(hdc, pTm);
    SelectObject(hdc, hOld);
    ReleaseDC(nullptr, hdc);
    return sFace;
}

int inkWidth(HDC hdc, const std::string& sText, UINT uFormat) {
    if (sText.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &r, DT_CALCRECT | DT_SINGLELINE | uFormat);
    ABC abc{};
    const auto cLast = static_cast<UINT>(static_cast<unsigned char>(sText.back()));
    const int iTrail = GetCharABCWidthsA(hdc, cLast, cLast, &abc) && abc.abcC > 0 ? abc.abcC : 0;
    return r.right - r.left - iTrail;
}

HFONT MainWindow::fontFor(const window::Font& f, UINT uDpi, bool bSmaller, int iLessPx) const {
    const FontAsked asked{std::string(f.face), f.points, f.bold, f.italic, f.underline, uDpi, bSmaller, iLessPx};
    if (const auto it = m_fonts.find(asked); it != m_fonts.end()) return it->second;
    HFONT hFont = makeFont(f, uDpi, bSmaller, iLessPx);
    if (hFont) m_fonts.emplace(asked, hFont);
    return hFont;
}

const std::string& MainWindow::drawnFace(HFONT hFont) const {
    auto it = m_drawnFaces.find(hFont);
    if (it == m_drawnFaces.end()) it = m_drawnFaces.emplace(hFont, faceDrawn(hFont)).first;
    return it->second;
}

void MainWindow::fontsKeepOnly(UINT uDpi) {
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        if (it->first.dpi == uDpi) {
            ++it;
            continue;
        }
        m_drawnFaces.erase(it->second);
        DeleteObject(it->second);
        it = m_fonts.erase(it);
    }
}

HFONT MainWindow::makeFont(const window::Font& font, UINT uDpi, bool bSmaller, int iLessPx) const {
    const bool bDefault = font.isDefault();
    double dPoints = bDefault ? kDefaultPoints : font.points;
    if (bSmaller && dPoints > kSmallerBy) dPoints -= kSmallerBy;
    const std::string sFace = bDefault ? std::string("MS Shell Dlg") : std::string(font.face);
    const int iHeight = -std::max(1, static_cast<int>(std::lround(dPoints * uDpi / 72.0)) - iLessPx);
    const auto create = [&](const char* szFace, DWORD dwPrecision, BYTE family) {
        return CreateFontA(iHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic ? TRUE : FALSE,
                           font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, dwPrecision, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | family, szFace);
    };
    HFONT hFont = create(sFace.c_str(), OUT_DEFAULT_PRECIS, FF_DONTCARE);
    // A face that exists only as bitmaps at a few sizes (Small Fonts, MS Sans
    // Serif) is drawn at the nearest of them, smaller than asked for at a
    // higher scale, and without its bold: there the scalable face of the same
    // family is drawn at the size asked for.
    if (!hFont || !isBitmapAtOtherSize(hFont, -iHeight, font.bold)) return hFont;
    for (const char* szScalable : kScalableFaces) {
        HFONT hScalable = create(szScalable, OUT_TT_ONLY_PRECIS, FF_SWISS);
        // A bold text takes the outline face that the system draws for the
        // first name, whatever it is called, when it has a real bold: Wine's
        // Tahoma Bold is drawn hardly heavier than its regular at these
        // sizes, while Wine draws Microsoft Sans Serif as a sans-serif of the
        // same widths with a true bold.
        TEXTMETRICA tm{};
        const std::string sDrawn = hScalable ? faceDrawn(hScalable, &tm) : std::string();
        const bool bRealBold =
            font.bold && (tm.tmPitchAndFamily & TMPF_TRUETYPE) && tm.tmWeight >= FW_BOLD && !sDrawn.empty();
        if (hScalable && (bRealBold || lstrcmpiA(sDrawn.c_str(), szScalable) == 0)) {
            DeleteObject(hFont);
            return hScalable;
        }
        if (hScalable) DeleteObject(hScalable);
    }
    return hFont;
}

void MainWindow::applyVisuals(Native& n, UINT uDpi) {
    const Control& c = *n.pCtl;
    if (c.kind == Kind::Page || c.kind == Kind::Shape || c.kind == Kind::Line) return;
    n.hFont = fontFor(c.font, uDpi);
    n.iLessPx = 0;
    // A text set a little smaller for faces wider than the classic one keeps
    // its full size on the classic face.
    n.bSmaller = c.has(window::kSmallerFont) && n.hFont && !window::isClassicFace(drawnFace(n.hFont));
    if (n.bSmaller) n.hFont = fontFor(c.font, uDpi, true);
    SendMessageA(n.hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(n.hFont), FALSE);
    fitFont(n);
    // A button's icon is taken at its size for this scale when the button
    // is next drawn (iconOf); one on the screen is drawn again.
    if (n.hImages) {
        ImageList_Destroy(n.hImages);
        n.hImages = nullptr;
    }
    if (iconResource(c.icon) && IsWindowVisible(n.hWnd)) InvalidateRect(n.hWnd, nullptr, TRUE);
}

int MainWindow::iconPx(const Native& n) const {
    const int iPx = n.pCtl->kind == Kind::PictureButton ? kPictureIconPx : kCaptionIconPx;
    return MulDiv(iPx, static_cast<int>(m_uDpi), 96);
}

HICON MainWindow::iconOf(const Native& n) {
    const int iRes = n.pCtl ? iconResource(n.pCtl->icon) : 0;
    if (!iRes) return nullptr;
    const int iSize = iconPx(n);
    HICON& hIcon = m_icons[{iRes, iSize}];
    if (!hIcon) hIcon = loadIcon(iRes, iSize);
    return hIcon;
}

HIMAGELIST MainWindow::fadedOf(Native& n) {
    if (n.hImages) return n.hImages;
    HICON hIcon = iconOf(n);
    if (!hIcon) return nullptr;
    const int iSize = iconPx(n);
    n.hImages = ImageList_Create(iSize, iSize, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (n.hImages) ImageList_AddIcon(n.hImages, hIcon);
    return n.hImages;
}

// The room a one-line text has in a label or a display box, and whether the
// control holds one line of text at all.
bool MainWindow::oneLineRoom(const Native& n, int& iRoom) const {
    const Control& c = *n.pCtl;
    if (c.kind != Kind::Label && c.kind != Kind::DisplayBox) return false;
    if (c.kind == Kind::Label && c.text.find('\n') != std::string::npos) return false;
    RECT rc{};
    GetClientRect(n.hWnd, &rc);
    iRoom = rc.right;
    if (c.kind == Kind::DisplayBox) {
        const auto margins = static_cast<DWORD>(SendMessageA(n.hWnd, EM_GETMARGINS, 0, 0));
        iRoom -= LOWORD(margins) + HIWORD(margins);
    }
    return true;
}

void MainWindow::fitFont(Native& n) {
    // A face's widths do not grow exactly with the scale: a one-line text
    // that its full size would cut is drawn a pixel or two smaller, in the
    // same face, rather than losing its last letter.
    int iRoom = 0;
    if (!n.hWnd || !n.hFont || !oneLineRoom(n, iRoom)) return;
    const std::string sText = windowText(n.hWnd);
    if (sText.empty() && n.iLessPx == 0) return;
    HDC hdc = m_measure.get();
    if (!hdc) return;
    HGDIOBJ hOld = GetCurrentObject(hdc, OBJ_FONT);
    for (int iLess = 0; iLess <= kMostLessPx; ++iLess) {
        if (iLess != n.iLessPx) {
            HFONT hFont = fontFor(n.pCtl->font, m_uDpi, n.bSmaller, iLess);
            if (!hFont) break;
            SendMessageA(n.hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
            n.hFont = hFont;
            n.iLessPx = iLess;
        }
        SelectObject(hdc, n.hFont);
        if (inkWidth(hdc, sText, DT_NOPREFIX) <= iRoom) break;
    }
    SelectObject(hdc, hOld);
}

int MainWindow::wrappedCaptionHeight(const Native& n, int iWidth, UINT uDpi) const {
    // The check mark and the gap after it take this much of the width.
    const int iMark = MulDiv(13 + 4, static_cast<int>(uDpi), 96);
    const std::string sText = windowText(n.hWnd);
    HDC hdc = m_measure.get();
    if (!hdc) return 0;
    HGDIOBJ hOld = SelectObject(hdc, n.hFont);
    RECT rc{0, 0, std::max(1, iWidth - iMark), 0};
    DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &rc, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(hdc, hOld);
    return rc.bottom - rc.top;
}

void MainWindow::layout(UINT uDpi) {
    m_uDpi = uDpi;
    m_misfits.reset();
    // The window: a fixed client area. The frame is measured on the window
    // itself, so that its size is right whatever the system scales.
    m_clientSize = clientSizeAt(uDpi);
    for (int iTry = 0; iTry < 2; ++iTry) {
        RECT rw{};
        RECT rc{};
        GetWindowRect(m_hWnd, &rw);
        GetClientRect(m_hWnd, &rc);
        if (rc.right == m_clientSize.cx && rc.bottom == m_clientSize.cy) break;
        const int iFrameW = (rw.right - rw.left) - rc.right;
        const int iFrameH = (rw.bottom - rw.top) - rc.bottom;
        const SIZE outer{m_clientSize.cx + iFrameW, m_clientSize.cy + iFrameH};
        // A window not shown yet is centred with its size, where show()
        // centres it: a move of the window costs time.
        POINT pt{};
        UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (IsWindowVisible(m_hWnd) || !centredPlace(outer, pt)) uFlags |= SWP_NOMOVE;
        SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, outer.cx, outer.cy, uFlags);
    }

    m_hFrameFont = fontFor(window::Font{}, uDpi);
    for (Native& n : m_natives) {
        if (n.hWnd && n.pCtl) layoutControl(n, uDpi);
    }
    if (m_hTips) SendMessageA(m_hTips, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFrameFont), FALSE);
    // Every control now has a font of this scale.
    fontsKeepOnly(uDpi);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void MainWindow::layoutControl(Native& n, UINT uDpi) {
    const Control& c = *n.pCtl;
    const RECT rc = placeOf(c, uDpi);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    if (!standsAt(n.hWnd, rc)) SetWindowPos(n.hWnd, nullptr, rc.left, rc.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.kind == Kind::Page && c.index >= 0 && c.index < window::kTabCount) {
        HWND hFrame = m_pageFrames[static_cast<size_t>(c.index)];
        if (!hFrame) return;  // its controls are not made yet
        SendMessageA(hFrame, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFrameFont), FALSE);
        const RECT rf = pageFramePlace(w, h, uDpi);
        if (!standsAt(hFrame, rf))
            SetWindowPos(hFrame, nullptr, rf.left, rf.top, rf.right - rf.left, rf.bottom - rf.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    applyVisuals(n, uDpi);
    if (c.kind == Kind::CheckBox && c.has(window::kWrapCaption)) {
        // A caption that the face wraps onto more lines than the box
        // holds (a wider face than the window was made for) gets the
        // height it needs, downward, as the Qt window's check box does.
        const int hNeed = wrappedCaptionHeight(n, w, uDpi);
        if (hNeed > h) SetWindowPos(n.hWnd, nullptr, 0, 0, w, hNeed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (HDC hdc = n.pList ? m_measure.get() : nullptr) {
        // Rows as high as the font needs.
        HGDIOBJ hOld = SelectObject(hdc, n.hFont);
        TEXTMETRICA tm{};
        GetTextMetricsA(hdc, &tm);
        SelectObject(hdc, hOld);
        SendMessageA(n.hWnd, LB_SETITEMHEIGHT, 0, tm.tmHeight + MulDiv(2, static_cast<int>(uDpi), 96));
    }
}

}  // namespace vln::win32

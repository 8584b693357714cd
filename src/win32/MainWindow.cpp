#include "MainWindow.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "Dpi.h"
#include "WindowFaces.h"
#include "WinProc.h"
#include "WinText.h"
#include "resource.h"

namespace vln::win32 {
namespace {

using window::Colour;
using window::Control;
using window::Kind;

constexpr const char* kWindowClass = "Vorlane.FVorlane";
constexpr const char* kPageClass = "Vorlane.Page";
constexpr int kFirstId = 1000;  // control ids: kFirstId + the entry's place in the table
constexpr UINT_PTR kStateTimer = 1;
constexpr UINT kStateMs = 100;
constexpr UINT_PTR kSubclassId = 1;
// The icon of a caption button at 96 dots per inch, as the Qt window draws it.
constexpr int kCaptionIconPx = 20;
constexpr int kPictureIconPx = 16;
constexpr int kTipMaxWidth = 600;
// The default dialog font, and how much smaller a text that needs it is set.
constexpr double kDefaultPoints = 8.0;
constexpr double kSmallerBy = 0.75;

// The scalable faces of the sans-serif family that the bitmap faces belong
// to, best first: Windows has the first, Wine the second.
constexpr const char* kScalableFaces[] = {"Microsoft Sans Serif", "Tahoma"};
// How far to the right of its border a group box draws its caption, in
// pixels whatever the scale.
constexpr int kFrameCaptionIndentPx = 7;
// The most pixels a one-line text is set smaller than its scaled size so
// that it fits its control.
constexpr int kMostLessPx = 2;

int px(int iTwips, UINT uDpi) { return window::twipsToPixels(iTwips, static_cast<int>(uDpi)); }

// The family the system draws for a font, and its measures. A name that
// stands for another face (MS Shell Dlg) is given as the face it stands for:
// the family named in the font file, where the face has one.
std::string faceDrawn(HFONT hFont, TEXTMETRICA* pTm = nullptr) {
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

// The width a text's ink needs in the font selected into hdc: its advance
// less the blank that its last letter keeps on its right. uFormat adds to
// DrawText's one-line measure (DT_NOPREFIX).
int inkWidth(HDC hdc, const std::string& sText, UINT uFormat) {
    if (sText.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &r, DT_CALCRECT | DT_SINGLELINE | uFormat);
    ABC abc{};
    const auto cLast = static_cast<UINT>(static_cast<unsigned char>(sText.back()));
    const int iTrail = GetCharABCWidthsA(hdc, cLast, cLast, &abc) && abc.abcC > 0 ? abc.abcC : 0;
    return r.right - r.left - iTrail;
}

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

// Lines of a caption end in CR LF, as the static and edit controls draw them.
std::string withCrLf(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
        out += s[i];
    }
    return out;
}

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

// EnumThreadWindows: the first shown window that takes input, into *(HWND*)l.
BOOL CALLBACK firstShownWindow(HWND h, LPARAM l) {
    if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return TRUE;
    *reinterpret_cast<HWND*>(l) = h;
    return FALSE;
}

bool isList(Kind k) { return k == Kind::ListSingle || k == Kind::ListExtended; }

}  // namespace

MainWindow::MainWindow(AppContext& ctx, Win32Dialogs& dialogs, window::WindowActions actions, std::string sStateFile)
    : m_ctx(ctx), m_dialogs(dialogs), m_wiring(*this, std::move(actions)), m_sStateFile(std::move(sStateFile)) {
    m_wiring.actions().appExit = [this] { appExit(m_ctx, *this); };
    if (!m_sStateFile.empty()) m_wiring.onTabSwapped = [this] { writeState(); };
}

MainWindow::~MainWindow() {
    m_dialogs.setMainWindow(nullptr);
    if (m_hWnd && IsWindow(m_hWnd)) {
        m_bClosing = true;
        DestroyWindow(m_hWnd);
    }
    for (Native& n : m_natives) {
        if (n.hFont) DeleteObject(n.hFont);
        if (n.hIcon) DestroyIcon(n.hIcon);
        if (n.hImages) ImageList_Destroy(n.hImages);
    }
    if (m_hFrameFont) DeleteObject(m_hFrameFont);
}

// --- creation ---------------------------------------------------------------

void MainWindow::load() {
    if (m_hWnd) return;
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kWindowClass;
    wc.hIcon = static_cast<HICON>(LoadImageA(hInst, MAKEINTRESOURCEA(IDI_VORLANE), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageA(hInst, MAKEINTRESOURCEA(IDI_VORLANE), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExA(&wc);
    WNDCLASSEXA pc{};
    pc.cbSize = sizeof pc;
    pc.lpfnWndProc = pageProc;
    pc.hInstance = hInst;
    pc.hCursor = wc.hCursor;
    pc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    pc.lpszClassName = kPageClass;
    RegisterClassExA(&pc);

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    m_hWnd = CreateWindowExA(WS_EX_CONTROLPARENT, kWindowClass, window::kWindowCaption, style, CW_USEDEFAULT,
                             CW_USEDEFAULT, 400, 450, nullptr, nullptr, hInst, this);
    if (!m_hWnd) throw std::runtime_error("the main window cannot be created");
    m_uDpi = dpiOf(m_hWnd);
    createControls();
    orderForFocus();
    layout(m_uDpi);
    m_dialogs.setMainWindow(m_hWnd);
}

void MainWindow::createControls() {
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    const auto& table = window::controls();
    m_natives.resize(table.size());
    std::vector<HWND> pages(window::kTabCount, nullptr);
    m_pageFrames.assign(window::kTabCount, nullptr);
    // Pages first: the controls on them are their children.
    for (size_t i = 0; i < table.size(); ++i) {
        const Control& c = table[i];
        if (c.kind != Kind::Page || c.index < 0 || c.index >= window::kTabCount) continue;
        HWND h =
            CreateWindowExA(WS_EX_CONTROLPARENT, kPageClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(i))), hInst, this);
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The page's titled border; the controls lie above it.
        m_pageFrames[static_cast<size_t>(c.index)] =
            CreateWindowExA(0, "BUTTON", c.text.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_CLIPSIBLINGS, 0, 0, 0,
                            0, h, nullptr, hInst, nullptr);
        pages[static_cast<size_t>(c.index)] = h;
        m_natives[i] = Native{&c, h, nullptr, nullptr, nullptr, nullptr};
    }

    m_hTips =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, hInst, nullptr);
    // Tips of several lines (a marked row's) break at their line ends.
    if (m_hTips) SendMessageA(m_hTips, TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);

    for (size_t i = 0; i < table.size(); ++i) {
        const Control& c = table[i];
        if (c.kind == Kind::Page) continue;
        HWND hParent = c.page >= 0 && c.page < window::kTabCount ? pages[static_cast<size_t>(c.page)] : m_hWnd;
        const char* szClass = "STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        const bool bFocus = c.tabIndex >= 0;
        if (bFocus) style |= WS_TABSTOP | WS_GROUP;
        switch (c.kind) {
            case Kind::Shape:
                style |= SS_LEFT;
                break;
            case Kind::Line:
                style |= SS_ETCHEDHORZ;
                break;
            case Kind::Label:
                style |= SS_NOPREFIX | (c.align == window::Align::Right ? SS_RIGHT : SS_LEFT);
                if (c.valign == window::VAlign::Centre) style |= SS_CENTERIMAGE;
                break;
            case Kind::TabButton:
                szClass = "BUTTON";
                style |= BS_AUTORADIOBUTTON | BS_PUSHLIKE;
                // The four buttons make one group: exactly one is pressed.
                if (c.index != 0) style &= ~static_cast<DWORD>(WS_GROUP);
                break;
            case Kind::Button:
                szClass = "BUTTON";
                style |= BS_PUSHBUTTON;
                break;
            case Kind::PictureButton:
                szClass = "BUTTON";
                style |= BS_PUSHBUTTON | BS_ICON;
                break;
            case Kind::CaptionButton:
                szClass = "BUTTON";
                style |= BS_PUSHBUTTON | BS_CENTER;
                break;
            case Kind::ListSingle:
            case Kind::ListExtended:
                szClass = "LISTBOX";
                // Drawn here, so that a marked row can have its own style.
                style |=
                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
                if (c.kind == Kind::ListExtended) style |= LBS_EXTENDEDSEL;
                exStyle |= WS_EX_CLIENTEDGE;
                break;
            case Kind::CheckBox:
                szClass = "BUTTON";
                style |= BS_AUTOCHECKBOX;
                if (c.has(window::kWrapCaption)) style |= BS_MULTILINE;
                break;
            case Kind::DisplayBox:
                szClass = "EDIT";
                style |= ES_READONLY | ES_AUTOHSCROLL | ES_LEFT;
                break;
            case Kind::Page:
                break;
        }
        const std::string sText = withCrLf(c.text);
        HWND h = CreateWindowExA(exStyle, szClass, sText.c_str(), style, 0, 0, 0, 0, hParent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(i))), hInst,
                                 nullptr);
        Native& n = m_natives[i];
        n.pCtl = &c;
        n.hWnd = h;
        if (!h) continue;
        if (isList(c.kind)) {
            n.pList = std::make_unique<Win32List>(h);
            const std::string sName(c.name);
            n.pList->onClick = [this, sName] { m_wiring.listClick(sName); };
        }
        // Mouse releases, link keys and the hand cursor are seen by the control
        // itself; the rest comes to the parent.
        if (c.kind == Kind::PictureButton || c.kind == Kind::DisplayBox || c.kind == Kind::Button ||
            c.kind == Kind::CaptionButton || isList(c.kind)) {
            SetWindowSubclass(h, controlSubclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
        }
        if ((isList(c.kind) || c.has(window::kAskedTip)) && m_hTips) {
            // The tip of the row under the pointer (a marked row's, a demo's
            // details), or of the control, asked for when shown.
            TOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = hParent;
            ti.uId = reinterpret_cast<UINT_PTR>(h);
            ti.lpszText = LPSTR_TEXTCALLBACKA;
            SendMessageA(m_hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
        if (!c.tip.empty() && m_hTips) {
            TOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = hParent;
            ti.uId = reinterpret_cast<UINT_PTR>(h);
            const std::string sTip(c.tip);
            ti.lpszText = const_cast<char*>(sTip.c_str());  // copied by the tool tip control
            SendMessageA(m_hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
}

// The order of Tab: siblings are visited in their stacking order, so each
// control that takes the focus is put after the one before it in the table's
// focus order; a page takes the place of its first control among the
// window's own children. The banner lies below its labels.
void MainWindow::orderForFocus() {
    std::map<HWND, HWND> lastIn;  // parent -> the child put last
    std::set<HWND> placedPages;
    const auto putAfter = [&lastIn](HWND hParent, HWND hItem) {
        const auto it = lastIn.find(hParent);
        SetWindowPos(hItem, it == lastIn.end() ? HWND_TOP : it->second, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        lastIn[hParent] = hItem;
    };
    for (const Control* c : window::focusOrder()) {
        const Native* n = find(c->name, c->index);
        if (!n || !n->hWnd) continue;
        HWND hParent = GetParent(n->hWnd);
        // A page takes its place among the window's children at its first control.
        if (hParent != m_hWnd && placedPages.insert(hParent).second) putAfter(m_hWnd, hParent);
        putAfter(hParent, n->hWnd);
    }
    for (HWND h : m_pageFrames) {
        if (h) SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (const Native& n : m_natives) {
        if (n.pCtl && n.pCtl->kind == Kind::Shape && n.hWnd)
            SetWindowPos(n.hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
    HFONT hOld = n.hFont;
    n.hFont = makeFont(c.font, uDpi);
    n.iLessPx = 0;
    // A text set a little smaller for faces wider than the classic one keeps
    // its full size on the classic face.
    n.bSmaller = c.has(window::kSmallerFont) && n.hFont && !window::isClassicFace(faceDrawn(n.hFont));
    if (n.bSmaller) {
        DeleteObject(n.hFont);
        n.hFont = makeFont(c.font, uDpi, true);
    }
    SendMessageA(n.hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(n.hFont), FALSE);
    if (hOld) DeleteObject(hOld);
    fitFont(n);
    if (c.kind == Kind::PictureButton || c.kind == Kind::CaptionButton) {
        const int iRes = iconResource(c.icon);
        if (!iRes) return;
        const int iSize =
            MulDiv(c.kind == Kind::PictureButton ? kPictureIconPx : kCaptionIconPx, static_cast<int>(uDpi), 96);
        HICON hOldIcon = n.hIcon;
        n.hIcon = loadIcon(iRes, iSize);
        if (c.kind == Kind::PictureButton) {
            SendMessageA(n.hWnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(n.hIcon));
        } else {
            // The icon above the caption.
            HIMAGELIST hOldList = n.hImages;
            n.hImages = ImageList_Create(iSize, iSize, ILC_COLOR32 | ILC_MASK, 1, 0);
            ImageList_AddIcon(n.hImages, n.hIcon);
            BUTTON_IMAGELIST bil{};
            bil.himl = n.hImages;
            bil.uAlign = BUTTON_IMAGELIST_ALIGN_TOP;
            bil.margin = {0, MulDiv(3, static_cast<int>(uDpi), 96), 0, 0};
            SendMessageA(n.hWnd, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil));
            if (hOldList) ImageList_Destroy(hOldList);
        }
        if (hOldIcon) DestroyIcon(hOldIcon);
    }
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
    HDC hdc = GetDC(n.hWnd);
    if (!hdc) return;
    HGDIOBJ hOld = GetCurrentObject(hdc, OBJ_FONT);
    for (int iLess = 0; iLess <= kMostLessPx; ++iLess) {
        if (iLess != n.iLessPx) {
            HFONT hFont = makeFont(n.pCtl->font, m_uDpi, n.bSmaller, iLess);
            if (!hFont) break;
            SendMessageA(n.hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
            DeleteObject(n.hFont);
            n.hFont = hFont;
            n.iLessPx = iLess;
        }
        SelectObject(hdc, n.hFont);
        if (inkWidth(hdc, sText, DT_NOPREFIX) <= iRoom) break;
    }
    SelectObject(hdc, hOld);
    ReleaseDC(n.hWnd, hdc);
}

int MainWindow::wrappedCaptionHeight(const Native& n, int iWidth, UINT uDpi) const {
    // The check mark and the gap after it take this much of the width.
    const int iMark = MulDiv(13 + 4, static_cast<int>(uDpi), 96);
    const std::string sText = windowText(n.hWnd);
    HDC hdc = GetDC(n.hWnd);
    if (!hdc) return 0;
    HGDIOBJ hOld = SelectObject(hdc, n.hFont);
    RECT rc{0, 0, std::max(1, iWidth - iMark), 0};
    DrawTextA(hdc, sText.c_str(), static_cast<int>(sText.size()), &rc, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(hdc, hOld);
    ReleaseDC(n.hWnd, hdc);
    return rc.bottom - rc.top;
}

void MainWindow::layout(UINT uDpi) {
    m_uDpi = uDpi;
    m_misfits.reset();
    // The window: a fixed client area. The frame is measured on the window
    // itself, so that its size is right whatever the system scales.
    m_clientSize = {px(window::kClientWidth, uDpi), px(window::kClientHeight, uDpi)};
    for (int iTry = 0; iTry < 2; ++iTry) {
        RECT rw{};
        RECT rc{};
        GetWindowRect(m_hWnd, &rw);
        GetClientRect(m_hWnd, &rc);
        if (rc.right == m_clientSize.cx && rc.bottom == m_clientSize.cy) break;
        const int iFrameW = (rw.right - rw.left) - rc.right;
        const int iFrameH = (rw.bottom - rw.top) - rc.bottom;
        SetWindowPos(m_hWnd, nullptr, 0, 0, m_clientSize.cx + iFrameW, m_clientSize.cy + iFrameH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    if (m_hFrameFont) DeleteObject(m_hFrameFont);
    m_hFrameFont = makeFont(window::Font{}, uDpi);
    for (Native& n : m_natives) {
        if (!n.hWnd || !n.pCtl) continue;
        const Control& c = *n.pCtl;
        int x = px(c.rect.left, uDpi);
        int y = px(c.rect.top, uDpi);
        int w = px(c.rect.width, uDpi);
        int h = px(c.rect.height, uDpi);
        if (c.kind == Kind::Line) {
            // A sunken line two pixels thick, centred on the line's place.
            const int iThick = std::max(2, MulDiv(2, static_cast<int>(uDpi), 96));
            y -= iThick / 2;
            h = iThick;
        }
        SetWindowPos(n.hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.kind == Kind::Page && c.index >= 0 && c.index < window::kTabCount) {
            HWND hFrame = m_pageFrames[static_cast<size_t>(c.index)];
            SendMessageA(hFrame, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFrameFont), FALSE);
            // The caption keeps its place relative to the page at every
            // scale: the box indents it by a number of pixels that does not
            // grow with the scale, and the page begins left of the window.
            const int iShift = MulDiv(kFrameCaptionIndentPx, static_cast<int>(uDpi), 96) - kFrameCaptionIndentPx;
            SetWindowPos(hFrame, nullptr, iShift, 0, w - iShift, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        applyVisuals(n, uDpi);
        if (c.kind == Kind::CheckBox && c.has(window::kWrapCaption)) {
            // A caption that the face wraps onto more lines than the box
            // holds (a wider face than the window was made for) gets the
            // height it needs, downward, as the Qt window's check box does.
            const int hNeed = wrappedCaptionHeight(n, w, uDpi);
            if (hNeed > h) SetWindowPos(n.hWnd, nullptr, 0, 0, w, hNeed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (n.pList) {
            // Rows as high as the font needs.
            HDC hdc = GetDC(n.hWnd);
            HGDIOBJ hOld = SelectObject(hdc, n.hFont);
            TEXTMETRICA tm{};
            GetTextMetricsA(hdc, &tm);
            SelectObject(hdc, hOld);
            ReleaseDC(n.hWnd, hdc);
            SendMessageA(n.hWnd, LB_SETITEMHEIGHT, 0, tm.tmHeight + MulDiv(2, static_cast<int>(uDpi), 96));
        }
    }
    if (m_hTips) SendMessageA(m_hTips, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFrameFont), FALSE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// --- IMainWindow --------------------------------------------------------------

void MainWindow::setVersionCaption(const std::string& sCaption) { setText("lblVer", -1, sCaption); }

void MainWindow::optTabClick(int16_t iIdx) { m_wiring.optTabClick(iIdx); }

void MainWindow::setChkDemo(int16_t iIdx, bool bOn) { setChecked("chkDemo", iIdx, bOn); }

bool MainWindow::chkDemo(int16_t iIdx) const { return checked("chkDemo", iIdx); }

void MainWindow::centreOnScreen() {
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR hMon = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoA(hMon, &mi)) return;
    const RECT& wa = mi.rcWork;
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    SetWindowPos(m_hWnd, nullptr, wa.left + (wa.right - wa.left - w) / 2, wa.top + (wa.bottom - wa.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show() {
    if (!m_hWnd) return;
    centreOnScreen();
    ShowWindow(m_hWnd, SW_SHOW);
    SetForegroundWindow(m_hWnd);
    UpdateWindow(m_hWnd);
    // The control asked for while the window was hidden, else the first
    // control of the focus order on the page in front.
    HWND hFirst = m_hFocusPending && IsWindowVisible(m_hFocusPending) ? m_hFocusPending
                                                                      : GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    m_hFocusPending = nullptr;
    if (hFirst) ::SetFocus(hFirst);
    if (!m_sStateFile.empty()) {
        writeState();
        SetTimer(m_hWnd, kStateTimer, kStateMs, nullptr);
    }
}

void MainWindow::unload() {
    if (m_hWnd && IsWindow(m_hWnd) && !m_bClosing) SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void MainWindow::bringToFront() {
    ++m_iRaised;
    if (m_hWnd && IsWindowVisible(m_hWnd)) {
        if (IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_RESTORE);
        HWND hPopup = GetLastActivePopup(m_hWnd);  // a box that waits for an answer, else the window
        SetForegroundWindow(hPopup ? hPopup : m_hWnd);
    } else {
        // Before the window is shown: the box that startup waits on.
        HWND hBox = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), firstShownWindow, reinterpret_cast<LPARAM>(&hBox));
        if (hBox) SetForegroundWindow(hBox);
    }
    if (!m_sStateFile.empty()) writeState();
}

// --- IWindowView ------------------------------------------------------------

IList& MainWindow::list(std::string_view sName) {
    Native& n = need(sName, -1);
    if (!n.pList) throw std::invalid_argument("not a list: " + std::string(sName));
    return *n.pList;
}

void MainWindow::setText(std::string_view sName, int iIndex, const std::string& sText) {
    Native& n = need(sName, iIndex);
    SetWindowTextA(n.hWnd, withCrLf(sText).c_str());
    fitFont(n);
    m_misfits.reset();
    if (n.pCtl->kind == Kind::DisplayBox) SendMessageA(n.hWnd, EM_SETSEL, 0, 0);
}

bool MainWindow::checked(std::string_view sName, int iIndex) const {
    const Native* n = find(sName, iIndex);
    return n && n->hWnd && SendMessageA(n->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setChecked(std::string_view sName, int iIndex, bool bOn) {
    const Native& n = need(sName, iIndex);
    if (checked(sName, iIndex) == bOn) return;
    SendMessageA(n.hWnd, BM_SETCHECK, bOn ? BST_CHECKED : BST_UNCHECKED, 0);
    m_wiring.click(sName, iIndex);
}

void MainWindow::setFocus(std::string_view sName, int iIndex) {
    const Native& n = need(sName, iIndex);
    if (!IsWindowVisible(m_hWnd)) {
        // Before the window is shown: the control and its page are meant to
        // be seen; the focus goes to it once the window is.
        const auto shownInPlace = [](HWND h) { return (GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE) != 0; };
        HWND hParent = GetParent(n.hWnd);
        if (!shownInPlace(n.hWnd) || (hParent != m_hWnd && !shownInPlace(hParent)))
            throw std::runtime_error("a hidden control takes no focus: " + std::string(sName));
        m_hFocusPending = n.hWnd;
        return;
    }
    if (!IsWindowVisible(n.hWnd)) throw std::runtime_error("a hidden control takes no focus: " + std::string(sName));
    ::SetFocus(n.hWnd);
}

void MainWindow::showPage(int16_t iPage) {
    if (iPage < 0 || iPage >= window::kTabCount) throw std::out_of_range("no such page");
    const Native& shown = need("frmMain", iPage);
    SetWindowPos(shown.hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    for (int i = 0; i < window::kTabCount; ++i) {
        if (i == iPage) continue;
        const Native* n = find("frmMain", i);
        if (n && n->hWnd) ShowWindow(n->hWnd, SW_HIDE);
    }
}

int16_t MainWindow::pressedTab() const {
    for (int i = 0; i < window::kTabCount; ++i) {
        const Native* n = find("optTab", i);
        if (n && n->hWnd && SendMessageA(n->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int16_t>(i);
    }
    return -1;
}

void MainWindow::pressTab(int16_t iTab) {
    for (int i = 0; i < window::kTabCount; ++i) {
        const Native* n = find("optTab", i);
        if (n && n->hWnd) SendMessageA(n->hWnd, BM_SETCHECK, i == iTab ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// --- lookup -------------------------------------------------------------------

MainWindow::Native* MainWindow::find(std::string_view sName, int iIndex) {
    for (Native& n : m_natives) {
        if (n.pCtl && n.pCtl->name == sName && n.pCtl->index == iIndex) return &n;
    }
    return nullptr;
}

const MainWindow::Native* MainWindow::find(std::string_view sName, int iIndex) const {
    return const_cast<MainWindow*>(this)->find(sName, iIndex);
}

MainWindow::Native& MainWindow::need(std::string_view sName, int iIndex) {
    Native* n = find(sName, iIndex);
    if (!n || !n->hWnd) throw std::invalid_argument("no control " + window::controlKey(sName, iIndex));
    return *n;
}

const MainWindow::Native& MainWindow::need(std::string_view sName, int iIndex) const {
    return const_cast<MainWindow*>(this)->need(sName, iIndex);
}

MainWindow::Native* MainWindow::byHandle(HWND h) {
    if (!h) return nullptr;
    for (Native& n : m_natives) {
        if (n.hWnd == h) return &n;
    }
    return nullptr;
}

HWND MainWindow::control(std::string_view sName, int iIndex) const {
    const Native* n = find(sName, iIndex);
    return n ? n->hWnd : nullptr;
}

// --- state file -----------------------------------------------------------------

window::WindowState MainWindow::state() const {
    window::WindowState st;
    st.tab = pressedTab();
    HWND hFocus = GetFocus();
    for (const Native& n : m_natives) {
        if (n.hWnd && n.hWnd == hFocus) st.focus = n.pCtl->key();
    }
    const auto rectOf = [this](HWND h) {
        RECT rc{};
        GetWindowRect(h, &rc);
        MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return window::PixelRect{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
    };
    for (const Native& n : m_natives) {
        if (!n.hWnd || !n.pCtl) continue;
        st.rects.push_back({n.pCtl->key(), rectOf(n.hWnd)});
        if (!n.pList) continue;
        window::ListState ls;
        ls.name = std::string(n.pCtl->name);
        for (int32_t i = 0; i < n.pList->count(); ++i) ls.items.push_back(utf8Of(n.pList->text(i)));
        ls.current = n.pList->currentIndex();
        RECT row{};
        if (n.pList->count() > 0 && SendMessageA(n.hWnd, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
            MapWindowPoints(n.hWnd, m_hWnd, reinterpret_cast<POINT*>(&row), 2);
            ls.hasRow = true;
            ls.firstRow = {row.left, row.top, row.right - row.left, row.bottom - row.top};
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
    HDC hdc = GetDC(m_hWnd);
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
        RECT rc{};
        GetWindowRect(hFrame, &rc);
        MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        const int iCaption = rc.left + kFrameCaptionIndentPx;
        if (iCaption < -scaled(1))
            out.push_back(window::controlKey("frmMain", static_cast<int>(i)) + " caption begins at " +
                          std::to_string(iCaption));
    }
    SelectObject(hdc, hOld);
    ReleaseDC(m_hWnd, hdc);
    m_misfits = out;
    return out;
}

void MainWindow::writeState() {
    if (m_sStateFile.empty() || !m_hWnd) return;
    const std::string sText = window::stateText(state());
    if (sText == m_sLastState) return;
    if (!window::stateFileWrite(m_sStateFile, sText)) m_sLastState = sText;
}

// --- events ---------------------------------------------------------------------

bool MainWindow::preTranslate(MSG& msg) {
    if (!m_hWnd || !IsWindow(m_hWnd)) return false;
    if (msg.hwnd != m_hWnd && !IsChild(m_hWnd, msg.hwnd)) return false;
    return IsDialogMessageA(m_hWnd, &msg) != 0;
}

void MainWindow::onCommand(Native& n, WORD wCode) {
    const Control& c = *n.pCtl;
    const std::string sName(c.name);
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

void MainWindow::contextMenu(Native& n, int x, int y) {
    const window::ListMenu* pMenu = window::menuFor(n.pCtl->name);
    if (!pMenu) return;
    if (x == -1 && y == -1) {  // from the keyboard: under the chosen row, or the list's corner
        RECT rc{};
        const int32_t iCur = n.pList ? n.pList->currentIndex() : -1;
        if (iCur < 0 ||
            SendMessageA(n.hWnd, LB_GETITEMRECT, static_cast<WPARAM>(iCur), reinterpret_cast<LPARAM>(&rc)) == LB_ERR) {
            GetClientRect(n.hWnd, &rc);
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
        AppendMenuA(hMenu, uFlags, i + 1, sItem.c_str());
    }
    const BOOL iChosen = TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
    DestroyMenu(hMenu);
    if (iChosen > 0) m_wiring.menuItem(sList, iChosen - 1);
}

bool MainWindow::handleFromControl(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lr) {
    switch (uMsg) {
        case WM_COMMAND: {
            HWND hCtl = reinterpret_cast<HWND>(lParam);
            if (!hCtl) {
                // Esc and Enter from the keyboard navigation.
                if (LOWORD(wParam) == IDCANCEL) {
                    for (Native& n : m_natives) {
                        if (n.pCtl && n.pCtl->has(window::kCancel) && n.hWnd) {
                            SendMessageA(n.hWnd, BM_CLICK, 0, 0);
                            break;
                        }
                    }
                } else if (LOWORD(wParam) == IDOK) {
                    Native* n = byHandle(GetFocus());
                    if (n && n->pCtl->kind != Kind::TabButton &&
                        (SendMessageA(n->hWnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                        SendMessageA(n->hWnd, BM_CLICK, 0, 0);
                }
                lr = 0;
                return true;
            }
            Native* n = byHandle(hCtl);
            if (n && n->pCtl) onCommand(*n, HIWORD(wParam));
            lr = 0;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            Native* n = byHandle(reinterpret_cast<HWND>(lParam));
            if (!n || !n->pCtl) return false;
            const Control& c = *n->pCtl;
            HDC hdc = reinterpret_cast<HDC>(wParam);
            HBRUSH hBrush = brushOf(c.back);
            if (c.kind == Kind::Shape) {
                lr = reinterpret_cast<LRESULT>(brushOf(Colour::TitleBar));
                return true;
            }
            if (c.has(window::kTransparent)) {
                // Over the banner: its colour is the label's background.
                SetBkMode(hdc, TRANSPARENT);
                hBrush = brushOf(Colour::TitleBar);
            }
            if (c.fore == Colour::Default && !hBrush) return false;
            if (c.fore != Colour::Default) SetTextColor(hdc, colourOf(c.fore));
            if (!hBrush)
                hBrush = GetSysColorBrush(uMsg == WM_CTLCOLORLISTBOX || uMsg == WM_CTLCOLOREDIT ? COLOR_WINDOW
                                                                                                : COLOR_BTNFACE);
            SetBkColor(hdc, c.has(window::kTransparent) ? colourOf(Colour::TitleBar)
                            : c.back != Colour::Default ? colourOf(c.back)
                                                        : GetSysColor(COLOR_BTNFACE));
            lr = reinterpret_cast<LRESULT>(hBrush);
            return true;
        }
        case WM_DRAWITEM: {
            const auto* pDis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            Native* n = pDis ? byHandle(pDis->hwndItem) : nullptr;
            if (!n || !n->pList) return false;
            n->pList->drawItem(*pDis);
            lr = TRUE;
            return true;
        }
        case WM_NOTIFY: {
            auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
            if (pHdr && pHdr->code == NM_CUSTOMDRAW) {
                const Native* n = byHandle(pHdr->hwndFrom);
                if (!n || !n->pCtl || n->pCtl->kind != Kind::CaptionButton) return false;
                lr = drawCaptionButton(*n, *reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
                return true;
            }
            if (!pHdr || pHdr->hwndFrom != m_hTips || pHdr->code != TTN_GETDISPINFOA) return false;
            auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            Native* n = byHandle(reinterpret_cast<HWND>(pHdr->idFrom));
            m_sTipText.clear();
            if (n && n->pCtl && (n->pList || n->pCtl->has(window::kAskedTip))) {
                int32_t iRow = -1;
                if (n->pList) {
                    POINT pt{};
                    GetCursorPos(&pt);
                    ScreenToClient(n->hWnd, &pt);
                    iRow = n->pList->rowAt(pt);
                }
                m_sTipText = m_wiring.tipText(n->pCtl->name, iRow);
            }
            pInfo->lpszText = m_sTipText.data();
            lr = 0;
            return true;
        }
        case WM_CONTEXTMENU: {
            Native* n = byHandle(reinterpret_cast<HWND>(wParam));
            if (!n || !n->pList) return false;
            contextMenu(*n, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            lr = 0;
            return true;
        }
        default:
            return false;
    }
}

LRESULT MainWindow::drawCaptionButton(const Native& n, const NMCUSTOMDRAW& cd) const {
    // The button, its icon and its caption are drawn here, so that the
    // access key's line lies under the key's own letter whatever the face
    // and size (the control's own drawing misplaces it at some sizes).
    if (cd.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    HDC hdc = cd.hdc;
    const RECT rc = cd.rc;
    const bool bPressed = (cd.uItemState & CDIS_SELECTED) != 0;
    const bool bDisabled = (cd.uItemState & CDIS_DISABLED) != 0;
    const bool bHot = (cd.uItemState & CDIS_HOT) != 0;
    const auto uUi = static_cast<UINT>(SendMessageA(n.hWnd, WM_QUERYUISTATE, 0, 0));
    const int iDpi = static_cast<int>(m_uDpi);
    int iShift = 0;  // a pressed button's content moves, where the system's look does so
    if (HTHEME hTheme = OpenThemeData(n.hWnd, L"BUTTON")) {
        const int iState = bDisabled ? PBS_DISABLED : bPressed ? PBS_PRESSED : bHot ? PBS_HOT : PBS_NORMAL;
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
    // The caption without its '&' ("&&" stands for one), and the key's place.
    const std::string sText = windowText(n.hWnd);
    std::string sShown;
    int iKey = -1;
    for (size_t i = 0; i < sText.size(); ++i) {
        if (sText[i] != '&') {
            sShown += sText[i];
        } else if (i + 1 < sText.size() && sText[i + 1] == '&') {
            sShown += '&';
            ++i;
        } else if (iKey < 0 && i + 1 < sText.size()) {
            iKey = static_cast<int>(sShown.size());
        }
    }
    HGDIOBJ hOldFont = SelectObject(hdc, n.hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    SIZE text{};
    GetTextExtentPoint32A(hdc, sShown.c_str(), static_cast<int>(sShown.size()), &text);
    // The icon above the caption, the two centred together.
    const int iIcon = n.hImages ? MulDiv(kCaptionIconPx, iDpi, 96) : 0;
    const int iGap = n.hImages ? MulDiv(3, iDpi, 96) : 0;
    const int iWidth = rc.right - rc.left;
    int y = rc.top + (rc.bottom - rc.top - (iIcon + iGap + tm.tmHeight)) / 2 + iShift;
    if (n.hImages)
        ImageList_DrawEx(n.hImages, 0, hdc, rc.left + (iWidth - iIcon) / 2 + iShift, y, iIcon, iIcon, CLR_NONE,
                         CLR_NONE, bDisabled ? ILD_BLEND50 : ILD_NORMAL);
    y += iIcon + iGap;
    const int x = rc.left + (iWidth - text.cx) / 2 + iShift;
    const COLORREF fore = GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, fore);
    // Each letter at the place the measures give it, so that the line under
    // the key lies where the key is drawn.
    const int iLen = static_cast<int>(sShown.size());
    std::vector<int> ends(sShown.size() + 1, 0);
    SIZE all{};
    GetTextExtentExPointA(hdc, sShown.c_str(), iLen, 0, nullptr, ends.data(), &all);
    std::vector<int> advances(sShown.size() + 1, 0);
    for (int i = 0; i < iLen; ++i)
        advances[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)] - (i ? ends[static_cast<size_t>(i - 1)] : 0);
    ExtTextOutA(hdc, x, y, 0, nullptr, sShown.c_str(), static_cast<UINT>(iLen), advances.data());
    if (iKey >= 0 && !(uUi & UISF_HIDEACCEL)) {
        const int iFrom = iKey ? ends[static_cast<size_t>(iKey - 1)] : 0;
        const int iTo = ends[static_cast<size_t>(iKey)];
        const int yLine = y + tm.tmAscent + 1;
        const RECT line{x + iFrom, yLine, x + iTo, yLine + std::max(1, MulDiv(1, iDpi, 96))};
        HBRUSH hLine = CreateSolidBrush(fore);
        FillRect(hdc, &line, hLine);
        DeleteObject(hLine);
    }
    if ((cd.uItemState & CDIS_FOCUS) && !(uUi & UISF_HIDEFOCUS)) {
        RECT rcFocus = rc;
        const int iInset = MulDiv(3, iDpi, 96);
        InflateRect(&rcFocus, -iInset, -iInset);
        DrawFocusRect(hdc, &rcFocus);
    }
    SelectObject(hdc, hOldFont);
    return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK MainWindow::pageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    LRESULT lr = 0;
    if (self && self->handleFromControl(uMsg, wParam, lParam, lr)) return lr;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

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
                const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                const int32_t iRow = n->pList->rowAt(pt);
                if (iRow != n->iHoverRow) {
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
            if (IsWindow(hWnd) && PtInRect(&rc, pt)) {
                if (c.kind == Kind::DisplayBox) {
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
                return TRUE;
            }
            break;
        case WM_GETDLGCODE:
            // Enter on a link is the link's own key.
            if (c.has(window::kLink) && lParam) {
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
            if (c.has(window::kLink) && (wParam == '\r' || wParam == ' ')) return 0;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hWnd, controlSubclass, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK MainWindow::wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        const auto* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    return self->handle(hWnd, uMsg, wParam, lParam);
}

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
            break;
        case WM_DPICHANGED: {
            const auto* pSuggested = reinterpret_cast<const RECT*>(lParam);
            layout(HIWORD(wParam));
            SetWindowPos(hWnd, nullptr, pSuggested->left, pSuggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            // The fixed size may be larger than the screen at a high density.
            auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
            pInfo->ptMaxTrackSize.x = std::max<LONG>(pInfo->ptMaxTrackSize.x, 4 * m_clientSize.cx);
            pInfo->ptMaxTrackSize.y = std::max<LONG>(pInfo->ptMaxTrackSize.y, 4 * m_clientSize.cy);
            return 0;
        }
        case WM_SYSCOLORCHANGE:
            InvalidateRect(hWnd, nullptr, TRUE);
            break;
        case WM_CLOSE:
            // Closing is never refused; the shutdown runs once, on every way out.
            if (m_bClosing) return 0;
            m_wiring.unload();
            m_bClosing = true;
            if (IsWindow(hWnd)) DestroyWindow(hWnd);
            return 0;
        case WM_ENDSESSION:
            if (wParam) m_wiring.unload();
            return 0;
        case WM_DESTROY:
            KillTimer(hWnd, kStateTimer);
            m_dialogs.setMainWindow(nullptr);
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            m_hWnd = nullptr;
            for (Native& n : m_natives) n.hWnd = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace vln::win32

#include "MainWindow.h"

#include <stdexcept>

#include "Dpi.h"
#include "MainWindowParts.h"
#include "NativeClass.h"
#include "resource.h"

namespace vln::win32 {
namespace {

using window::Kind;

constexpr const char* kWindowClass = "Vorlane.FVorlane";

// EnumThreadWindows: the first shown window that takes input, into *(HWND*)l.
BOOL CALLBACK firstShownWindow(HWND h, LPARAM l) {
    if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return TRUE;
    *reinterpret_cast<HWND*>(l) = h;
    return FALSE;
}

}  // namespace

std::string withCrLf(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
        out += s[i];
    }
    return out;
}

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
        if (n.hImages) ImageList_Destroy(n.hImages);
    }
    for (const auto& [asked, hFont] : m_fonts) DeleteObject(hFont);
    for (const auto& [asked, hIcon] : m_icons) DestroyIcon(hIcon);
}

// --- the window --------------------------------------------------------------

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
    // Files dropped anywhere on the window are installed (the style that
    // the shell's DragAcceptFiles sets).
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;
    // The window is made at the size and place that the layout gives it on
    // the system's scale, so that the layout seldom has to move it: a move
    // of the window costs time before it shows. The layout still measures
    // the frame on the window, and mends the size where this guess is off
    // (another scale on the window's screen, another frame).
    const SIZE client = clientSizeAt(dpiOf(nullptr));
    RECT rcOuter{0, 0, client.cx, client.cy};
    SIZE outer{400, 450};
    // The system's place, unless the screen can be asked for its centre.
    POINT pt{CW_USEDEFAULT, CW_USEDEFAULT};
    if (AdjustWindowRectEx(&rcOuter, style, FALSE, exStyle)) {
        outer = {rcOuter.right - rcOuter.left, rcOuter.bottom - rcOuter.top};
        centredPlace(outer, pt);
    }
    m_hWnd = CreateWindowExA(exStyle, kWindowClass, window::kWindowCaption, style, pt.x, pt.y, outer.cx, outer.cy,
                             nullptr, nullptr, hInst, this);
    if (!m_hWnd) throw std::runtime_error("the main window cannot be created");
    m_uDpi = dpiOf(m_hWnd);
    createControls();
    layout(m_uDpi);
    m_dialogs.setMainWindow(m_hWnd);
}

// --- IMainWindow --------------------------------------------------------------

void MainWindow::setVersionCaption(const std::string& sCaption) { setText("lblVer", -1, sCaption); }

void MainWindow::optTabClick(int16_t iIdx) { m_wiring.optTabClick(iIdx); }

void MainWindow::setChkDemo(int16_t iIdx, bool bOn) { setChecked("chkDemo", iIdx, bOn); }

bool MainWindow::chkDemo(int16_t iIdx) const { return checked("chkDemo", iIdx); }

bool MainWindow::centredPlace(SIZE size, POINT& pt) const {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR hMon = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoA(hMon, &mi)) return false;
    const RECT& wa = mi.rcWork;
    pt = {wa.left + (wa.right - wa.left - size.cx) / 2, wa.top + (wa.bottom - wa.top - size.cy) / 2};
    return true;
}

void MainWindow::centreOnScreen() {
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    POINT pt{};
    if (!centredPlace({rc.right - rc.left, rc.bottom - rc.top}, pt)) return;
    // The first layout centred the window already, unless it moved since.
    if (pt.x == rc.left && pt.y == rc.top) return;
    SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    // The other pages are made once the window is drawn; the state file is
    // first written after that, with every control in it.
    SetTimer(m_hWnd, kPagesTimer, USER_TIMER_MINIMUM, nullptr);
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
    if (const window::Control* c = awaited(sName, iIndex)) return m_waiting.marked(*c);
    const Native* n = find(sName, iIndex);
    return n && n->hWnd && SendMessageA(n->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setChecked(std::string_view sName, int iIndex, bool bOn) {
    if (const window::Control* c = awaited(sName, iIndex)) {
        // A box on a page not made yet keeps its mark until it is made.
        if (m_waiting.mark(*c, bOn)) m_wiring.click(sName, iIndex);
        return;
    }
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
    makePage(iPage);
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
    // A radio button that is checked takes the group's tab stop, and one
    // that is cleared gives it up. Only the buttons whose state changes are
    // told: each one told is drawn again.
    for (int i = 0; i < window::kTabCount; ++i) {
        const Native* n = find("optTab", i);
        if (!n || !n->hWnd) continue;
        const bool bPress = i == iTab;
        const bool bPressed = SendMessageA(n->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        const bool bStop = (GetWindowLongPtrA(n->hWnd, GWL_STYLE) & WS_TABSTOP) != 0;
        if (bPressed != bPress || bStop != bPress)
            SendMessageA(n->hWnd, BM_SETCHECK, bPress ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// --- lookup -------------------------------------------------------------------

MainWindow::Native* MainWindow::find(std::string_view sName, int iIndex) {
    if (m_natives.empty()) return nullptr;
    const window::Control* c = window::findControl(sName, iIndex);
    if (!c) return nullptr;
    if (c->page >= 0) makePage(c->page);
    Native& n = m_natives[static_cast<size_t>(c - window::controls().data())];
    return n.pCtl ? &n : nullptr;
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

}  // namespace vln::win32

#include "MainWindow.h"

#include <map>
#include <set>

#include "MainWindowParts.h"
#include "NativeClass.h"

namespace vln::win32 {
namespace {

using window::Control;
using window::Kind;

constexpr int kFirstId = 1000;  // control ids: kFirstId + the entry's place in the table
constexpr int kTipMaxWidth = 600;

// The id of the control made for the table's entry i.
HMENU idOf(size_t i) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(i))); }

// Whether the control sees its own mouse releases, link keys and hand
// cursor; the rest of its messages comes to its parent.
bool seesOwnInput(Kind k) {
    return k == Kind::PictureButton || k == Kind::DisplayBox || k == Kind::Button || k == Kind::CaptionButton ||
           isList(k);
}

}  // namespace

void MainWindow::createControls() {
    const auto& table = window::controls();
    m_natives.resize(table.size());
    std::vector<HWND> pages(window::kTabCount, nullptr);
    m_pageFrames.assign(window::kTabCount, nullptr);
    // Pages first: the controls on them are their children.
    for (size_t i = 0; i < table.size(); ++i) {
        const Control& c = table[i];
        if (c.kind == Kind::Page && c.index >= 0 && c.index < window::kTabCount)
            pages[static_cast<size_t>(c.index)] = createPage(i);
    }

    m_hTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    // Tips of several lines (a marked row's) break at their line ends.
    if (m_hTips) SendMessageA(m_hTips, TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);

    for (size_t i = 0; i < table.size(); ++i) {
        const Control& c = table[i];
        if (c.kind == Kind::Page) continue;
        createControl(i, c.page >= 0 && c.page < window::kTabCount ? pages[static_cast<size_t>(c.page)] : m_hWnd);
    }
}

HWND MainWindow::createPage(size_t i) {
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    const Control& c = window::controls()[i];
    const NativeClass nc = nativeClassOf(c);
    // Each control is made at its place at the window's scale, which the
    // layout then finds it in.
    const RECT rc = placeOf(c, m_uDpi);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    HWND hPage = CreateWindowExA(nc.exStyle, nc.sClass.data(), "", nc.style, rc.left, rc.top, w, h, m_hWnd, idOf(i),
                                 hInst, this);
    SetWindowLongPtrA(hPage, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The page's titled border; the controls lie above it.
    const RECT rf = pageFramePlace(w, h, m_uDpi);
    m_pageFrames[static_cast<size_t>(c.index)] =
        CreateWindowExA(0, "BUTTON", c.text.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_CLIPSIBLINGS, rf.left,
                        rf.top, rf.right - rf.left, rf.bottom - rf.top, hPage, nullptr, hInst, nullptr);
    m_natives[i] = Native{&c, hPage, nullptr, nullptr, nullptr, nullptr};
    return hPage;
}

void MainWindow::createControl(size_t i, HWND hParent) {
    const Control& c = window::controls()[i];
    const NativeClass nc = nativeClassOf(c);
    const std::string sText = withCrLf(c.text);
    const RECT rc = placeOf(c, m_uDpi);
    HWND h = CreateWindowExA(nc.exStyle, nc.sClass.data(), sText.c_str(), nc.style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, hParent, idOf(i), GetModuleHandleA(nullptr), nullptr);
    Native& n = m_natives[i];
    n.pCtl = &c;
    n.hWnd = h;
    if (!h) return;
    if (isList(c.kind)) {
        n.pList = std::make_unique<Win32List>(h);
        const std::string sName(c.name);
        n.pList->onClick = [this, sName] { m_wiring.listClick(sName); };
    }
    if (seesOwnInput(c.kind)) SetWindowSubclass(h, controlSubclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    // The tip of the row under the pointer (a marked row's, a demo's
    // details), or of the control, asked for when shown.
    if (isList(c.kind) || c.has(window::kAskedTip)) addTip(hParent, h, LPSTR_TEXTCALLBACKA);
    if (!c.tip.empty()) addTip(hParent, h, std::string(c.tip).c_str());
}

void MainWindow::addTip(HWND hParent, HWND hCtl, const char* szText) {
    if (!m_hTips) return;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hParent;
    ti.uId = reinterpret_cast<UINT_PTR>(hCtl);
    ti.lpszText = const_cast<char*>(szText);  // copied by the tool tip control, or LPSTR_TEXTCALLBACKA
    SendMessageA(m_hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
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

}  // namespace vln::win32

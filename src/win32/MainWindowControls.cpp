#include "MainWindow.h"

#include <algorithm>
#include <optional>

#include "MainWindowParts.h"
#include "NativeClass.h"

namespace vln::win32 {
namespace {

using window::Control;
using window::Kind;

constexpr int kFirstId = 1000;  // control ids: kFirstId + the entry's place in the table
constexpr int kTipMaxWidth = 600;
// In a page's stacking order: the page's titled border.
constexpr size_t kFrameEntry = static_cast<size_t>(-1);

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
    m_waiting = {};
    m_pageFrames.assign(window::kTabCount, nullptr);

    // The window's own children first (the pages among them), in the order
    // they stack in, then the first page's. The window shows that page
    // first; the others wait until they are wanted, or until the window has
    // been drawn, so that the window shows sooner.
    const std::vector<std::vector<size_t>> stacks = stackingOrder();
    for (const size_t i : stacks[0]) {
        if (i == kFrameEntry) continue;
        if (table[i].kind == Kind::Page) {
            createPage(i);
        } else {
            createControl(i, m_hWnd);
        }
    }
    if (const Native* pPage = find("frmMain", 0); pPage && pPage->hWnd) {
        m_waiting.setMade(0);
        createPageControls(0, pPage->hWnd);
    }
}

void MainWindow::createPageControls(int iPage, HWND hPage) {
    const auto& table = window::controls();
    const Control* pFrame = window::findControl("frmMain", iPage);
    const std::vector<std::vector<size_t>> stacks = stackingOrder();
    for (const size_t i : stacks[1 + static_cast<size_t>(iPage)]) {
        if (i == kFrameEntry) {
            if (pFrame)
                m_pageFrames[static_cast<size_t>(iPage)] =
                    createFrame(static_cast<size_t>(pFrame - table.data()), hPage);
        } else {
            createControl(i, hPage);
        }
    }
}

void MainWindow::makePage(int iPage) {
    if (m_natives.empty() || m_waiting.made(iPage)) return;
    // Marked first: a message that a new control sends while it is made
    // never makes the page a second time.
    m_waiting.setMade(iPage);
    Native* pPage = find("frmMain", iPage);
    if (!pPage || !pPage->hWnd) return;
    createPageControls(iPage, pPage->hWnd);
    // The page's titled border takes the window's font with the page.
    layoutControl(*pPage, m_uDpi);
    const std::vector<std::vector<size_t>> stacks = stackingOrder();
    for (const size_t i : stacks[1 + static_cast<size_t>(iPage)]) {
        if (i == kFrameEntry) continue;
        Native& n = m_natives[i];
        if (!n.hWnd) continue;
        layoutControl(n, m_uDpi);
    }
    for (const size_t i : m_waiting.marksOn(iPage)) {
        if (m_natives[i].hWnd) SendMessageA(m_natives[i].hWnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    m_misfits.reset();
}

void MainWindow::makePages() {
    for (int i = 0; i < window::kTabCount; ++i) makePage(i);
}

const Control* MainWindow::awaited(std::string_view sName, int iIndex) const {
    return m_natives.empty() ? nullptr : m_waiting.awaited(sName, iIndex);
}

// The order of Tab: siblings are visited in their stacking order, so each
// control that takes the focus follows the one before it in the table's
// focus order; a page takes the place of its first control among the
// window's own children. The pages' titled borders and the shapes (the
// banner below its labels) lie at the bottom. Siblings stack in the order
// they are made, so the controls are made in this order; nothing is moved
// afterwards, which would cost a look at each sibling.
std::vector<std::vector<size_t>> MainWindow::stackingOrder() {
    const auto& table = window::controls();
    // [0]: the window's children; [1 + i]: page i's.
    std::vector<std::vector<size_t>> stacks(1 + window::kTabCount);
    std::vector<size_t> pageEntry(window::kTabCount, kFrameEntry);
    const auto isPage = [](const Control& c) {
        return c.kind == Kind::Page && c.index >= 0 && c.index < window::kTabCount;
    };
    const auto stackOf = [](const Control& c) -> size_t {
        return c.page >= 0 && c.page < window::kTabCount ? 1 + static_cast<size_t>(c.page) : 0;
    };
    for (size_t i = 0; i < table.size(); ++i) {
        if (!isPage(table[i])) continue;
        stacks[0].push_back(i);
        pageEntry[static_cast<size_t>(table[i].index)] = i;
        stacks[1 + static_cast<size_t>(table[i].index)].push_back(kFrameEntry);
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].kind != Kind::Page) stacks[stackOf(table[i])].push_back(i);
    }
    const auto moveAfter = [](std::vector<size_t>& v, size_t iItem, std::optional<size_t> after) {
        v.erase(std::find(v.begin(), v.end(), iItem));
        v.insert(after ? std::find(v.begin(), v.end(), *after) + 1 : v.begin(), iItem);
    };
    const auto moveLast = [](std::vector<size_t>& v, size_t iItem) {
        v.erase(std::find(v.begin(), v.end(), iItem));
        v.push_back(iItem);
    };
    std::vector<std::optional<size_t>> lastIn(stacks.size());
    std::vector<bool> placed(stacks.size(), false);
    for (const Control* c : window::focusOrder()) {
        const auto i = static_cast<size_t>(c - table.data());
        const size_t iStack = stackOf(*c);
        if (iStack > 0 && !placed[iStack] && pageEntry[iStack - 1] != kFrameEntry) {
            placed[iStack] = true;
            moveAfter(stacks[0], pageEntry[iStack - 1], lastIn[0]);
            lastIn[0] = pageEntry[iStack - 1];
        }
        moveAfter(stacks[iStack], i, lastIn[iStack]);
        lastIn[iStack] = i;
    }
    for (size_t iStack = 1; iStack < stacks.size(); ++iStack) moveLast(stacks[iStack], kFrameEntry);
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].kind == Kind::Shape) moveLast(stacks[stackOf(table[i])], i);
    }
    return stacks;
}

HWND MainWindow::createPage(size_t i) {
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    const Control& c = window::controls()[i];
    const NativeClass nc = nativeClassOf(c);
    // Each control is made at its place at the window's scale, which the
    // layout then finds it in.
    const RECT rc = placeOf(c, m_uDpi);
    HWND hPage = CreateWindowExA(nc.exStyle, nc.sClass.data(), "", nc.style, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, m_hWnd, idOf(i), hInst, this);
    SetWindowLongPtrA(hPage, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_natives[i] = Native{&c, hPage, nullptr, nullptr, nullptr};
    return hPage;
}

HWND MainWindow::createFrame(size_t iPage, HWND hPage) {
    if (!hPage) return nullptr;  // no page, no border
    const Control& c = window::controls()[iPage];
    const RECT rc = placeOf(c, m_uDpi);
    const RECT rf = pageFramePlace(rc.right - rc.left, rc.bottom - rc.top, m_uDpi);
    return CreateWindowExA(0, "BUTTON", c.text.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_CLIPSIBLINGS, rf.left,
                           rf.top, rf.right - rf.left, rf.bottom - rf.top, hPage, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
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
    addTips(n);
}

void MainWindow::makeTips() {
    if (m_hTips || !m_hWnd) return;
    m_hTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (!m_hTips) return;
    // Tips of several lines (a marked row's) break at their line ends.
    SendMessageA(m_hTips, TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);
    if (m_hFrameFont) SendMessageA(m_hTips, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFrameFont), FALSE);
    for (const Native& n : m_natives) addTips(n);
}

void MainWindow::addTips(const Native& n) {
    if (!m_hTips || !n.hWnd || !n.pCtl) return;
    const Control& c = *n.pCtl;
    // The tip of the row under the pointer (a marked row's, a demo's
    // details), or of the control, asked for when shown.
    if (isList(c.kind) || c.has(window::kAskedTip)) addTip(n.hWnd, LPSTR_TEXTCALLBACKA);
    if (!c.tip.empty()) addTip(n.hWnd, std::string(c.tip).c_str());
}

void MainWindow::addTip(HWND hCtl, const char* szText) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(hCtl);
    ti.uId = reinterpret_cast<UINT_PTR>(hCtl);
    ti.lpszText = const_cast<char*>(szText);  // copied by the tool tip control, or LPSTR_TEXTCALLBACKA
    SendMessageA(m_hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace vln::win32

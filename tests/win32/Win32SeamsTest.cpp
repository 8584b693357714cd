// The Windows front end over real native controls: the list seam on a real
// LISTBOX (fed by the control's own notifications), the message box mapping,
// the input box and progress window, and the main window made from the table.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "CCfgIO.h"
#include "FakePlatform.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "TempDir.h"
#include "Win32Dialogs.h"
#include "Win32List.h"
#include "WindowFaces.h"
#include "WineFonts.h"
#include "WindowTable.h"

namespace vln::win32 {
namespace {

// A hidden top-level window whose list box passes its LBN_SELCHANGE on, as
// the main window does.
class ListHost {
public:
    explicit ListHost(DWORD dwListStyle) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VorlaneTestListHost";
        RegisterClassA(&wc);
        m_hHost = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        m_hList = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | dwListStyle, 0, 0, 200, 200,
                                  m_hHost, nullptr, wc.hInstance, nullptr);
        list = std::make_unique<Win32List>(m_hList);
        list->onClick = [this] { ++clicks; };
        SetWindowLongPtrA(m_hHost, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(list.get()));
    }
    ~ListHost() { DestroyWindow(m_hHost); }

    // A click of the mouse on a row, with the keys of wKeys (MK_CONTROL, MK_SHIFT) held.
    void clickRow(int iRow, WPARAM wKeys = 0) {
        RECT rc{};
        SendMessageA(m_hList, LB_GETITEMRECT, static_cast<WPARAM>(iRow), reinterpret_cast<LPARAM>(&rc));
        const LPARAM pt = MAKELPARAM(rc.left + 5, (rc.top + rc.bottom) / 2);
        SendMessageA(m_hList, WM_LBUTTONDOWN, MK_LBUTTON | wKeys, pt);
        SendMessageA(m_hList, WM_LBUTTONUP, wKeys, pt);
    }

    HWND handle() const { return m_hList; }
    std::unique_ptr<Win32List> list;
    int clicks = 0;

private:
    static LRESULT CALLBACK proc(HWND h, UINT u, WPARAM w, LPARAM l) {
        if (u == WM_COMMAND && HIWORD(w) == LBN_SELCHANGE) {
            auto* p = reinterpret_cast<Win32List*>(GetWindowLongPtrA(h, GWLP_USERDATA));
            if (p) p->selChanged();
            return 0;
        }
        return DefWindowProcA(h, u, w, l);
    }

    HWND m_hHost = nullptr;
    HWND m_hList = nullptr;
};

void fill(IList& l, std::initializer_list<const char*> rows) {
    for (const char* s : rows) l.add(s);
}

// Each classic face the window names is drawn in that face after startup's
// registration, whether the system had it (Windows, a whole Wine prefix) or
// only Wine's font folder holds it (a prefix made without Wine's 32-bit half).
TEST(WineFonts, EveryClassicFaceIsAvailableAfterStartup) {
    vln::win32::wineClassicFontsRegister();
    HDC hdc = GetDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    for (const vln::window::ClassicFace& face : vln::window::kClassicFaces) {
        HFONT hFont = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.family);
        HGDIOBJ hOld = SelectObject(hdc, hFont);
        char szFace[LF_FACESIZE] = {};
        GetTextFaceA(hdc, LF_FACESIZE, szFace);
        SelectObject(hdc, hOld);
        DeleteObject(hFont);
        EXPECT_STREQ(szFace, face.family);
    }
    ReleaseDC(nullptr, hdc);
}

TEST(Win32List, ContentsKeepTheirBytesAndChangingThemRaisesNoClick) {
    ListHost host(0);
    IList& l = *host.list;
    fill(l, {"<default>", "Caf\xE9", ""});
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.text(1), "Caf\xE9");
    EXPECT_EQ(l.text(2), "");
    EXPECT_EQ(l.text(3), "");
    EXPECT_EQ(l.text(-1), "");
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(host.clicks, 0);
}

// The list scrolls sideways exactly when a row is wider than the list shows:
// not for rows that fit, but also for a row that fitted until enough rows
// came to bring the vertical scroll bar; and no longer once it is cleared.
TEST(Win32List, ScrollsSidewaysOnlyOverARowThatDoesNotFit) {
    ListHost host(WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT);
    Win32List& l = *host.list;
    const auto sideways = [&] { return (GetWindowLongPtrA(host.handle(), GWL_STYLE) & WS_HSCROLL) != 0; };
    const auto upright = [&] { return (GetWindowLongPtrA(host.handle(), GWL_STYLE) & WS_VSCROLL) != 0; };
    RECT rc{};
    GetClientRect(host.handle(), &rc);
    const int iRoom = rc.right;
    const int iBar = GetSystemMetrics(SM_CXVSCROLL);
    // A row that fits the list only while it has no vertical scroll bar:
    // its width with the row's margins lies within the bar's width of the room.
    HDC hdc = GetDC(host.handle());
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(host.handle(), WM_GETFONT, 0, 0)));
    std::string sTight;
    SIZE size{};
    do {
        sTight += 'i';
        GetTextExtentPoint32A(hdc, sTight.c_str(), static_cast<int>(sTight.size()), &size);
    } while (size.cx + 6 <= iRoom - iBar + 2);
    SelectObject(hdc, hOld);
    ReleaseDC(host.handle(), hdc);
    ASSERT_LE(size.cx + 6, iRoom) << "no row fits only without the bar";

    l.add(sTight);
    l.add("short");
    EXPECT_FALSE(upright());
    EXPECT_FALSE(sideways()) << "every row fits";
    while (!upright() && l.count() < 100) l.add("more");
    ASSERT_TRUE(upright());
    EXPECT_TRUE(sideways()) << "the vertical bar left the first row too little room";
    EXPECT_GE(SendMessageA(host.handle(), LB_GETHORIZONTALEXTENT, 0, 0), size.cx);

    l.clear();
    EXPECT_FALSE(sideways());
    l.add("short");
    l.add(std::string(200, 'W'));
    EXPECT_TRUE(sideways()) << "a row wider than the list";
    EXPECT_EQ(l.text(1), std::string(200, 'W'));
}

TEST(Win32List, MarksKeepTheirTipUntilRemovedOrCleared) {
    ListHost host(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    Win32List& l = *host.list;
    fill(l, {"CTF-Citadel (3,418 Kb)", "CitadelTex (2 Kb)"});
    EXPECT_EQ(l.text(0), "CTF-Citadel (3,418 Kb)");  // owner-drawn rows keep their texts
    l.markSet(1, "In the download cache\r\nExtract it from the context menu");
    l.markSet(5, "out of range");
    EXPECT_EQ(l.markGet(0), "");
    EXPECT_EQ(l.markGet(1), "In the download cache\r\nExtract it from the context menu");
    EXPECT_EQ(l.markGet(5), "");
    EXPECT_EQ(l.markStyle(1), MarkStyle::Note);
    l.markSet(1, "Installed in another version", MarkStyle::Warning);
    EXPECT_EQ(l.markStyle(1), MarkStyle::Warning);
    l.markSet(1, "");
    EXPECT_EQ(l.markGet(1), "");
    EXPECT_EQ(l.markStyle(1), MarkStyle::Note);
    l.markSet(0, "x", MarkStyle::Warning);
    l.clear();
    l.add("again");
    EXPECT_EQ(l.markGet(0), "");
    EXPECT_EQ(l.markStyle(0), MarkStyle::Note);
    EXPECT_EQ(host.clicks, 0);
}

struct SelectCase {
    const char* szName;
    DWORD dwStyle;
};

class Win32ListSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Win32ListSelect, SelectChoosesOneRowAndRaisesClickOnce) {
    ListHost host(GetParam().dwStyle);
    IList& l = *host.list;
    fill(l, {"a", "b", "c"});
    EXPECT_EQ(l.currentIndex(), -1);

    l.select(2);
    EXPECT_EQ(l.currentIndex(), 2);
    EXPECT_TRUE(l.isSelected(2));
    EXPECT_FALSE(l.isSelected(0));
    EXPECT_EQ(host.clicks, 1);

    l.select(0);
    EXPECT_EQ(l.currentIndex(), 0);
    EXPECT_FALSE(l.isSelected(2));  // the only chosen row, also in an extended list
    EXPECT_EQ(host.clicks, 2);

    l.select(-1);
    EXPECT_EQ(l.currentIndex(), -1);
    EXPECT_FALSE(l.isSelected(0));
    EXPECT_EQ(host.clicks, 3);

    // Out of range: nothing changes, nothing is raised.
    l.select(1);
    l.select(3);
    l.select(-2);
    EXPECT_EQ(l.currentIndex(), 1);
    EXPECT_EQ(host.clicks, 4);
}

TEST_P(Win32ListSelect, AMouseClickRaisesClickOnlyWhenTheChoiceChanges) {
    ListHost host(GetParam().dwStyle);
    IList& l = *host.list;
    fill(l, {"a", "b", "c"});
    host.clickRow(1);
    EXPECT_EQ(l.currentIndex(), 1);
    EXPECT_EQ(host.clicks, 1);
    host.clickRow(1);  // the row that is chosen already
    EXPECT_EQ(host.clicks, 1);
    host.clickRow(2);
    EXPECT_EQ(l.currentIndex(), 2);
    EXPECT_EQ(host.clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(Styles, Win32ListSelect,
                         ::testing::Values(SelectCase{"single", 0}, SelectCase{"extended", LBS_EXTENDEDSEL}),
                         [](const auto& param) { return std::string(param.param.szName); });

TEST(Win32List, CtrlClickCannotEmptyASingleSelectionList) {
    ListHost host(0);
    IList& l = *host.list;
    fill(l, {"a", "b"});
    host.clickRow(0);
    host.clickRow(0, MK_CONTROL);
    EXPECT_EQ(l.currentIndex(), 0);
    EXPECT_TRUE(l.isSelected(0));
    EXPECT_EQ(host.clicks, 1);
}

TEST(Win32List, ExtendedListTakesCtrlAndShiftClicksAndTheCaretAloneIsNotCurrent) {
    ListHost host(LBS_EXTENDEDSEL);
    IList& l = *host.list;
    fill(l, {"a", "b", "c", "d"});
    host.clickRow(0);
    host.clickRow(2, MK_CONTROL);
    EXPECT_TRUE(l.isSelected(0));
    EXPECT_TRUE(l.isSelected(2));
    EXPECT_EQ(l.currentIndex(), 2);
    EXPECT_EQ(host.clicks, 2);
    host.clickRow(3, MK_SHIFT);
    EXPECT_TRUE(l.isSelected(3));
    EXPECT_EQ(host.clicks, 3);

    // The keyboard's focus mark on a row that is not chosen makes nothing current.
    l.select(-1);
    SendMessageA(host.handle(), LB_SETCARETINDEX, 1, FALSE);
    EXPECT_EQ(l.currentIndex(), -1);
}

TEST(Win32Dialogs, MessageBoxStylesAndAnswers) {
    struct Case {
        MsgButtons eButtons;
        MsgIcon eIcon;
        UINT uStyle;
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgIcon::None, MB_OK},
        {MsgButtons::Ok, MsgIcon::Information, MB_OK | MB_ICONINFORMATION},
        {MsgButtons::OkCancel, MsgIcon::Exclamation, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON1},
        {MsgButtons::YesNo, MsgIcon::Question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1},
        {MsgButtons::YesNoDefaultNo, MsgIcon::Question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {MsgButtons::Ok, MsgIcon::Critical, MB_OK | MB_ICONERROR},
    };
    for (const Case& c : cases) EXPECT_EQ(msgBoxStyle(c.eButtons, c.eIcon), c.uStyle);

    struct Answer {
        int iResult;
        MsgButtons eButtons;
        MsgAnswer eAnswer;
    };
    const Answer answers[] = {
        {IDOK, MsgButtons::Ok, MsgAnswer::Ok},
        {IDOK, MsgButtons::OkCancel, MsgAnswer::Ok},
        {IDCANCEL, MsgButtons::OkCancel, MsgAnswer::Cancel},
        {IDYES, MsgButtons::YesNo, MsgAnswer::Yes},
        {IDNO, MsgButtons::YesNo, MsgAnswer::No},
        {IDYES, MsgButtons::YesNoDefaultNo, MsgAnswer::Yes},
        {IDNO, MsgButtons::YesNoDefaultNo, MsgAnswer::No},
        {IDCANCEL, MsgButtons::YesNoDefaultNo, MsgAnswer::No},
        // Closed without a button, or no box at all.
        {IDCANCEL, MsgButtons::YesNo, MsgAnswer::No},
        {0, MsgButtons::OkCancel, MsgAnswer::Cancel},
        {0, MsgButtons::Ok, MsgAnswer::Ok},
    };
    for (const Answer& a : answers) {
        EXPECT_EQ(msgAnswerOf(a.iResult, a.eButtons), a.eAnswer) << a.iResult;
    }
}

// What the input box showed, seen from inside its own message loop.
struct SeenBox {
    std::string sTitle, sPrompt, sPreset;
    POINT pos{};
    bool bFound = false;
};
SeenBox g_seen;
std::string g_typed;
bool g_bOk = true;

BOOL CALLBACK dialogOfThread(HWND h, LPARAM l) {
    char sz[64] = {};
    GetClassNameA(h, sz, sizeof sz);
    if (std::string(sz) == "#32770" && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(l) = h;
        return FALSE;
    }
    return TRUE;
}

HWND findDialog() {
    HWND hFound = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), dialogOfThread, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

std::string textOf(HWND h) {
    char sz[512] = {};
    GetWindowTextA(h, sz, sizeof sz);
    return sz;
}

void CALLBACK answerBox(HWND, UINT, UINT_PTR uId, DWORD) {
    HWND hDlg = findDialog();
    if (!hDlg) return;
    KillTimer(nullptr, uId);
    g_seen.bFound = true;
    g_seen.sTitle = textOf(hDlg);
    g_seen.sPrompt = textOf(GetDlgItem(hDlg, 100));
    g_seen.sPreset = textOf(GetDlgItem(hDlg, 101));
    RECT rc{};
    GetWindowRect(hDlg, &rc);
    g_seen.pos = {rc.left, rc.top};
    SetDlgItemTextA(hDlg, 101, g_typed.c_str());
    PostMessageA(hDlg, WM_COMMAND, g_bOk ? IDOK : IDCANCEL, 0);
}

TEST(Win32Dialogs, InputBoxShowsItsTextsAtItsPlaceAndReturnsTheAnswer) {
    ListHost owner(0);  // a window to place the box against
    HWND hMain = GetParent(owner.handle());
    SetWindowPos(hMain, nullptr, 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hMain, SW_SHOWNOACTIVATE);
    Win32Dialogs dlg;
    dlg.setMainWindow(hMain);

    struct Case {
        bool bOk;
        const char* szTyped;
        const char* szAnswer;
    };
    for (const Case& c : {Case{true, "match", "match"}, Case{false, "ignored", ""}}) {
        g_seen = {};
        g_typed = c.szTyped;
        g_bOk = c.bOk;
        SetTimer(nullptr, 0, 50, answerBox);
        const std::string sAnswer = dlg.inputBox("Insert the new demo name", "Vorlane Demo Rename", "clan", {});
        ASSERT_TRUE(g_seen.bFound);
        EXPECT_EQ(sAnswer, c.szAnswer);
        EXPECT_EQ(g_seen.sTitle, "Vorlane Demo Rename");
        EXPECT_EQ(g_seen.sPrompt, "Insert the new demo name");
        EXPECT_EQ(g_seen.sPreset, "clan");
        const POINT want = dlg.inputBoxPos({});
        EXPECT_EQ(g_seen.pos.x, want.x);
        EXPECT_EQ(g_seen.pos.y, want.y);
    }
    // 30 and 330 twips from the window's outer corner: 2 and 22 pixels at 96 dots per inch.
    RECT rc{};
    GetWindowRect(hMain, &rc);
    const POINT pos = dlg.inputBoxPos({});
    const double dScale = GetDeviceCaps(GetDC(nullptr), LOGPIXELSX) / 96.0;
    EXPECT_EQ(pos.x - rc.left, static_cast<LONG>(2 * dScale + 0.5));
    EXPECT_EQ(pos.y - rc.top, static_cast<LONG>(22 * dScale + 0.5));
}

TEST(Win32Dialogs, ProgressShowsTheItemTakesCancelAndGivesTheWindowBack) {
    ListHost owner(0);
    HWND hMain = GetParent(owner.handle());
    ShowWindow(hMain, SW_SHOWNOACTIVATE);
    Win32Dialogs dlg;
    dlg.setMainWindow(hMain);
    EXPECT_TRUE(dlg.progressStep("Vorlane Uncache", 0, 3, "Maps\\DM-Rankin.ut2"));
    HWND hProgress = dlg.progressWindow();
    ASSERT_NE(hProgress, nullptr);
    EXPECT_EQ(textOf(hProgress), "Vorlane Uncache");
    EXPECT_EQ(textOf(GetDlgItem(hProgress, 102)), "Maps\\DM-Rankin.ut2");
    EXPECT_FALSE(IsWindowEnabled(hMain));
    EXPECT_EQ(SendDlgItemMessageA(hProgress, 103, PBM_GETPOS, 0, 0), 0);
    EXPECT_TRUE(dlg.progressStep("Vorlane Uncache", 2, 3, "b"));
    EXPECT_EQ(SendDlgItemMessageA(hProgress, 103, PBM_GETPOS, 0, 0), 2);

    PostMessageA(hProgress, WM_COMMAND, IDCANCEL, 0);  // the Cancel button
    EXPECT_FALSE(dlg.progressStep("Vorlane Uncache", 3, 3, "c"));
    dlg.progressEnd();
    EXPECT_EQ(dlg.progressWindow(), nullptr);
    EXPECT_FALSE(IsWindow(hProgress));
    EXPECT_TRUE(IsWindowEnabled(hMain));
}

TEST(SingleInstance, ALaterStartWakesTheHolderOrGivesUpWhenNobodyAnswers) {
    test::TempDir dir;
    std::unique_ptr<FolderLock> pFirst;
    ASSERT_EQ(claimOrWake(dir.str(), pFirst), StartClaim::Go);
    ASSERT_EQ(pFirst->state(), FolderLock::State::Held);

    std::unique_ptr<FolderLock> pLater;
    EXPECT_EQ(claimOrWake(dir.str(), pLater, 300), StartClaim::NoAnswer);  // claimed, but nobody listens

    std::vector<std::vector<std::string>> wakes;  // the arguments of each wake
    {
        InstanceListener listener(pFirst->key());
        ASSERT_TRUE(listener.isListening());
        listener.onWake = [&wakes](const std::vector<std::string>& v) { wakes.push_back(v); };
        EXPECT_EQ(claimOrWake(dir.str(), pLater, 2000), StartClaim::Woken);
        ASSERT_EQ(wakes.size(), 1u);
        EXPECT_TRUE(wakes[0].empty());
        // The later start's arguments arrive as they were, in order.
        const std::vector<std::string> vArgs{"C:\\Downloads\\DM-Rankin.ut2", "", "b c"};
        EXPECT_EQ(claimOrWake(dir.str(), pLater, 2000, vArgs), StartClaim::Woken);
        ASSERT_EQ(wakes.size(), 2u);
        EXPECT_EQ(wakes[1], vArgs);

        // Data that is not a wake message within the limits is refused unread.
        HWND hListener = FindWindowExA(HWND_MESSAGE, nullptr, "Vorlane.Instance", nullptr);
        ASSERT_NE(hListener, nullptr);
        const auto send = [&](ULONG_PTR uMark, std::string sBytes, DWORD cbData) {
            COPYDATASTRUCT data{uMark, cbData, sBytes.data()};
            return SendMessageA(hListener, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        };
        const std::string sGood = window::wakeMessage({"a"});
        const ULONG_PTR kMark = kWakeData;
        EXPECT_EQ(send(kMark, sGood, static_cast<DWORD>(sGood.size())), TRUE);
        EXPECT_EQ(send(kMark + 1, sGood, static_cast<DWORD>(sGood.size())), FALSE) << "another marker";
        EXPECT_EQ(send(kMark, sGood, static_cast<DWORD>(sGood.size() - 1)), FALSE) << "short";
        EXPECT_EQ(send(kMark, "front 1\nab", 10), FALSE) << "bytes after the end";
        const DWORD cbHuge = static_cast<DWORD>(window::kMaxWakeBytes) + 64;
        EXPECT_EQ(send(kMark, std::string(cbHuge, '\0'), cbHuge), FALSE) << "beyond the limits";
        EXPECT_EQ(wakes.size(), 3u);
    }

    // Once the holder is gone, the next start takes the folder.
    pFirst.reset();
    EXPECT_EQ(claimOrWake(dir.str(), pLater, 2000), StartClaim::Go);
    EXPECT_EQ(pLater->state(), FolderLock::State::Held);
}

// The main window made from the table, with actions that only count.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : cfg(dir.str()), ctx{cfg, platform, dialogs, nullptr, nullptr} {
        platform.sProgramFolder = dir.str();
        window::WindowActions a;
        a.profileListFill = [this](IList& l, ProfileSet) {
            l.clear();
            l.add("<default>");
            ++fills;
        };
        a.profileListClick = [](const IList&, ProfileSet) {};
        a.cacheListFill = [](IList&) {};
        a.convTableGet = [] { return std::string("Convert to:\r\nu: System\\"); };
        a.demosFill = [](IList&) {};
        a.demoOptionClick = [this](int16_t i, int v) { options.push_back(i * 10 + v); };
        a.shellOpen = [this](const std::string& t, const std::string&) {
            opened.push_back(t);
            return int16_t{42};
        };
        a.filesInstall = [this](const std::vector<std::string>& v) { installed.push_back(v); };
        frm = std::make_unique<MainWindow>(ctx, dialogs, std::move(a));
        frm->load();
    }

    test::TempDir dir;
    test::FakePlatform platform;
    CCfgIO cfg;
    Win32Dialogs dialogs;
    AppContext ctx;
    std::unique_ptr<MainWindow> frm;
    int fills = 0;
    std::vector<int> options;
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> installed;
};

// The height of a control's caption in its font, wrapped to iWidth.
int wrappedHeight(HWND h, int iWidth) {
    char sz[256] = {};
    GetWindowTextA(h, sz, sizeof sz);
    HDC hdc = GetDC(h);
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
    RECT rc{0, 0, iWidth, 0};
    DrawTextA(hdc, sz, -1, &rc, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(hdc, hOld);
    ReleaseDC(h, hdc);
    return rc.bottom;
}

// Each control of the table at its place in pixels at iDpi, relative to the
// client area (a page's controls: to the page's place).
void expectTableRects(const MainWindow& frm, int iDpi) {
    const auto px = [iDpi](int t) { return window::twipsToPixels(t, iDpi); };
    RECT client{};
    GetClientRect(frm.handle(), &client);
    EXPECT_EQ(client.right, px(window::kClientWidth)) << iDpi;
    EXPECT_EQ(client.bottom, px(window::kClientHeight)) << iDpi;
    const auto st = frm.state();
    const window::Control* pPage = window::findControl("frmMain", 0);
    ASSERT_NE(pPage, nullptr);
    for (const window::Control& c : window::controls()) {
        ASSERT_NE(frm.control(c.name, c.index), nullptr) << c.key();
        const auto it = std::find_if(st.rects.begin(), st.rects.end(), [&](const auto& r) { return r.key == c.key(); });
        ASSERT_NE(it, st.rects.end()) << c.key();
        const int iLeft = c.page >= 0 ? px(pPage->rect.left) : 0;
        const int iTop = c.page >= 0 ? px(pPage->rect.top) : 0;
        EXPECT_EQ(it->rect.x, iLeft + px(c.rect.left)) << c.key() << " at " << iDpi;
        EXPECT_EQ(it->rect.width, px(c.rect.width)) << c.key() << " at " << iDpi;
        if (c.kind != window::Kind::Line) {
            EXPECT_EQ(it->rect.y, iTop + px(c.rect.top)) << c.key() << " at " << iDpi;
        }
        if (c.kind == window::Kind::CheckBox && c.has(window::kWrapCaption)) {
            // It grows downward when its face wraps the caption onto more
            // lines than it holds; the whole caption then fits.
            EXPECT_GE(it->rect.height, px(c.rect.height)) << c.key() << " at " << iDpi;
            EXPECT_LE(wrappedHeight(frm.control(c.name, c.index), it->rect.width - MulDiv(17, iDpi, 96)),
                      it->rect.height)
                << c.key() << " at " << iDpi;
        } else if (c.kind != window::Kind::Line) {
            EXPECT_EQ(it->rect.height, px(c.rect.height)) << c.key() << " at " << iDpi;
        }
    }
}

TEST_F(MainWindowTest, EveryControlOfTheTableStandsAtItsPlaceInPixels) {
    expectTableRects(*frm, static_cast<int>(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX)));
}

TEST_F(MainWindowTest, AMoveToADenserMonitorLaysTheWindowOutAgain) {
    for (const int iDpi : {144, 192, 96}) {
        RECT suggested{10, 10, 600, 700};
        SendMessageA(frm->handle(), WM_DPICHANGED, MAKEWPARAM(iDpi, iDpi), reinterpret_cast<LPARAM>(&suggested));
        expectTableRects(*frm, iDpi);
    }
}

TEST_F(MainWindowTest, StartupPressesProfilesAndTabSwitchesShowOnePage) {
    frm->optTabClick(0);
    EXPECT_EQ(frm->pressedTab(), 0);
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(IsWindowVisible(GetParent(frm->control("lstProfiles"))) || !IsWindowVisible(frm->handle()));
    EXPECT_EQ(GetWindowLongPtrA(frm->control("frmMain", 0), GWL_STYLE) & WS_VISIBLE, WS_VISIBLE);

    // A click of the Cache tab button, as the user makes it.
    SendMessageA(frm->control("optTab", 1), BM_CLICK, 0, 0);
    EXPECT_EQ(frm->pressedTab(), 1);
    for (int i = 0; i < window::kTabCount; ++i) {
        const bool bShown = (GetWindowLongPtrA(frm->control("frmMain", i), GWL_STYLE) & WS_VISIBLE) != 0;
        EXPECT_EQ(bShown, i == 1) << i;
    }
    char sz[256] = {};
    GetWindowTextA(frm->control("lblCacheFld"), sz, sizeof sz);
    EXPECT_STREQ(sz, "Convert to:\r\nu: System\\");

    // Tab stops at the pressed tab button only, from the start and after
    // each switch, by the user or the program.
    const auto stops = [this] {
        std::vector<int> v;
        for (int i = 0; i < window::kTabCount; ++i) {
            if (GetWindowLongPtrA(frm->control("optTab", i), GWL_STYLE) & WS_TABSTOP) v.push_back(i);
        }
        return v;
    };
    EXPECT_EQ(stops(), std::vector<int>{1});
    frm->optTabClick(3);
    EXPECT_EQ(stops(), std::vector<int>{3});
    frm->optTabClick(0);
    EXPECT_EQ(stops(), std::vector<int>{0});
}

TEST_F(MainWindowTest, CheckBoxesRaiseTheirClickOnEveryChangeOnly) {
    frm->setChkDemo(1, true);
    frm->setChkDemo(1, true);  // no change
    SendMessageA(frm->control("chkDemo", 3), BM_CLICK, 0, 0);
    frm->setChkDemo(1, false);
    EXPECT_TRUE(frm->chkDemo(3));
    EXPECT_EQ(options, (std::vector<int>{11, 31, 10}));
}

TEST_F(MainWindowTest, TheMailLinkOpensAMailAndTheWebAddressesDoNothing) {
    for (int i = 0; i < 4; ++i) {
        HWND h = frm->control("txtAbout", i);
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
    EXPECT_NE(opened[0].find("?subject=Vorlane"), std::string::npos);
}

// On every page: the controls are made in their stacking order, the first
// page's with the window and the others' later, and nothing reorders them.
TEST_F(MainWindowTest, TabMovesThroughTheShownPageThenTheTabsAndClose) {
    ShowWindow(frm->handle(), SW_SHOWNOACTIVATE);
    for (int iPage = 0; iPage < window::kTabCount; ++iPage) {
        frm->optTabClick(static_cast<int16_t>(iPage));
        std::vector<std::string> want;
        for (const window::Control* c : window::focusOrder()) {
            if (c->page == iPage || c->page < 0) want.push_back(c->key());
        }
        std::vector<std::string> got;
        const HWND hFirst = GetNextDlgTabItem(frm->handle(), nullptr, FALSE);
        HWND h = hFirst;
        for (size_t i = 0; h && i < want.size() + 2; ++i) {
            for (const window::Control& c : window::controls()) {
                if (frm->control(c.name, c.index) == h) got.push_back(c.key());
            }
            h = GetNextDlgTabItem(frm->handle(), h, FALSE);
            if (h == hFirst) break;
        }
        // The tab buttons are one group: Tab stops at the pressed one only.
        std::vector<std::string> wantStops;
        const std::string sPressed = "optTab_" + std::to_string(iPage);
        for (const std::string& s : want) {
            if (s.rfind("optTab_", 0) != 0 || s == sPressed) wantStops.push_back(s);
        }
        EXPECT_EQ(got, wantStops) << "page " << iPage;
    }
}

// The window's tool tip window, if it has one.
BOOL CALLBACK tipsOf(HWND h, LPARAM l) {
    auto* p = reinterpret_cast<std::pair<HWND, HWND>*>(l);
    char szClass[64] = {};
    GetClassNameA(h, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, TOOLTIPS_CLASSA) != 0 || GetWindow(h, GW_OWNER) != p->first) return TRUE;
    p->second = h;
    return FALSE;
}

// The window makes the first page's controls with itself; the other pages
// wait until something asks for one of their controls, or until the window
// has been drawn. A mark given to a box that waits counts at once, and shows
// when its page is made. The tips, too, come once the window is drawn, for
// the controls made before as for those made after.
TEST_F(MainWindowTest, PagesBehindTheFirstAreMadeWhenWantedOrOnceTheWindowIsDrawn) {
    const auto made = [this](int iPage) { return GetWindow(frm->control("frmMain", iPage), GW_CHILD) != nullptr; };
    const auto tips = [this] {
        std::pair<HWND, HWND> found{frm->handle(), nullptr};
        EnumThreadWindows(GetCurrentThreadId(), tipsOf, reinterpret_cast<LPARAM>(&found));
        return found.second;
    };
    EXPECT_EQ(tips(), nullptr);
    EXPECT_TRUE(made(0));
    for (int i = 1; i < window::kTabCount; ++i) EXPECT_FALSE(made(i)) << i;

    frm->setChkDemo(1, true);
    frm->setChkDemo(1, true);  // no change
    EXPECT_TRUE(frm->chkDemo(1));
    EXPECT_EQ(options, std::vector<int>{11});
    EXPECT_FALSE(made(2));

    EXPECT_EQ(SendMessageA(frm->control("chkDemo", 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(made(2));
    EXPECT_EQ(options, std::vector<int>{11}) << "the mark counts once";
    EXPECT_FALSE(made(1));

    frm->show();
    const ULONGLONG uEnd = GetTickCount64() + 5000;
    while (!(made(1) && made(3)) && GetTickCount64() < uEnd) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    EXPECT_TRUE(made(1));
    EXPECT_TRUE(made(3));
    // Every control's tips: its own text, and one asked for as it shows.
    LRESULT nWant = 0;
    for (const window::Control& c : window::controls()) {
        const bool bList = c.kind == window::Kind::ListSingle || c.kind == window::Kind::ListExtended;
        nWant += (bList || c.has(window::kAskedTip) ? 1 : 0) + (c.tip.empty() ? 0 : 1);
    }
    ASSERT_NE(tips(), nullptr);
    EXPECT_GT(nWant, 10);
    EXPECT_EQ(SendMessageA(tips(), TTM_GETTOOLCOUNT, 0, 0), nWant);
}

// A drop hands its files to the install once the drop's message is done;
// the shell's library that reads the drop is loaded with the first one.
TEST_F(MainWindowTest, DroppedFilesGoToTheInstall) {
    // The names, each ended by a NUL, and a NUL after the last.
    const wchar_t kFiles[] = L"C:\\dl\\DM-Foo.ut2.uz2\0C:\\dl\\Skins.utx\0";
    const std::wstring sFiles(kFiles, std::size(kFiles));
    HGLOBAL hDrop = GlobalAlloc(GHND, sizeof(DROPFILES) + sFiles.size() * sizeof(wchar_t));
    ASSERT_NE(hDrop, nullptr);
    auto* pDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    std::memcpy(pDrop + 1, sFiles.data(), sFiles.size() * sizeof(wchar_t));
    GlobalUnlock(hDrop);

    SendMessageA(frm->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    EXPECT_TRUE(installed.empty()) << "not while the drop is handled";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(installed, (std::vector<std::vector<std::string>>{{"C:\\dl\\DM-Foo.ut2.uz2", "C:\\dl\\Skins.utx"}}));
}

TEST_F(MainWindowTest, CloseRunsTheShutdownOnceAndEndsTheWindow) {
    HWND hWnd = frm->handle();
    SendMessageA(frm->control("btnGo", 2), BM_CLICK, 0, 0);
    EXPECT_TRUE(ctx.bShutDown);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "VLN.cfg"));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace vln::win32

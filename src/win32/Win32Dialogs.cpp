#include "Win32Dialogs.h"

#include <commctrl.h>

#include <vector>

#include "Dpi.h"
#include "WinText.h"
#include "WindowTable.h"

namespace vln::win32 {
namespace {

constexpr int kIdPrompt = 100;
constexpr int kIdEdit = 101;
constexpr int kIdItem = 102;
constexpr int kIdBar = 103;
constexpr WORD kClassButton = 0x0080;
constexpr WORD kClassEdit = 0x0081;
constexpr WORD kClassStatic = 0x0082;
constexpr int kInputMax = 32767;  // an edit control's own limit for typed text
constexpr DWORD kPumpMs = 50;     // the longest a progress step spends on the window's messages

// A DLGTEMPLATE with its items, built in memory. Sizes are dialog units of
// the dialog font; texts are set after creation with the 8-bit calls, so the
// template itself carries none.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy) {
        putDword(style | DS_SETFONT);
        putDword(0);
        m_iCountAt = m_words.size();
        putWord(0);  // item count, set by add()
        putShort(0);
        putShort(0);
        putShort(cx);
        putShort(cy);
        putWord(0);  // no menu
        putWord(0);  // the standard dialog class
        putWord(0);  // no title
        putWord(8);  // the dialog font: 8 points
        putText(L"MS Shell Dlg");
    }

    void add(WORD wClass, const wchar_t* szClass, int iId, DWORD style, short x, short y, short cx, short cy) {
        if (m_words.size() % 2) putWord(0);  // items start on a DWORD boundary
        putDword(style | WS_CHILD | WS_VISIBLE);
        putDword(0);
        putShort(x);
        putShort(y);
        putShort(cx);
        putShort(cy);
        putWord(static_cast<WORD>(iId));
        if (szClass) {
            putText(szClass);
        } else {
            putWord(0xFFFF);
            putWord(wClass);
        }
        putWord(0);  // no text
        putWord(0);  // no creation data
        ++m_words[m_iCountAt];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void putWord(WORD w) { m_words.push_back(w); }
    void putShort(short s) { m_words.push_back(static_cast<WORD>(s)); }
    void putDword(DWORD d) {
        putWord(LOWORD(d));
        putWord(HIWORD(d));
    }
    void putText(const wchar_t* sz) {
        for (; *sz; ++sz) putWord(static_cast<WORD>(*sz));
        putWord(0);
    }

    std::vector<WORD> m_words;  // WORD-aligned from the vector's allocation, which is DWORD-aligned too
    size_t m_iCountAt = 0;
};

const char* orAppTitle(const std::string& s) { return s.empty() ? kAppTitle : s.c_str(); }

struct InputState {
    const std::string* pPrompt;
    const std::string* pTitle;
    const std::string* pPreset;
    POINT pos;
    std::string sAnswer;
};

INT_PTR CALLBACK inputProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pState = reinterpret_cast<InputState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (uMsg) {
        case WM_INITDIALOG: {
            pState = reinterpret_cast<InputState*>(lParam);
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            SetWindowTextA(hDlg, orAppTitle(*pState->pTitle));
            SetDlgItemTextA(hDlg, kIdPrompt, pState->pPrompt->c_str());
            SetDlgItemTextA(hDlg, IDOK, "OK");
            SetDlgItemTextA(hDlg, IDCANCEL, "Cancel");
            SendDlgItemMessageA(hDlg, kIdEdit, EM_LIMITTEXT, kInputMax, 0);
            SetDlgItemTextA(hDlg, kIdEdit, pState->pPreset->c_str());
            SetWindowPos(hDlg, nullptr, pState->pos.x, pState->pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            // The box is still hidden here: it is activated when the dialog
            // loop shows it. Activating it earlier (SetForegroundWindow) makes
            // the dialog manager restore its remembered control on every
            // activation, which then is not the one set below.
            HWND hEdit = GetDlgItem(hDlg, kIdEdit);
            SendMessageA(hEdit, EM_SETSEL, 0, -1);
            SetFocus(hEdit);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    if (pState) pState->sAnswer = windowText(GetDlgItem(hDlg, kIdEdit));
                    EndDialog(hDlg, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(hDlg, IDCANCEL);
                    return TRUE;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

INT_PTR CALLBACK progressProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            SetDlgItemTextA(hDlg, IDCANCEL, "Cancel");
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {  // the button, Escape and the close box
                auto* pCancelled = reinterpret_cast<bool*>(GetWindowLongPtrA(hDlg, DWLP_USER));
                if (pCancelled) *pCancelled = true;
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

UINT msgBoxStyle(MsgButtons eButtons, MsgIcon eIcon) {
    UINT u = 0;
    switch (eButtons) {
        case MsgButtons::Ok:
            u = MB_OK;
            break;
        case MsgButtons::OkCancel:
            u = MB_OKCANCEL | MB_DEFBUTTON1;
            break;
        case MsgButtons::YesNo:
            u = MB_YESNO | MB_DEFBUTTON1;
            break;
        case MsgButtons::YesNoDefaultNo:
            u = MB_YESNO | MB_DEFBUTTON2;
            break;
    }
    switch (eIcon) {
        case MsgIcon::None:
            break;
        case MsgIcon::Information:
            u |= MB_ICONINFORMATION;
            break;
        case MsgIcon::Exclamation:
            u |= MB_ICONEXCLAMATION;
            break;
        case MsgIcon::Critical:
            u |= MB_ICONERROR;
            break;
        case MsgIcon::Question:
            u |= MB_ICONQUESTION;
            break;
    }
    return u;
}

MsgAnswer msgAnswerOf(int iResult, MsgButtons eButtons) {
    const bool bYesNo = eButtons == MsgButtons::YesNo || eButtons == MsgButtons::YesNoDefaultNo;
    switch (iResult) {
        case IDOK:
            return bYesNo ? MsgAnswer::No : MsgAnswer::Ok;
        case IDYES:
            return bYesNo ? MsgAnswer::Yes : MsgAnswer::Cancel;
        case IDNO:
            return bYesNo ? MsgAnswer::No : MsgAnswer::Cancel;
        default:
            break;
    }
    return closedAnswer(eButtons);
}

Win32Dialogs::~Win32Dialogs() { progressEnd(); }

HWND Win32Dialogs::owner() const { return (m_hMain && IsWindowVisible(m_hMain)) ? m_hMain : nullptr; }

MsgAnswer Win32Dialogs::msgBox(const std::string& sText, const std::string& sCaption, MsgButtons eButtons,
                               MsgIcon eIcon) {
    HWND hOwner = m_hProgress ? m_hProgress : owner();
    UINT uStyle = msgBoxStyle(eButtons, eIcon);
    if (!hOwner) uStyle |= MB_TASKMODAL;
    const int iResult = MessageBoxA(hOwner, sText.c_str(), orAppTitle(sCaption), uStyle);
    return msgAnswerOf(iResult, eButtons);
}

POINT Win32Dialogs::inputBoxPos(TwipOffset pos) const {
    POINT pt{0, 0};
    RECT rc;
    if (m_hMain && GetWindowRect(m_hMain, &rc)) pt = {rc.left, rc.top};
    const UINT uDpi = dpiOf(m_hMain);
    pt.x += window::twipsToPixels(pos.iX, static_cast<int>(uDpi));
    pt.y += window::twipsToPixels(pos.iY, static_cast<int>(uDpi));
    return pt;
}

std::string Win32Dialogs::inputBox(const std::string& sPrompt, const std::string& sTitle, const std::string& sPreset,
                                   TwipOffset pos) {
    DialogTemplate tpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 248, 86);
    // The edit field is the first stop of the focus order: whenever the
    // dialog manager puts the focus on its own choice (activation with no
    // remembered control), it lands in the field, with the text selected.
    tpl.add(kClassEdit, nullptr, kIdEdit, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 64, 234, 14);
    tpl.add(kClassStatic, nullptr, kIdPrompt, SS_LEFT | SS_NOPREFIX, 7, 7, 180, 48);
    tpl.add(kClassButton, nullptr, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 7, 48, 14);
    tpl.add(kClassButton, nullptr, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 193, 25, 48, 14);
    InputState state{&sPrompt, &sTitle, &sPreset, inputBoxPos(pos), {}};
    const INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tpl.get(), owner(), inputProc,
                                              reinterpret_cast<LPARAM>(&state));
    if (r != IDOK) return {};
    return state.sAnswer;
}

bool Win32Dialogs::progressStep(const std::string& sTitle, int32_t iDone, int32_t iTotal, const std::string& sItem) {
    if (!m_hProgress) {
        DialogTemplate tpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 220, 62);
        tpl.add(kClassStatic, nullptr, kIdItem, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 7, 7, 206, 10);
        tpl.add(0, PROGRESS_CLASSW, kIdBar, 0, 7, 21, 206, 10);
        tpl.add(kClassButton, nullptr, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 41, 50, 14);
        m_bCancelled = false;
        HWND hOwner = owner();
        m_hProgress = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tpl.get(), hOwner, progressProc,
                                                 reinterpret_cast<LPARAM>(&m_bCancelled));
        if (!m_hProgress) return true;  // no display; the work goes on
        // Modal to the program: the main window takes no input meanwhile.
        if (hOwner && IsWindowEnabled(hOwner)) {
            EnableWindow(hOwner, FALSE);
            m_bOwnerDisabled = true;
        }
        ShowWindow(m_hProgress, SW_SHOW);
    }
    SetWindowTextA(m_hProgress, orAppTitle(sTitle));
    SetDlgItemTextA(m_hProgress, kIdItem, sItem.c_str());
    HWND hBar = GetDlgItem(m_hProgress, kIdBar);
    const int32_t iMax = iTotal > 0 ? iTotal : 0;
    const int32_t iPos = iDone < 0 ? 0 : (iTotal > 0 && iDone > iTotal ? iTotal : iDone);
    if (iMax == 0) {
        // An unknown total: a bar that only shows that work goes on.
        SetWindowLongPtrA(hBar, GWL_STYLE, GetWindowLongPtrA(hBar, GWL_STYLE) | PBS_MARQUEE);
        SendMessageA(hBar, PBM_SETMARQUEE, TRUE, 0);
    } else {
        SendMessageA(hBar, PBM_SETRANGE32, 0, iMax);
        SendMessageA(hBar, PBM_SETPOS, static_cast<WPARAM>(iPos), 0);
    }
    // What waits now, within a short time: a timer that is due again and
    // again must not keep the work from going on.
    const DWORD dwStart = GetTickCount();
    MSG msg;
    while (m_hProgress && GetTickCount() - dwStart < kPumpMs && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop, once the work is over
            m_bCancelled = true;
            break;
        }
        if (!IsDialogMessageA(m_hProgress, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return !m_bCancelled;
}

void Win32Dialogs::progressEnd() {
    if (!m_hProgress) return;
    if (m_bOwnerDisabled && m_hMain) EnableWindow(m_hMain, TRUE);
    m_bOwnerDisabled = false;
    DestroyWindow(m_hProgress);
    m_hProgress = nullptr;
    if (m_hMain && IsWindowVisible(m_hMain)) SetForegroundWindow(m_hMain);
}

}  // namespace vln::win32

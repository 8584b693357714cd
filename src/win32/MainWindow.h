// The main window of the Windows program: native controls made from the
// shared window table, each native event turned into one call of the shared
// wiring. Startup and shutdown drive it through IMainWindow; the wiring reads
// and changes it through IWindowView. Its work lies in four files besides
// MainWindow.cpp (the window, its views and lookups): MainWindowControls.cpp
// makes the controls from the table, MainWindowLayout.cpp gives them places,
// fonts and icons for a scale, MainWindowMessages.cpp turns the messages into
// wiring calls, and MainWindowState.cpp writes the state file.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppContext.h"
#include "PagesWaiting.h"
#include "Startup.h"
#include "Win32Dialogs.h"
#include "WinText.h"
#include "Win32List.h"
#include "WindowState.h"
#include "WindowTable.h"
#include "WindowWiring.h"

namespace vln::win32 {

class MainWindow : public IMainWindow, public window::IWindowView {
public:
    // sStateFile, when not empty, names the file that receives the window's
    // state for the window tests (VLN_STATE_FILE).
    MainWindow(AppContext& ctx, Win32Dialogs& dialogs, window::WindowActions actions, std::string sStateFile = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // IMainWindow
    void load() override;
    void setVersionCaption(const std::string& sCaption) override;
    void optTabClick(int16_t iIdx) override;
    void setChkDemo(int16_t iIdx, bool bOn) override;
    bool chkDemo(int16_t iIdx) const override;
    void show() override;
    void unload() override;

    // IWindowView
    IList& list(std::string_view sName) override;
    void setText(std::string_view sName, int iIndex, const std::string& sText) override;
    bool checked(std::string_view sName, int iIndex) const override;
    void setChecked(std::string_view sName, int iIndex, bool bOn) override;
    void setFocus(std::string_view sName, int iIndex) override;
    void showPage(int16_t iPage) override;
    int16_t pressedTab() const override;
    void pressTab(int16_t iTab) override;

    HWND handle() const { return m_hWnd; }
    // The native control made for a table entry; nullptr when there is none.
    HWND control(std::string_view sName, int iIndex = -1) const;

    // Brings the window to the front (restored if minimised), and above it a
    // box that waits for an answer; asked for by a second start.
    void bringToFront();

    // Installs the files once the message being handled now is done (a drop,
    // or a later start's hand-over, is never kept waiting for the install's
    // questions).
    void filesInstallLater(const std::vector<std::string>& vFiles);

    // The window as the state file reports it.
    window::WindowState state() const;

    // The message loop's share: keyboard navigation (Tab, access keys, Esc).
    bool preTranslate(MSG& msg);

private:
    struct Native {
        const window::Control* pCtl = nullptr;
        HWND hWnd = nullptr;
        HFONT hFont = nullptr;
        HIMAGELIST hImages = nullptr;  // a button's icon, to draw it faded
        std::unique_ptr<Win32List> pList;
        int32_t iHoverRow = -1;  // the list's row under the pointer
        bool bSmaller = false;   // the face is not the classic one: kSmallerFont applies
        int iLessPx = 0;         // pixels less than the scaled size, so that the text fits
    };

    // --- MainWindowMessages.cpp: the messages, each turned into a wiring call
    static LRESULT CALLBACK wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK pageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlSubclass(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                            DWORD_PTR dwRef);
    LRESULT handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Messages that the controls send to their parent (the window or a page);
    // true when handled, with the answer in lr. Each concern has its own
    // function below.
    bool handleFromControl(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lr);
    // Esc (IDCANCEL) and Enter (IDOK) from the dialog navigation.
    void onDialogKey(WORD wId);
    // A control's notification (a click, a list's change of selection).
    void onCommand(Native& n, WORD wCode);
    // The text and background colours of a control about to be drawn.
    bool controlColours(UINT uMsg, HDC hdc, HWND hCtl, LRESULT& lr);
    // A row of an owner-drawn list.
    bool ownerDraw(const DRAWITEMSTRUCT* pDis, LRESULT& lr);
    // A button with an icon at its custom-draw stages.
    bool customDraw(const NMCUSTOMDRAW& cd, LRESULT& lr);
    // Draws a button with an icon (and a caption under it, if it has one)
    // at the custom-draw stage; the answer to give.
    LRESULT drawIconButton(Native& n, const NMCUSTOMDRAW& cd);
    // The tip that a tool asks for as it is about to show.
    void tipText(NMTTDISPINFOA& info);
    // A list's context menu at the screen point (x, y); (-1, -1) from the keyboard.
    void contextMenu(Native& n, int x, int y);

    // --- MainWindowControls.cpp: the controls made from the table
    // Makes the window's own controls and pages, and the controls of the
    // first page, each window's children in their
    // stacking order. The other pages' controls are made when first wanted
    // (makePage), at the latest just after the window is first drawn.
    void createControls();
    // Makes the controls of page iPage, if they are not made yet, with their
    // places, fonts and icons at the window's scale, and the check marks
    // set while they were awaited.
    void makePage(int iPage);
    // Makes every page's controls that are not made yet.
    void makePages();
    // The controls of page iPage and its titled border on hPage, in their
    // stacking order, not yet laid out.
    void createPageControls(int iPage, HWND hPage);
    // The table's entry for the control, when it lies on a page whose
    // controls are not made yet; nullptr otherwise.
    const window::Control* awaited(std::string_view sName, int iIndex) const;
    // The children of the window ([0]) and of each page ([1 + page]) in the
    // order they stack in, which is the order of Tab: table entries, and for
    // a page its titled border.
    static std::vector<std::vector<size_t>> stackingOrder();
    // The page of the table's entry i.
    HWND createPage(size_t i);
    // The titled border on hPage, the page of the table's entry iPage.
    HWND createFrame(size_t iPage, HWND hPage);
    // The control of the table's entry i on hParent, with its list adapter,
    // its own message handling and its tips.
    void createControl(size_t i, HWND hParent);
    // The tool tip window, with the tips of every control made so far; the
    // controls made later add theirs as they are made. Nothing shows a tip
    // before the window is drawn, so it is made just after.
    void makeTips();
    // The tips of a control that is made, once the tool tip window is.
    void addTips(const Native& n);
    // A tool tip for control hCtl: szText, or LPSTR_TEXTCALLBACKA for a tip
    // asked of the window each time it shows.
    void addTip(HWND hCtl, const char* szText);

    // --- MainWindowLayout.cpp: places, fonts and icons at a scale
    void layout(UINT uDpi);
    // One control's place, font, icon and measures at uDpi; a page's titled
    // border with its page.
    void layoutControl(Native& n, UINT uDpi);
    void applyVisuals(Native& n, UINT uDpi);
    // A button's icon at the window's scale, loaded when first drawn and
    // shared with the buttons that show the same one; nullptr for a button
    // without one.
    HICON iconOf(const Native& n);
    // The icon in an image list of one, which draws it faded for a button
    // that is turned off; made when first wanted (an image list costs more
    // to make than the icon).
    HIMAGELIST fadedOf(Native& n);
    // The size of a button's icon in pixels at the window's scale.
    int iconPx(const Native& n) const;
    // The height the caption of a check box takes when wrapped to its width.
    int wrappedCaptionHeight(const Native& n, int iWidth, UINT uDpi) const;
    // The font for a control, made once for all the controls that ask for
    // the same one at the same scale; the window owns it.
    HFONT fontFor(const window::Font& font, UINT uDpi, bool bSmaller = false, int iLessPx = 0) const;
    // A new font, owned by the caller.
    HFONT makeFont(const window::Font& font, UINT uDpi, bool bSmaller, int iLessPx) const;
    // The family the system draws for a font that fontFor() made.
    const std::string& drawnFace(HFONT hFont) const;
    // Deletes the fonts made for other scales than uDpi.
    void fontsKeepOnly(UINT uDpi);
    // A one-line label's or display box's room for its text; false for other controls.
    bool oneLineRoom(const Native& n, int& iRoom) const;
    // Sets a one-line text as large as its scaled size allows within its control.
    void fitFont(Native& n);

    // --- MainWindowState.cpp: the state file
    void writeState();
    // The captions that do not fit their controls, as the state file names
    // them; measured again after the layout or a caption changed.
    std::vector<std::string> misfits() const;

    // --- MainWindow.cpp: the window itself and its controls by name
    // Where the window's corner stands when a window of this size is centred
    // on the work area of its monitor; false, with pt left as it was, when
    // the monitor is unknown.
    bool centredPlace(SIZE size, POINT& pt) const;
    void centreOnScreen();
    // A control by name and index; makes the controls of its page when they
    // are not made yet, so that every caller finds the native control.
    Native* find(std::string_view sName, int iIndex);
    const Native* find(std::string_view sName, int iIndex) const;
    Native* byHandle(HWND h);
    Native& need(std::string_view sName, int iIndex);
    const Native& need(std::string_view sName, int iIndex) const;

    AppContext& m_ctx;
    Win32Dialogs& m_dialogs;
    window::Wiring m_wiring;
    std::string m_sStateFile;
    std::string m_sLastState;
    mutable std::optional<std::vector<std::string>> m_misfits;
    HWND m_hWnd = nullptr;
    HWND m_hTips = nullptr;
    HWND m_hFocusSaved = nullptr;
    HWND m_hFocusPending = nullptr;  // the control that takes the focus when the window is shown
    UINT m_uDpi = 96;
    SIZE m_clientSize{0, 0};         // the client area's fixed size at m_uDpi
    std::vector<Native> m_natives;   // in table order
    std::vector<HWND> m_pageFrames;  // the titled border of each page
    // Which pages' controls are made (or being made), and the marks of the
    // boxes of the others.
    window::PagesWaiting m_waiting;
    HFONT m_hFrameFont = nullptr;
    // What fontFor() made: each font by what was asked for, and the face the
    // system draws for it once asked.
    struct FontAsked {
        std::string face;
        double points = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        UINT dpi = 0;
        bool smaller = false;
        int lessPx = 0;
        auto operator<=>(const FontAsked&) const = default;
    };
    mutable std::map<FontAsked, HFONT> m_fonts;
    mutable std::map<HFONT, std::string> m_drawnFaces;
    // The buttons' icons by resource and size in pixels, shared by the
    // buttons that show the same one.
    std::map<std::pair<int, int>, HICON> m_icons;
    mutable MeasureDc m_measure;  // where the layout measures texts
    std::string m_sTipText;       // the tip text a tool tip last asked for
    int m_iRaised = 0;
    bool m_bClosing = false;
    // Files given to install, waiting for kInstallMessage.
    std::vector<std::string> m_vInstallLater;
};

}  // namespace vln::win32

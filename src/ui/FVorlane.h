// The main window: banner, tab buttons, the four stacked pages, the Close
// button and the version labels, made from the shared control table. Its
// events go to the shared wiring, which sees the window through IWindowView.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QButtonGroup>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "AboutPage.h"
#include "CachePage.h"
#include "ControlBuilder.h"
#include "DemoPage.h"
#include "PagesWaiting.h"
#include "ProfilesPage.h"
#include "WindowActions.h"

namespace vln::ui {

class FVorlane : public QWidget, private window::IWindowView {
public:
    explicit FVorlane(WindowActions actions, QWidget* pParent = nullptr);

    using QWidget::setFocus;

    // Brings page iIdx (0 Profiles, 1 Cache, 2 Demo, 3 About) to the front,
    // refreshes it from the disk and gives the focus to its main control. A
    // step that fails is skipped; the later steps still run.
    void swapTabs(int16_t iIdx);
    // The Click of tab button iIdx: presses it and switches to its page.
    void optTabClick(int16_t iIdx);
    // The index of the page in front.
    int16_t currentTab() const;

    void setVersionCaption(const QString& sCaption);

    // Puts the window in the centre of the screen it is on.
    void centreOnScreen();

    // Installs the files once the event being handled now is done (a drop,
    // or a later start's hand-over, is never kept waiting for the install's
    // questions).
    void filesInstallLater(const std::vector<std::string>& vFiles);

    // The window's Unload event; runs however the window is closed. By
    // default the wiring's unload.
    std::function<void()> onUnload;
    // Raised after every tab switch.
    std::function<void()> onTabSwapped;

    WindowActions& actions() { return m_wiring.actions(); }
    window::Wiring& wiring() { return m_wiring; }

    // Ticks or clears demo option box iIdx; a change raises its Click.
    void setChkDemo(int16_t iIdx, bool bOn);
    bool chkDemo(int16_t iIdx) const;

    // The pages. The window makes the Profiles page with itself and each
    // other page when it is first wanted, at the latest once the window has
    // been drawn: it shows sooner so.
    ProfilesPage* profilesPage() { return page<ProfilesPage>(0); }
    CachePage* cachePage() { return page<CachePage>(1); }
    DemoPage* demoPage() { return page<DemoPage>(2); }
    AboutPage* aboutPage() { return page<AboutPage>(3); }
    // Makes every page that is not made yet.
    void makePages();
    // Raised once, after the window was first drawn and every page is made.
    std::function<void()> onPagesMade;

    std::array<QFrame*, 1> shpBack{};
    std::array<QLabel*, 4> lblTxt{};
    std::array<QPushButton*, 4> optTab{};
    QButtonGroup* tabGroup;
    QStackedWidget* pages = nullptr;
    // 2 Close; elements 0 (Play) and 1 (UnrealEd) stand on the Profiles page
    // (ProfilesPage::btnGo).
    std::array<QPushButton*, 3> btnGo{};
    QLabel* lblWIP;
    QLabel* lblVer;

protected:
    void closeEvent(QCloseEvent* e) override;
    // The first drawing asks for the other pages.
    void paintEvent(QPaintEvent* e) override;
    // Files dropped anywhere on the window are installed.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    template <class T>
    T* page(int iPage) {
        makePage(iPage);
        return static_cast<T*>(m_pages[static_cast<size_t>(iPage)]);
    }
    // The page of that frame in the stack: a stand-in until it is made.
    void addPage(const window::Control& frame);
    // Makes page iPage with its controls when it is not made yet.
    void makePage(int iPage);
    void setFocusOrder();
    // The control; makes its page when that is not made yet.
    QWidget* control(std::string_view sName, int iIndex) const;

    // IWindowView
    IList& list(std::string_view sName) override;
    void setText(std::string_view sName, int iIndex, const std::string& sText) override;
    bool checked(std::string_view sName, int iIndex) const override;
    void setChecked(std::string_view sName, int iIndex, bool bOn) override;
    void setFocus(std::string_view sName, int iIndex) override;
    void showPage(int16_t iPage) override;
    int16_t pressedTab() const override;
    void pressTab(int16_t iTab) override;

    window::Wiring m_wiring;
    ControlBuilder m_builder;
    QHash<QString, QtList*> m_lists;
    std::array<const window::Control*, window::kTabCount> m_pageFrames{};
    std::array<Page*, window::kTabCount> m_pages{};
    // The marks of the boxes on pages not made yet.
    window::PagesWaiting m_waiting;
    bool m_bDrawn = false;
};

}  // namespace vln::ui

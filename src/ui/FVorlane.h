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

    std::array<QFrame*, 1> shpBack{};
    std::array<QLabel*, 4> lblTxt{};
    std::array<QPushButton*, 4> optTab{};
    QButtonGroup* tabGroup;
    QStackedWidget* pages = nullptr;
    ProfilesPage* profilesPage = nullptr;
    CachePage* cachePage = nullptr;
    DemoPage* demoPage = nullptr;
    AboutPage* aboutPage = nullptr;
    // 2 Close; elements 0 (Play) and 1 (UnrealEd) stand on the Profiles page
    // (ProfilesPage::btnGo).
    std::array<QPushButton*, 3> btnGo{};
    QLabel* lblWIP;
    QLabel* lblVer;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Files dropped anywhere on the window are installed.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void makePage(const window::Control& frame);
    void setFocusOrder();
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
};

}  // namespace vln::ui

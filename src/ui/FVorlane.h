// The main window: banner, tab buttons, the four stacked pages, the Close
// button and the version labels.
#pragma once

#include <array>
#include <functional>

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "AboutPage.h"
#include "CachePage.h"
#include "DemoPage.h"
#include "ProfilesPage.h"
#include "WindowActions.h"

namespace vln::ui {

class FVorlane : public QWidget {
public:
    explicit FVorlane(WindowActions actions, QWidget* pParent = nullptr);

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

    // The window's Unload event; runs however the window is closed.
    std::function<void()> onUnload;
    // Raised after every tab switch.
    std::function<void()> onTabSwapped;

    WindowActions& actions() { return m_actions; }

    std::array<QFrame*, 1> shpBack{};
    std::array<QLabel*, 4> lblTxt{};
    std::array<QPushButton*, 4> optTab{};
    QButtonGroup* tabGroup;
    QStackedWidget* pages;
    ProfilesPage* profilesPage;
    CachePage* cachePage;
    DemoPage* demoPage;
    AboutPage* aboutPage;
    // 2 Close; elements 0 (Play) and 1 (UnrealEd) stand on the Profiles page
    // (ProfilesPage::btnGo).
    std::array<QPushButton*, 3> btnGo{};
    QLabel* lblWIP;
    QLabel* lblVer;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildBanner();
    void buildBottom();
    void setFocusOrder();

    WindowActions m_actions;
};

}  // namespace vln::ui

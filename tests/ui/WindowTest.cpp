#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>

#include "FVorlane.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

using test::ActionRecorder;

struct WindowFixture : ::testing::Test {
    ActionRecorder rec;
    std::unique_ptr<FVorlane> frm;

    void SetUp() override { frm = std::make_unique<FVorlane>(rec.actions()); }
    std::string focusName() const {
        const QWidget* p = frm->focusWidget();
        return p ? p->objectName().toStdString() : std::string();
    }
    // Every page made, as after the first drawing.
    QWidget* child(const char* szName) const {
        frm->makePages();
        return frm->findChild<QWidget*>(QString::fromLatin1(szName));
    }
};

TEST_F(WindowFixture, LayoutAndNames) {
    EXPECT_EQ(frm->windowTitle(), "Vorlane");
    EXPECT_EQ(frm->size(), QSize(385, 427));
    EXPECT_EQ(frm->minimumSize(), frm->maximumSize());
    EXPECT_FALSE(frm->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(frm->windowIcon().isNull());
    // A few controls by name, with their places in pixels (twips / 15).
    struct Case {
        const char* szName;
        QRect geometry;
    } cases[] = {
        {"optTab_0", QRect(8, 72, 89, 17)},       {"optTab_3", QRect(288, 72, 89, 17)},
        {"btnGo_2", QRect(8, 395, 81, 25)},       {"lstProfiles", QRect(16, 24, 169, 82)},
        {"btnConfig_3", QRect(160, 248, 25, 25)}, {"lstCache", QRect(16, 16, 169, 251)},
        {"chkDemo_3", QRect(224, 128, 153, 17)},  {"txtAbout_3", QRect(32, 248, 129, 19)},
        {"frmMain", QRect(-8, 96, 441, 289)},
    };
    for (const auto& c : cases) {
        QWidget* p = child(c.szName);
        ASSERT_NE(p, nullptr) << c.szName;
        EXPECT_EQ(p->geometry(), c.geometry) << c.szName;
    }
    EXPECT_EQ(frm->lblVer->text(), "vX.X Build X");
    EXPECT_EQ(frm->cachePage()->lblCacheFld->text(), "...");
    EXPECT_EQ(frm->demoPage()->txtDemoDate->text(), "date time");
    EXPECT_EQ(frm->cachePage()->lstCache->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (auto* pBtn : frm->profilesPage()->btnProfile) EXPECT_FALSE(pBtn->icon().isNull()) << "no blank button";
}

// Each control array holds element i, named "<array>_<i>", at index i; the
// indexes the layout does not use are empty.
template <class T, size_t N>
std::vector<QWidget*> elements(const std::array<T*, N>& a) {
    return {a.begin(), a.end()};
}

// The window makes the Profiles page with itself; the other pages wait until
// something asks for one of their controls, or until the window has been
// drawn. A mark given to a box that waits counts at once, and shows when its
// page is made.
TEST_F(WindowFixture, PagesBehindTheFirstAreMadeWhenWantedOrOnceTheWindowIsDrawn) {
    const auto made = [this](const char* szName) {
        return frm->findChild<QWidget*>(QString::fromLatin1(szName)) != nullptr;
    };
    EXPECT_TRUE(made("lstProfiles"));
    for (const char* szName : {"lstCache", "chkDemo_1", "txtAbout_0"}) EXPECT_FALSE(made(szName)) << szName;

    frm->setChkDemo(1, true);
    frm->setChkDemo(1, true);  // no change
    EXPECT_TRUE(frm->chkDemo(1));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"demoOptionClick 1 1"});
    EXPECT_FALSE(made("chkDemo_1"));

    EXPECT_TRUE(frm->demoPage()->chkDemo[1]->isChecked());
    EXPECT_EQ(rec.calls, std::vector<std::string>{"demoOptionClick 1 1"}) << "the mark counts once";
    EXPECT_FALSE(made("lstCache"));

    int iRaised = 0;
    frm->onPagesMade = [&iRaised] { ++iRaised; };
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return iRaised > 0; }, 5000));
    EXPECT_TRUE(made("lstCache"));
    EXPECT_TRUE(made("txtAbout_0"));
    frm->update();
    QTest::qWait(50);
    EXPECT_EQ(iRaised, 1);
}

TEST_F(WindowFixture, ControlArraysUseTheLayoutsIndexes) {
    const ProfilesPage& p = *frm->profilesPage();
    const DemoPage& d = *frm->demoPage();
    const AboutPage& a = *frm->aboutPage();
    struct Case {
        const char* szName;
        std::vector<QWidget*> elements;
        std::vector<size_t> used;
    } cases[] = {
        {"shpBack", elements(frm->shpBack), {0}},
        {"lblTxt", elements(frm->lblTxt), {0, 1, 2, 3}},
        {"optTab", elements(frm->optTab), {0, 1, 2, 3}},
        {"btnGo", elements(frm->btnGo), {2}},
        {"btnGo", elements(p.btnGo), {0, 1}},
        {"lblProfiles", elements(p.lblProfiles), {0, 1}},
        {"btnProfile", elements(p.btnProfile), {0, 1, 2, 3}},
        {"btnConfig", elements(p.btnConfig), {0, 1, 2, 3}},
        {"btnCache", elements(frm->cachePage()->btnCache), {0}},
        {"btnGoDemo", elements(d.btnGoDemo), {0}},
        {"btnDemos", elements(d.btnDemos), {1, 3}},
        {"chkDemo", elements(d.chkDemo), {0, 1, 2, 3}},
        {"lblAbout", elements(a.lblAbout), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14}},
        {"txtAbout", elements(a.txtAbout), {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<size_t> used;
        for (size_t i = 0; i < c.elements.size(); ++i) {
            if (!c.elements[i]) continue;
            used.push_back(i);
            EXPECT_EQ(c.elements[i]->objectName().toStdString(), c.szName + ("_" + std::to_string(i)));
        }
        EXPECT_EQ(used, c.used) << c.szName;
    }
}

// A tab button brings its own page to the front and stays pressed alone.
// What the switch refreshes and where the focus goes is the wiring's
// (ControlWiringTest has each button's calls).
TEST_F(WindowFixture, ATabButtonShowsItsPageAndStaysPressed) {
    struct Case {
        int16_t iTab;
        QWidget* (*page)(FVorlane&);
    } cases[] = {
        {0, [](FVorlane& f) -> QWidget* { return f.profilesPage(); }},
        {1, [](FVorlane& f) -> QWidget* { return f.cachePage(); }},
        {2, [](FVorlane& f) -> QWidget* { return f.demoPage(); }},
        {3, [](FVorlane& f) -> QWidget* { return f.aboutPage(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iTab);
        QTest::mouseClick(frm->optTab[static_cast<size_t>(c.iTab)], Qt::LeftButton);
        EXPECT_EQ(frm->pages->currentWidget(), c.page(*frm));
        for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(frm->optTab[static_cast<size_t>(i)]->isChecked(), i == c.iTab) << i;
        EXPECT_EQ(frm->tabGroup->checkedId(), c.iTab);
        EXPECT_EQ(frm->currentTab(), c.iTab);
    }
    // The conversion table shows in the Cache page's caption.
    EXPECT_EQ(frm->cachePage()->lblCacheFld->text(), "Ext  Folder");
}

TEST_F(WindowFixture, CoveredPagesKeepTheirState) {
    frm->optTabClick(2);
    frm->demoPage()->chkDemo[1]->setChecked(true);
    frm->demoPage()->demos.select(1);
    frm->optTabClick(3);
    frm->optTabClick(2);
    EXPECT_TRUE(frm->demoPage()->chkDemo[1]->isChecked());
    // The list is refilled; the option box is not touched by the refresh.
    EXPECT_EQ(frm->demoPage()->lstDemos->count(), 2);
}

TEST_F(WindowFixture, ClosingTheWindowRunsTheUnloadEvent) {
    int iUnloads = 0;
    frm->onUnload = [&] { ++iUnloads; };
    frm->show();
    EXPECT_TRUE(frm->close());
    EXPECT_EQ(iUnloads, 1);
}

}  // namespace
}  // namespace vln::ui

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>

#include "AboutContent.h"
#include "FVorlane.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

using test::ActionRecorder;
using Calls = std::vector<std::string>;

struct WindowFixture : ::testing::Test {
    ActionRecorder rec;
    std::unique_ptr<FVorlane> frm;

    void SetUp() override { frm = std::make_unique<FVorlane>(rec.actions()); }
    std::string focusName() const {
        const QWidget* p = frm->focusWidget();
        return p ? p->objectName().toStdString() : std::string();
    }
    QWidget* child(const char* szName) const { return frm->findChild<QWidget*>(QString::fromLatin1(szName)); }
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
    EXPECT_EQ(frm->cachePage->lblCacheFld->text(), "...");
    EXPECT_EQ(frm->demoPage->txtDemoDate->text(), "date time");
    EXPECT_EQ(frm->cachePage->lstCache->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (auto* pBtn : frm->profilesPage->btnProfile) EXPECT_FALSE(pBtn->icon().isNull()) << "no blank button";
}

// Each control array holds element i, named "<array>_<i>", at index i; the
// indexes the layout does not use are empty.
template <class T, size_t N>
std::vector<QWidget*> elements(const std::array<T*, N>& a) {
    return {a.begin(), a.end()};
}

TEST_F(WindowFixture, ControlArraysUseTheLayoutsIndexes) {
    const ProfilesPage& p = *frm->profilesPage;
    const DemoPage& d = *frm->demoPage;
    const AboutPage& a = *frm->aboutPage;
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
        {"btnCache", elements(frm->cachePage->btnCache), {0}},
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

TEST_F(WindowFixture, SwapTabsShowsRefreshesAndFocuses) {
    struct Case {
        int16_t iTab;
        QWidget* (*page)(FVorlane&);
        Calls calls;
        const char* szFocus;
    } cases[] = {
        {0,
         [](FVorlane& f) -> QWidget* { return f.profilesPage; },
         {"profileListFill User", "profileListFill Config"},
         "lstProfiles"},
        {1, [](FVorlane& f) -> QWidget* { return f.cachePage; }, {"cacheListFill", "convTableGet"}, "lstCache"},
        {2, [](FVorlane& f) -> QWidget* { return f.demoPage; }, {"demosFill"}, "lstDemos"},
        {3, [](FVorlane& f) -> QWidget* { return f.aboutPage; }, {}, "txtAbout_0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iTab);
        rec.calls.clear();
        QTest::mouseClick(frm->optTab[static_cast<size_t>(c.iTab)], Qt::LeftButton);
        EXPECT_EQ(frm->pages->currentWidget(), c.page(*frm));
        EXPECT_TRUE(frm->optTab[static_cast<size_t>(c.iTab)]->isChecked());
        EXPECT_EQ(frm->tabGroup->checkedId(), c.iTab);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_EQ(focusName(), c.szFocus);
    }
    EXPECT_EQ(frm->cachePage->lblCacheFld->text(), "Ext  Folder");
}

TEST_F(WindowFixture, AFailingRefreshStepDoesNotStopTheLaterOnes) {
    struct Case {
        int16_t iTab;
        const char* szFailing;
        Calls calls;
        const char* szFocus;
    } cases[] = {
        {0, "profileListFill", {"profileListFill User", "profileListFill Config"}, "lstProfiles"},
        {1, "cacheListFill", {"cacheListFill", "convTableGet"}, "lstCache"},
        {1, "convTableGet", {"cacheListFill", "convTableGet"}, "lstCache"},
        {2, "demosFill", {"demosFill"}, "lstDemos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szFailing);
        frm->optTabClick(3);
        rec.calls.clear();
        rec.failing = {c.szFailing};
        frm->optTabClick(c.iTab);
        EXPECT_EQ(frm->currentTab(), c.iTab);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_EQ(focusName(), c.szFocus);
        rec.failing.clear();
    }
    // A conversion table that cannot be built leaves the caption as it was.
    EXPECT_EQ(frm->cachePage->lblCacheFld->text(), "Ext  Folder");
}

TEST_F(WindowFixture, CoveredPagesKeepTheirState) {
    frm->optTabClick(2);
    frm->demoPage->chkDemo[1]->setChecked(true);
    frm->demoPage->demos.select(1);
    frm->optTabClick(3);
    frm->optTabClick(2);
    EXPECT_TRUE(frm->demoPage->chkDemo[1]->isChecked());
    // The list is refilled; the option box is not touched by the refresh.
    EXPECT_EQ(frm->demoPage->lstDemos->count(), 2);
}

TEST_F(WindowFixture, ControlsCallTheirHandlers) {
    frm->optTabClick(0);
    frm->optTabClick(2);
    rec.calls.clear();
    struct Case {
        const char* szWhat;
        std::function<void(FVorlane&)> act;
        Calls calls;
    } cases[] = {
        {"copy user profile",
         [](FVorlane& f) { f.profilesPage->btnProfile[0]->click(); },
         {"profileCommand User Copy"}},
        {"rename configuration",
         [](FVorlane& f) { f.profilesPage->btnConfig[3]->click(); },
         {"profileCommand Config Rename"}},
        {"play", [](FVorlane& f) { f.profilesPage->btnGo[0]->click(); }, {"gameLaunch Game"}},
        {"editor", [](FVorlane& f) { f.profilesPage->btnGo[1]->click(); }, {"gameLaunch Editor"}},
        {"close", [](FVorlane& f) { f.btnGo[2]->click(); }, {"appExit"}},
        {"select a configuration",
         [](FVorlane& f) { f.profilesPage->config.select(0); },
         {"profileListClick Config 0"}},
        {"select a demo", [](FVorlane& f) { f.demoPage->demos.select(1); }, {"demoListClick CTF-Face3"}},
        {"tick an option", [](FVorlane& f) { f.demoPage->chkDemo[2]->click(); }, {"demoOptionClick 2 1"}},
        {"play demo", [](FVorlane& f) { f.demoPage->btnGoDemo[0]->click(); }, {"demoPlayClick 0010"}},
        {"delete demo", [](FVorlane& f) { f.demoPage->btnDemos[1]->click(); }, {"demoCommand Delete"}},
        {"rename demo", [](FVorlane& f) { f.demoPage->btnDemos[3]->click(); }, {"demoCommand Rename"}},
        {"extract, keep", [](FVorlane& f) { f.cachePage->btnCache[0]->click(); }, {"cacheExtract keep"}},
        {"extract, delete",
         [](FVorlane& f) {
             f.cachePage->chkCache->setChecked(true);
             f.cachePage->btnCache[0]->click();
         },
         {"cacheExtract delete"}},
        {"web address", [](FVorlane& f) { f.aboutPage->txtAboutClick(0); }, {}},
        {"mail address",
         [](FVorlane& f) { f.aboutPage->txtAboutClick(3); },
         {std::string("shellOpen mailto:") + about::kMail + "?subject=Vorlane []"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        c.act(*frm);
        EXPECT_EQ(rec.calls, c.calls);
        rec.calls.clear();
    }
    EXPECT_EQ(frm->demoPage->txtDemoDate->text().toStdString(), rec.sDemoDate);
}

TEST_F(WindowFixture, MouseOnContactsAndCommandButtons) {
    frm->show();
    frm->optTabClick(3);
    rec.calls.clear();
    for (int i = 0; i < 3; ++i) QTest::mouseClick(frm->aboutPage->txtAbout[static_cast<size_t>(i)], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec.calls.empty());
    QTest::mouseClick(frm->aboutPage->txtAbout[3], Qt::LeftButton);
    QTRY_COMPARE(rec.calls.size(), size_t{1});

    // A mouse click on a command button runs its command, then leaves the
    // focus on the list above it.
    frm->optTabClick(0);
    rec.calls.clear();
    frm->profilesPage->btnConfig[1]->setFocus();
    QTest::mouseClick(frm->profilesPage->btnConfig[1], Qt::LeftButton);
    EXPECT_EQ(rec.calls, Calls{"profileCommand Config Delete"});
    QTRY_COMPARE(frm->focusWidget(), frm->profilesPage->lstConfig);
    frm->optTabClick(2);
    rec.calls.clear();
    frm->demoPage->btnDemos[3]->setFocus();
    QTest::mouseClick(frm->demoPage->btnDemos[3], Qt::LeftButton);
    EXPECT_EQ(rec.calls, Calls{"demoCommand Rename"});
    QTRY_COMPARE(frm->focusWidget(), frm->demoPage->lstDemos);
}

TEST_F(WindowFixture, EscapePressesClose) {
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    frm->activateWindow();
    rec.calls.clear();
    QTest::keyClick(frm->focusWidget() ? frm->focusWidget() : frm.get(), Qt::Key_Escape);
    QTRY_COMPARE(rec.calls, Calls{"appExit"});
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

// Each native control of the Qt window and the wiring call that acting on it
// makes, as one table: a control, what the user does to it, the window
// actions that must follow and where the focus must go. What each call does
// is the wiring's, and its own tests (tests/window) check it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

#include "AboutContent.h"
#include "FVorlane.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

using Calls = std::vector<std::string>;

// The ways to open a list's context menu: a right click, the Menu key (which
// the system delivers as a context menu event from the keyboard), Shift+F10.
enum class Opener { RightClick, MenuKey, ShiftF10 };

void openMenu(QListWidget* pList, Opener e) {
    switch (e) {
        case Opener::RightClick:
            emit pList->customContextMenuRequested(QPoint(4, 4));
            break;
        case Opener::MenuKey: {
            QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(1, 1), pList->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(pList, &ev);
            break;
        }
        case Opener::ShiftF10: {
            QKeyEvent ev(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
            QApplication::sendEvent(pList, &ev);
            break;
        }
    }
}

struct MenuSeen {
    QStringList items;
    std::vector<bool> enabled;
};

// Opens lstPacks' context menu as eOpener does, notes what it shows and
// triggers item iPick (or none for -1).
MenuSeen openPackageMenu(FVorlane& frm, Opener eOpener, int iPick) {
    MenuSeen seen;
    bool bSeen = false;
    QTimer::singleShot(0, &frm, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu) return;
        bSeen = true;
        const auto actions = pMenu->actions();
        for (const QAction* p : actions) {
            seen.items << p->text();
            seen.enabled.push_back(p->isEnabled());
        }
        if (iPick >= 0) actions[iPick]->trigger();
        pMenu->close();
    });
    openMenu(frm.demoPage()->lstPacks, eOpener);
    EXPECT_TRUE(bSeen) << "no menu opened";
    return seen;
}

// Two package lines, the second in the download cache unless told
// otherwise, iChosen chosen.
void fillPackages(FVorlane& frm, int iChosen, bool bCached = true) {
    frm.demoPage()->packs.add("Absent.utx (3 Kb)");
    frm.demoPage()->packs.add("Pack.utx (12 Kb)");
    frm.demoPage()->packs.add("Other (mismatch)");
    if (bCached)
        frm.demoPage()->packs.markSet(
            1, "In the download cache as Pack.utx. Right-click to extract a copy; the cache keeps its file and entry.");
    frm.demoPage()->packs.markSet(2, "Installed: another version of this package", MarkStyle::Warning);
    frm.demoPage()->packs.select(iChosen);
}

// Whether cond holds within a while, the events running meanwhile.
bool within(const std::function<bool()>& cond, int iMs = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < iMs) QTest::qWait(10);
    return cond();
}

// The window shown and active, its actions recorded; lstPacks' extraction
// records the chosen row, unless the window is made without it.
struct ShownWindow {
    test::ActionRecorder rec;
    std::unique_ptr<FVorlane> frm;

    explicit ShownWindow(bool bExtracts = true) {
        WindowActions actions = rec.actions();
        if (bExtracts) {
            actions.packsExtract = [this](IList& l, bool bAll) {
                rec.record("packsExtract " + std::to_string(l.currentIndex()) + (bAll ? " all" : " one"));
            };
            // The third line stands for a package installed in another
            // version whose needed version the cache holds.
            actions.packsVersionOffered = [](const IList& l) { return l.currentIndex() == 2; };
            actions.packsVersionUse = [this](IList& l) {
                rec.record("packsVersionUse " + std::to_string(l.currentIndex()));
            };
        }
        frm = std::make_unique<FVorlane>(actions);
        frm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }
    // Every page made, as after the first drawing.
    QWidget* named(const std::string& sKey) const {
        frm->makePages();
        return frm->findChild<QWidget*>(QString::fromStdString(sKey));
    }
    std::string focusName() const {
        const QWidget* p = frm->focusWidget();
        return p ? p->objectName().toStdString() : std::string();
    }
};

// A mouse click on row iRow of a list.
void clickRow(QWidget* p, int iRow) {
    auto* pList = qobject_cast<QListWidget*>(p);
    ASSERT_NE(pList, nullptr);
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(iRow)).center());
}

// What the user does to a control, named for the trace.
struct Act {
    std::string sName;
    std::function<void(ShownWindow&, QWidget*)> fn;
};

const Act kClick{"mouse click", [](ShownWindow&, QWidget* p) { QTest::mouseClick(p, Qt::LeftButton); }};

Act rowClick(int iRow) {
    return {"mouse click on row " + std::to_string(iRow), [iRow](ShownWindow&, QWidget* p) { clickRow(p, iRow); }};
}

// A key on the control, which takes the focus first.
Act keyOn(Qt::Key eKey, const char* szName) {
    return {szName, [eKey](ShownWindow&, QWidget* p) {
                p->setFocus();
                QTest::keyClick(p, eKey);
            }};
}

const Act kEscOnWindow{"Esc on the window", [](ShownWindow& w, QWidget*) {
                           QWidget* pFocus = w.frm->focusWidget();
                           QTest::keyClick(pFocus ? pFocus : w.frm.get(), Qt::Key_Escape);
                       }};

// A click after ticking another control by the mouse.
Act clickTicked(const char* szTicked) {
    return {std::string("mouse click with ") + szTicked + " ticked", [szTicked](ShownWindow& w, QWidget* p) {
                QTest::mouseClick(w.named(szTicked), Qt::LeftButton);
                QTest::mouseClick(p, Qt::LeftButton);
            }};
}

// lstPacks' menu opened by eOpener on fillPackages' lines with iChosen
// chosen, and item iPick taken.
Act menuItem(Opener eOpener, int iChosen, int iPick) {
    static const char* const kOpeners[] = {"right click", "Menu key", "Shift+F10"};
    return {std::string(kOpeners[static_cast<int>(eOpener)]) + " on row " + std::to_string(iChosen) + ", item " +
                std::to_string(iPick),
            [=](ShownWindow& w, QWidget*) {
                fillPackages(*w.frm, iChosen);
                openPackageMenu(*w.frm, eOpener, iPick);
            }};
}

TEST(ControlWiring, EachNativeControlMakesItsWiringCall) {
    const std::string sMail = std::string("shellOpen mailto:") + about::kMail + "?subject=Vorlane []";
    struct Case {
        int16_t iTab;       // the page in front before the action
        const char* szKey;  // the control acted on
        Act act;
        Calls calls;
        const char* szFocus = nullptr;  // where the focus goes; nullptr: not checked
    } cases[] = {
        {3, "optTab_0", kClick, {"profileListFill User", "profileListFill Config"}, "lstProfiles"},
        {3, "optTab_1", kClick, {"cacheListFill", "convTableGet"}, "lstCache"},
        {3, "optTab_2", kClick, {"demosFill"}, "lstDemos"},
        {0, "optTab_3", kClick, {}, "txtAbout_0"},
        {0, "btnProfile_0", kClick, {"profileCommand User Copy"}, "lstProfiles"},
        {0, "btnConfig_1", kClick, {"profileCommand Config Delete"}, "lstConfig"},
        {0, "btnConfig_3", kClick, {"profileCommand Config Rename"}, "lstConfig"},
        {0, "btnGo_0", kClick, {"gameLaunch Game"}},
        {0, "btnGo_1", kClick, {"gameLaunch Editor"}},
        {0, "btnGo_2", kClick, {"appExit"}},
        {0, "btnGo_2", kEscOnWindow, {"appExit"}},
        {0, "lstConfig", rowClick(0), {"profileListClick Config 0"}},
        {1, "btnCache_0", kClick, {"cacheExtract keep"}},
        {1, "btnCache_0", clickTicked("chkCache"), {"cacheExtract delete"}},
        {2, "lstDemos", rowClick(1), {"demoListClick CTF-Face3"}},
        {2, "chkDemo_2", kClick, {"demoOptionClick 2 1"}},
        {2, "btnGoDemo_0", kClick, {"demoPlayClick 0000"}},
        {2, "btnDemos_1", kClick, {"demoCommand Delete"}, "lstDemos"},
        {2, "btnDemos_3", kClick, {"demoCommand Rename"}, "lstDemos"},
        {2, "lstPacks", menuItem(Opener::RightClick, 1, 0), {"packsExtract 1 one"}},
        {2, "lstPacks", menuItem(Opener::RightClick, 1, 1), {"packsExtract 1 all"}},
        {2, "lstPacks", menuItem(Opener::MenuKey, 1, 0), {"packsExtract 1 one"}},
        {2, "lstPacks", menuItem(Opener::ShiftF10, 0, 1), {"packsExtract 0 all"}},
        {2, "lstPacks", menuItem(Opener::MenuKey, -1, 1), {"packsExtract -1 all"}},
        {2, "lstPacks", menuItem(Opener::RightClick, 2, 2), {"packsVersionUse 2"}},
        {3, "txtAbout_0", kClick, {}},
        {3, "txtAbout_1", kClick, {}},
        {3, "txtAbout_2", kClick, {}},
        {3, "txtAbout_3", kClick, {sMail}},
        {3, "txtAbout_3", keyOn(Qt::Key_Return, "Enter"), {sMail}},
        {3, "txtAbout_3", keyOn(Qt::Key_Space, "Space"), {sMail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szKey) + ", " + c.act.sName);
        ShownWindow w;
        w.frm->optTabClick(c.iTab);
        w.rec.calls.clear();
        QWidget* p = w.named(c.szKey);
        ASSERT_NE(p, nullptr);
        c.act.fn(w, p);
        QTest::qWait(20);  // a release's own action runs once the control has seen it
        EXPECT_TRUE(within([&] { return w.rec.calls.size() >= c.calls.size(); }));
        EXPECT_EQ(w.rec.calls, c.calls);
        if (c.szFocus) {
            EXPECT_TRUE(within([&] { return w.focusName() == c.szFocus; }));
            EXPECT_EQ(w.focusName(), c.szFocus);
        }
    }
}

// The package list's menu holds the table's items, each greyed where the
// wiring says it cannot act.
TEST(ControlWiring, ThePackageMenuShowsTheTableItemsGreyedAsTheWiringSays) {
    struct Case {
        const char* szWhat;
        int iChosen;
        bool bCached;
        bool bExtracts;
        std::vector<bool> enabled;
    } cases[] = {
        {"the chosen line cached", 1, true, true, {true, true, false}},
        {"another line cached", 0, true, true, {false, true, false}},
        {"a cached line, none chosen", -1, true, true, {false, true, false}},
        {"no line cached", 0, false, true, {false, false, false}},
        {"nothing extracts packages", 1, true, false, {false, false, false}},
        {"the chosen line of another version, the cache holding the version needed",
         2,
         true,
         true,
         {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ShownWindow w(c.bExtracts);
        w.frm->optTabClick(2);
        fillPackages(*w.frm, c.iChosen, c.bCached);
        const MenuSeen seen = openPackageMenu(*w.frm, Opener::RightClick, -1);
        EXPECT_EQ(seen.items,
                  QStringList({"Extract from cache", "Extract all cached packages", "Use the cached version"}));
        EXPECT_EQ(seen.enabled, c.enabled);
    }
}

}  // namespace
}  // namespace vln::ui

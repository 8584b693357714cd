// The package list's context menu in the Qt window: its items come from the
// shared table and go to the shared wiring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>

#include "FVorlane.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

struct MenuSeen {
    QStringList items;
    std::vector<bool> enabled;
};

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

// Opens lstPacks' context menu as eOpener does, notes what it shows and
// triggers item iPick (or none for -1).
MenuSeen openPackageMenu(FVorlane& frm, int iPick, Opener eOpener = Opener::RightClick) {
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
    openMenu(frm.demoPage->lstPacks, eOpener);
    EXPECT_TRUE(bSeen) << "no menu opened";
    return seen;
}

// The items copy out of the cache whatever the Cache tab's delete option says.
TEST(PackageMenu, ItemsExtractWhateverTheCacheBoxSays) {
    test::ActionRecorder rec;
    WindowActions actions = rec.actions();
    std::vector<std::string> calls;
    actions.packsExtract = [&](IList& l, bool bAll) {
        calls.push_back(std::to_string(l.currentIndex()) + (bAll ? " all" : " one"));
    };
    FVorlane frm(actions);
    frm.show();
    frm.demoPage->packs.add("Absent.utx (3 Kb)");
    frm.demoPage->packs.add("Pack.utx (12 Kb)");
    frm.demoPage->packs.markSet(
        1, "In the download cache as Pack.utx. Right-click to extract a copy; the cache keeps its file and entry.");
    struct Case {
        Opener eOpener;
        int iChosen;
        int iPick;
        bool bDelete;
        std::vector<bool> enabled;
        const char* szCall;
    } cases[] = {
        {Opener::RightClick, 1, 0, false, {true, true}, "1 one"},
        {Opener::RightClick, 1, 1, true, {true, true}, "1 all"},
        {Opener::MenuKey, 1, 0, true, {true, true}, "1 one"},
        {Opener::ShiftF10, 0, 1, false, {false, true}, "0 all"},
        {Opener::MenuKey, -1, 1, false, {false, true}, "-1 all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        calls.clear();
        frm.demoPage->packs.select(c.iChosen);
        frm.cachePage->chkCache->setChecked(c.bDelete);
        const MenuSeen seen = openPackageMenu(frm, c.iPick, c.eOpener);
        EXPECT_EQ(seen.items, QStringList({"Extract from cache", "Extract all cached packages"}));
        EXPECT_EQ(seen.enabled, c.enabled);
        EXPECT_EQ(calls, std::vector<std::string>{c.szCall});
    }
}

// A list without a cached line has nothing to extract.
TEST(PackageMenu, ItemsAreGreyWithoutACachedLine) {
    test::ActionRecorder rec;
    WindowActions actions = rec.actions();
    actions.packsExtract = [](IList&, bool) {};
    FVorlane frm(actions);
    frm.show();
    frm.demoPage->packs.add("Absent.utx (3 Kb)");
    frm.demoPage->packs.select(0);
    for (const Opener e : {Opener::RightClick, Opener::MenuKey, Opener::ShiftF10}) {
        const MenuSeen seen = openPackageMenu(frm, -1, e);
        EXPECT_EQ(seen.enabled, std::vector<bool>({false, false}));
    }
}

TEST(PackageMenu, ItemsAreGreyWhileNothingExtractsPackages) {
    test::ActionRecorder rec;
    FVorlane frm(rec.actions());
    frm.show();
    frm.demoPage->packs.add("Pack.utx (12 Kb)");
    frm.demoPage->packs.markSet(
        0, "In the download cache as Pack.utx. Right-click to extract a copy; the cache keeps its file and entry.");
    frm.demoPage->packs.select(0);
    const MenuSeen seen = openPackageMenu(frm, -1);
    EXPECT_EQ(seen.enabled, std::vector<bool>({false, false}));
}

}  // namespace
}  // namespace vln::ui

// The package list's context menu in the Qt window: its items come from the
// shared table and go to the shared wiring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "FVorlane.h"
#include "UiTestSupport.h"

namespace vln::ui {
namespace {

struct MenuSeen {
    QStringList items;
    std::vector<bool> enabled;
};

// Opens lstPacks' context menu as a right click does, notes what it shows
// and triggers item iPick (or none for -1).
MenuSeen openPackageMenu(FVorlane& frm, int iPick) {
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
    QListWidget* pList = frm.demoPage->lstPacks;
    emit pList->customContextMenuRequested(QPoint(4, 4));
    EXPECT_TRUE(bSeen) << "no menu opened";
    return seen;
}

TEST(PackageMenu, ItemsExtractWithTheCacheBoxsState) {
    test::ActionRecorder rec;
    WindowActions actions = rec.actions();
    std::vector<std::string> calls;
    actions.packsExtract = [&](IList& l, bool bAll, bool bDelete) {
        calls.push_back(std::to_string(l.count()) + (bAll ? " all" : " one") + (bDelete ? " delete" : " keep"));
    };
    FVorlane frm(actions);
    frm.show();
    frm.demoPage->packs.add("Pack.utx");
    struct Case {
        int iPick;
        bool bDelete;
        const char* szCall;
    } cases[] = {{0, false, "1 one keep"}, {1, true, "1 all delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        calls.clear();
        frm.cachePage->chkCache->setChecked(c.bDelete);
        const MenuSeen seen = openPackageMenu(frm, c.iPick);
        EXPECT_EQ(seen.items, QStringList({"Extract from cache", "Extract all cached packages"}));
        EXPECT_EQ(seen.enabled, std::vector<bool>({true, true}));
        EXPECT_EQ(calls, std::vector<std::string>{c.szCall});
    }
}

TEST(PackageMenu, ItemsAreGreyWhileNothingExtractsPackages) {
    test::ActionRecorder rec;
    FVorlane frm(rec.actions());
    frm.show();
    const MenuSeen seen = openPackageMenu(frm, -1);
    EXPECT_EQ(seen.enabled, std::vector<bool>({false, false}));
}

}  // namespace
}  // namespace vln::ui

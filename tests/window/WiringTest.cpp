/*
 * Drives the window's event wiring with a fake view and recording actions, and compares the exact
 * sequence of calls that each event causes. View and actions append to one vector, so the order
 * between them is tested as well, such as a list being filled before it gets the focus. An event
 * enters through Wiring, which takes lists from the view and hands them to the actions. Two sets
 * make view operations or actions fail by name, and a log collects what the wiring reports. The
 * sequence keeps growing, so a test clears it before the next event it looks at alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "CommandNames.h"
#include "MemoryList.h"
#include "WindowAbout.h"
#include "WindowTable.h"
#include "WindowWiring.h"

namespace vln::window {
namespace {

using Calls = std::vector<std::string>;

// The window as a list of what was done to it, in one sequence with the
// actions' calls. A view operation named in failing throws.
struct FakeView : IWindowView {
    // Only a reference: the vector belongs to the test and must outlive the view.
    Calls& calls;
    // Holds whole operation texts such as "showPage 2", unlike the fixture's set of the same name,
    // which holds only an action's first word.
    std::set<std::string> failing;
    // std::less<> lets find take a string_view without building a string. Map entries do not move,
    // so a reference handed out by list() stays good while other lists are added.
    std::map<std::string, MemoryList, std::less<>> lists;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> checks;
    int16_t iPressed = 0;

    explicit FakeView(Calls& c) : calls(c) {
        // Indexing creates the empty list. These five are the ones list() can find unless a test
        // adds more.
        for (const char* sz : {"lstProfiles", "lstConfig", "lstCache", "lstDemos", "lstPacks"}) lists[sz];
    }
    void op(const std::string& s) {
        calls.push_back(s);
        // The operation is recorded before it throws, so a failed attempt still shows in the
        // sequence.
        if (failing.count(s)) throw std::runtime_error("cannot " + s);
    }

    // Lookups are not recorded, so the expected sequences do not name them. An unknown name throws
    // instead of quietly creating a list, which would hide a misspelt name in the wiring.
    IList& list(std::string_view sName) override {
        auto it = lists.find(sName);
        if (it == lists.end()) throw std::out_of_range("no list " + std::string(sName));
        return it->second;
    }
    void setText(std::string_view sName, int iIndex, const std::string& sText) override {
        // Comes before the text is stored, so a failing setText leaves the old text in place.
        op("setText " + controlKey(sName, iIndex));
        texts[controlKey(sName, iIndex)] = sText;
    }
    bool checked(std::string_view sName, int iIndex) const override {
        // A box that was never set counts as unchecked; find is used because operator[] would
        // insert an entry, which a const method cannot do.
        auto it = checks.find(controlKey(sName, iIndex));
        return it != checks.end() && it->second;
    }
    // Leaves no entry in calls, unlike the other setters.
    void setChecked(std::string_view sName, int iIndex, bool bOn) override { checks[controlKey(sName, iIndex)] = bOn; }
    void setFocus(std::string_view sName, int iIndex) override { op("focus " + controlKey(sName, iIndex)); }
    void showPage(int16_t iPage) override { op("showPage " + std::to_string(iPage)); }
    int16_t pressedTab() const override { return iPressed; }
    void pressTab(int16_t iTab) override {
        // A press that fails throws here and leaves the pressed tab as it was.
        op("pressTab " + std::to_string(iTab));
        iPressed = iTab;
    }
};

// Actions that record their calls (naming the lists they were given) into
// the same sequence; an action named in failing throws after it is recorded.
struct WiringTest : ::testing::Test {
    // The order of these members matters, as they are built from top to bottom: calls must exist
    // before view binds to it, and view before wiring is given it.
    Calls calls;
    Calls log;
    FakeView view{calls};
    std::set<std::string> failing;
    // Runs once inside the next install, as a later start's files would
    // arrive while its question is open.
    std::function<void()> onInstall;
    // What the demo module answers when asked whether "Use the cached
    // version" can act on the chosen line.
    bool bVersionOffered = false;
    Wiring wiring{view, recordingActions(), [this](const std::string& s) { log.push_back(s); }};

    void record(const std::string& s) {
        calls.push_back(s);
        // Only the first word is looked up, so "profileListFill" in failing makes the fills of
        // both profile lists fail.
        const std::string sWord = s.substr(0, s.find(' '));
        if (failing.count(sWord)) throw std::runtime_error(sWord + " failed");
    }
    // The name under which the view keeps a list.
    std::string nameOf(const IList& l) const {
        // Compares addresses, not contents. A name in the sequence thus proves that the wiring
        // passed the view's own list; a copy would be recorded as "?".
        for (const auto& [name, list] : view.lists) {
            if (&list == &l) return name;
        }
        return "?";
    }
    static const char* setName(ProfileSet e) { return e == ProfileSet::User ? "User" : "Config"; }

    // The lambdas capture the fixture itself, so what a test later puts into failing, onInstall or
    // bVersionOffered takes effect although the wiring already holds the actions.
    WindowActions recordingActions() {
        WindowActions a;
        a.profileListFill = [this](IList& l, ProfileSet e) {
            record("profileListFill " + nameOf(l) + " " + setName(e));
        };
        a.profileListClick = [this](const IList& l, ProfileSet e) {
            record("profileListClick " + nameOf(l) + " " + setName(e));
        };
        a.profileCommand = [this](IList& l, ProfileSet e, ProfileCommand eCmd) {
            record("profileCommand " + nameOf(l) + " " + setName(e) + " " + test::commandName(eCmd));
        };
        a.gameLaunch = [this](const IList& p, const IList& c, GameProgram e) {
            record("gameLaunch " + nameOf(p) + " " + nameOf(c) + " " + test::commandName(e));
        };
        a.cacheListFill = [this](IList& l) { record("cacheListFill " + nameOf(l)); };
        a.convTableGet = [this] {
            record("convTableGet");
            return std::string("Ext  Folder\r\n");
        };
        a.cacheExtract = [this](IList& l, bool b) { record("cacheExtract " + nameOf(l) + (b ? " delete" : " keep")); };
        a.demosFill = [this](IList& l) { record("demosFill " + nameOf(l)); };
        a.demoListClick = [this](const IList& d, IList& p, const std::function<void(const std::string&)>& fnDate) {
            record("demoListClick " + nameOf(d) + " " + nameOf(p));
            // The date is handed over during the click, so setting the date box follows
            // demoListClick in the sequence.
            fnDate("2003-05-01 12:00");
        };
        a.demoOptionClick = [this](int16_t i, int v) {
            record("demoOptionClick " + std::to_string(i) + " " + std::to_string(v));
        };
        a.demoPlayClick = [this](const IList& d, const IList& p, const IList& c, const std::array<int, 4>& o) {
            // The four options are written as one group of digits: with only boxes 2 and 3 checked
            // it reads 0011.
            record("demoPlayClick " + nameOf(d) + " " + nameOf(p) + " " + nameOf(c) + " " + std::to_string(o[0]) +
                   std::to_string(o[1]) + std::to_string(o[2]) + std::to_string(o[3]));
        };
        a.demoCommand = [this](IList& l, DemoCommand e) {
            record("demoCommand " + nameOf(l) + " " + test::commandName(e));
        };
        a.packsExtract = [this](IList& l, bool bAll) {
            record("packsExtract " + nameOf(l) + (bAll ? " all" : " one"));
        };
        // Not recorded, so a test can ask whether the item is enabled without changing the
        // expected sequence.
        a.packsVersionOffered = [this](const IList&) { return bVersionOffered; };
        a.packsVersionUse = [this](IList& l) { record("packsVersionUse " + nameOf(l)); };
        a.shellOpen = [this](const std::string& t, const std::string& p) {
            record("shellOpen " + t + " [" + p + "]");
            return int16_t{2};
        };
        a.demoRowTip = [this](const IList& l, int32_t iRow) {
            record("demoRowTip " + nameOf(l) + " " + std::to_string(iRow));
            // The line break at the end lets the tip test see the difference between the text
            // returned and the one kept on a single line.
            return "details of " + l.text(iRow) + "\r\n";
        };
        a.filesInstall = [this](const std::vector<std::string>& vFiles) {
            std::string s = "filesInstall";
            for (const std::string& f : vFiles) s += " " + f;
            record(s);
            // exchange empties onInstall before the function runs. Otherwise the install it starts
            // would find it still set and run it again, without end.
            if (onInstall) std::exchange(onInstall, nullptr)();
        };
        a.appExit = [this] { record("appExit"); };
        return a;
    }
};

// Each switch shows the page first, then refreshes its lists, and moves the focus last. Tabs 4 and
// -1 do not exist: nothing is called and no switch is reported.
TEST_F(WiringTest, SwapTabsShowsRefreshesAndFocusesInOrder) {
    int iSwapped = 0;
    wiring.onTabSwapped = [&] { ++iSwapped; };
    struct Case {
        int16_t iTab;
        Calls calls;
    } cases[] = {
        {0,
         {"showPage 0", "profileListFill lstProfiles User", "profileListFill lstConfig Config", "focus lstProfiles"}},
        {1, {"showPage 1", "cacheListFill lstCache", "convTableGet", "setText lblCacheFld", "focus lstCache"}},
        {2, {"showPage 2", "demosFill lstDemos", "focus lstDemos"}},
        {3, {"showPage 3", "focus txtAbout_0"}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iTab);
        calls.clear();
        // The counter runs on through all cases, so each one is measured against its value before
        // the switch.
        const int iBefore = iSwapped;
        wiring.swapTabs(c.iTab);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(iSwapped, iBefore + (c.calls.empty() ? 0 : 1)) << "reported once per switch";
    }
    EXPECT_EQ(view.texts["lblCacheFld"], "Ext  Folder\r\n");
    EXPECT_TRUE(log.empty());
}

// A failure does not cut the switch short: the remaining steps run and the focus still moves. The
// one step that drops out is setText after a failed convTableGet, as there is no text to show.
TEST_F(WiringTest, AFailingStepIsLoggedAndTheNextStepRuns) {
    struct Case {
        int16_t iTab;
        const char* szFailingAction;  // or
        const char* szFailingViewOp;
        Calls calls;
        const char* szLogged;
    } cases[] = {
        {0,
         "profileListFill",
         nullptr,
         {"showPage 0", "profileListFill lstProfiles User", "profileListFill lstConfig Config", "focus lstProfiles"},
         "profileListFill User failed: profileListFill failed"},
        {1,
         "cacheListFill",
         nullptr,
         {"showPage 1", "cacheListFill lstCache", "convTableGet", "setText lblCacheFld", "focus lstCache"},
         "cacheListFill failed: cacheListFill failed"},
        {1,
         "convTableGet",
         nullptr,
         {"showPage 1", "cacheListFill lstCache", "convTableGet", "focus lstCache"},
         "convTableGet failed: convTableGet failed"},
        {2, "demosFill", nullptr, {"showPage 2", "demosFill lstDemos", "focus lstDemos"}, "demosFill failed"},
        {2, nullptr, "showPage 2", {"showPage 2", "demosFill lstDemos", "focus lstDemos"}, "show page failed"},
        // The window still hidden at startup: the focus cannot move.
        {0,
         nullptr,
         "focus lstProfiles",
         {"showPage 0", "profileListFill lstProfiles User", "profileListFill lstConfig Config", "focus lstProfiles"},
         "focus lstProfiles failed: cannot focus lstProfiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLogged);
        // The wiring, the log and both failing sets are shared by all cases; without clearing, one
        // case's failure would carry over to the next.
        calls.clear();
        log.clear();
        failing.clear();
        view.failing.clear();
        if (c.szFailingAction) failing.insert(c.szFailingAction);
        if (c.szFailingViewOp) view.failing.insert(c.szFailingViewOp);
        wiring.swapTabs(c.iTab);
        EXPECT_EQ(calls, c.calls);
        ASSERT_FALSE(log.empty());
        // rfind with position 0 tests whether the entry begins with the expected text. Only the
        // first entry is looked at, since one case can log more: with profileListFill failing,
        // both the User and the Config fill do.
        EXPECT_EQ(log[0].rfind(c.szLogged, 0), 0u) << log[0];
    }
}

TEST_F(WiringTest, OptTabClickPressesTheButtonThenSwitches) {
    wiring.optTabClick(2);
    EXPECT_EQ(calls, (Calls{"pressTab 2", "showPage 2", "demosFill lstDemos", "focus lstDemos"}));
    EXPECT_EQ(view.pressedTab(), 2);
    calls.clear();
    // A tab that does not exist is turned away before the button is pressed, so tab 2 stays
    // pressed and no call is made.
    wiring.optTabClick(7);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(view.pressedTab(), 2);
}

TEST_F(WiringTest, ControlsCallTheirActionsWithTheirLists) {
    // Set before the cases run, because a click reads the boxes from the view: chkDemo 2 reports
    // 1, chkDemo 0 reports 0, and Play on the demo page passes 0011.
    view.checks["chkDemo_2"] = true;
    view.checks["chkDemo_3"] = true;
    struct Case {
        const char* szName;
        int iIndex;
        Calls calls;
    } cases[] = {
        {"btnProfile", 0, {"profileCommand lstProfiles User Copy"}},
        {"btnProfile", 1, {"profileCommand lstProfiles User Delete"}},
        {"btnProfile", 2, {"profileCommand lstProfiles User Edit"}},
        {"btnProfile", 3, {"profileCommand lstProfiles User Rename"}},
        {"btnConfig", 0, {"profileCommand lstConfig Config Copy"}},
        {"btnConfig", 1, {"profileCommand lstConfig Config Delete"}},
        {"btnConfig", 2, {"profileCommand lstConfig Config Edit"}},
        {"btnConfig", 3, {"profileCommand lstConfig Config Rename"}},
        {"btnGo", 0, {"gameLaunch lstProfiles lstConfig Game"}},
        {"btnGo", 1, {"gameLaunch lstProfiles lstConfig Editor"}},
        {"btnCache", 0, {"cacheExtract lstCache keep"}},
        {"btnGoDemo", 0, {"demoPlayClick lstDemos lstProfiles lstConfig 0011"}},
        {"btnDemos", 1, {"demoCommand lstDemos Delete"}},
        {"btnDemos", 3, {"demoCommand lstDemos Rename"}},
        {"chkDemo", 2, {"demoOptionClick 2 1"}},
        {"chkDemo", 0, {"demoOptionClick 0 0"}},
        {"optTab", 3, {"showPage 3", "focus txtAbout_0"}},
        // Controls without a Click, and elements the arrays do not have.
        {"chkCache", -1, {}},
        {"lblVer", -1, {}},
        {"btnDemos", 0, {}},
        {"btnDemos", 2, {}},
        {"btnProfile", 4, {}},
        {"btnConfig", -1, {}},
        {"btnGo", 3, {}},
        {"nothing", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(controlKey(c.szName, c.iIndex));
        calls.clear();
        wiring.click(c.szName, c.iIndex);
        // An empty sequence in a case means that the click is ignored without an exception.
        EXPECT_EQ(calls, c.calls);
    }
    calls.clear();
    // The box decides the flag for cacheExtract: left unset in the cases above it gave "keep", and
    // checked it gives "delete".
    view.checks["chkCache"] = true;
    wiring.click("btnCache", 0);
    EXPECT_EQ(calls, Calls{"cacheExtract lstCache delete"});
}

// Each command button of the table runs the command its tool tip names, so
// the table and the wiring cannot drift apart.
TEST_F(WiringTest, CommandButtonsRunWhatTheirTipSays) {
    int iButtons = 0;
    for (const Control& c : controls()) {
        if (c.name != kBtnProfile && c.name != kBtnConfig && c.name != kBtnDemos) continue;
        SCOPED_TRACE(c.key());
        ++iButtons;
        calls.clear();
        wiring.click(c.name, c.index);
        // Must hold before the first call is read; it also rules out a button that runs two
        // commands.
        ASSERT_EQ(calls.size(), 1u);
        const std::string& sCall = calls[0];
        // The command is the last word of the record: "profileCommand lstProfiles User Copy" gives
        // "Copy", which must equal the button's tip.
        EXPECT_EQ(sCall.substr(sCall.rfind(' ') + 1), c.tip);
    }
    // Four profile buttons, four configuration buttons and two demo buttons. Without the count the
    // test would pass if no name in the table matched.
    EXPECT_EQ(iButtons, 10);
}

// Releasing the mouse over a command button gives the focus back to the list it works on; Play
// belongs to no single list and moves nothing. A click on a demo also fills the date box through
// the callback.
TEST_F(WiringTest, ListClicksAndMouseReleases) {
    struct Case {
        const char* szWhat;
        std::function<void(Wiring&)> act;
        Calls calls;
    } cases[] = {
        {"user profile", [](Wiring& w) { w.listClick("lstProfiles"); }, {"profileListClick lstProfiles User"}},
        {"configuration", [](Wiring& w) { w.listClick("lstConfig"); }, {"profileListClick lstConfig Config"}},
        {"demo",
         [](Wiring& w) { w.listClick("lstDemos"); },
         {"demoListClick lstDemos lstPacks", "setText txtDemoDate"}},
        {"cache list has no Click", [](Wiring& w) { w.listClick("lstCache"); }, {}},
        {"release over a profile command", [](Wiring& w) { w.mouseUp("btnProfile", 2); }, {"focus lstProfiles"}},
        {"release over a configuration command", [](Wiring& w) { w.mouseUp("btnConfig", 0); }, {"focus lstConfig"}},
        {"release over a demo command", [](Wiring& w) { w.mouseUp("btnDemos", 3); }, {"focus lstDemos"}},
        {"release over Play", [](Wiring& w) { w.mouseUp("btnGo", 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        calls.clear();
        c.act(wiring);
        EXPECT_EQ(calls, c.calls);
    }
    // The text is still there from the demo case, since only calls is cleared between cases.
    EXPECT_EQ(view.texts["txtDemoDate"], "2003-05-01 12:00");
}

TEST_F(WiringTest, OnlyTheMailAddressOpensAMail) {
    for (int16_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        calls.clear();
        wiring.click("txtAbout", i);
        if (i == 3) {
            // The brackets enclose the second argument, which is empty: address and subject travel
            // together in the first.
            EXPECT_EQ(calls, Calls{std::string("shellOpen mailto:") + about::kMail + "?subject=Vorlane []"});
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    // The shell's failure is not the window's: nothing is shown or logged.
    calls.clear();
    // actions() gives access to the set that the wiring itself uses, so the replacement works at
    // once. It records only the bare word, so the sequence below shows that the new action ran.
    wiring.actions().shellOpen = [this](const std::string&, const std::string&) {
        record("shellOpen");
        return int16_t{2};
    };
    wiring.aboutLinkClick(3);
    EXPECT_EQ(calls, Calls{"shellOpen"});
    EXPECT_TRUE(log.empty());
}

// The button and unload share one guard: four attempts to close in mixed order must give a single
// appExit.
TEST_F(WiringTest, UnloadRunsAppExitOnceHoweverTheWindowCloses) {
    wiring.click("btnGo", 2);
    wiring.unload();
    wiring.unload();
    wiring.click("btnGo", 2);
    EXPECT_EQ(calls, Calls{"appExit"});
}

TEST_F(WiringTest, AFailingShutdownIsLoggedAndTheWindowStillCloses) {
    failing = {"appExit"};
    // An action that throws is caught and logged, so closing goes on. An action that was never set
    // is treated differently: unload then throws ActionMissing.
    EXPECT_NO_THROW(wiring.unload());
    EXPECT_EQ(calls, Calls{"appExit"});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "appExit failed: appExit failed");
}

// The Cache tab's delete option is not in view on the Demo tab: its menu
// copies whatever the box says.
TEST_F(WiringTest, PackageMenuExtractsWhateverTheCacheBoxSays) {
    // A reference to the list that the wiring reads through the view, so lines, marks and the
    // choice made here are what the menu goes by.
    MemoryList& packs = view.lists["lstPacks"];
    packs.add("Cached.utx (12 Kb)");
    packs.markSet(
        0, "In the download cache as Cached.utx. Right-click to extract a copy; the cache keeps its file and entry.");
    // Needed for the single extraction, which is enabled only if the chosen line is marked.
    packs.select(0);
    struct Case {
        int iItem;
        bool bChkCache;
        const char* szCall;
    } cases[] = {
        {kPacksExtractOne, false, "packsExtract lstPacks one"},
        {kPacksExtractOne, true, "packsExtract lstPacks one"},
        {kPacksExtractAll, false, "packsExtract lstPacks all"},
        {kPacksExtractAll, true, "packsExtract lstPacks all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        calls.clear();
        // Both states of the box must give the same call for the same menu item.
        view.checks["chkCache"] = c.bChkCache;
        EXPECT_TRUE(wiring.menuItemEnabled("lstPacks", c.iItem));
        wiring.menuItem("lstPacks", c.iItem);
        EXPECT_EQ(calls, Calls{c.szCall});
    }
    calls.clear();
    // The items are numbered from 0 to 2, so 3 is one past the end, and lstDemos has no menu at
    // all. Both are ignored when run and reported as disabled when asked.
    wiring.menuItem("lstPacks", 3);
    wiring.menuItem("lstDemos", 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", 3));
    EXPECT_FALSE(wiring.menuItemEnabled("lstDemos", 0));
}

// "Extract from cache" needs the chosen line to be marked (its package is in
// the download cache); "Extract all cached packages" any marked line.
TEST_F(WiringTest, PackageMenuItemsNeedACachedLine) {
    struct Case {
        const char* szWhat;
        std::vector<bool> vMarked;
        int32_t iChosen;
        bool bOne;
        bool bAll;
    } cases[] = {
        {"empty list", {}, -1, false, false},
        {"no line cached", {false, false}, 0, false, false},
        {"the chosen line cached", {false, true}, 1, true, true},
        {"another line cached", {true, false}, 1, false, true},
        {"a cached line, none chosen", {false, true}, -1, false, true},
        {"the only line cached and chosen", {true}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        MemoryList& packs = view.lists["lstPacks"];
        // The list lives through all cases, so the lines and marks of the one before have to go
        // first.
        packs.clear();
        for (size_t i = 0; i < c.vMarked.size(); ++i) {
            packs.add("Pack" + std::to_string(i) + ".utx (1 Kb)");
            if (c.vMarked[i]) packs.markSet(static_cast<int32_t>(i), "In the download cache");
        }
        // Comes after the lines are added, because the index refers to them; -1 means that none is
        // chosen.
        packs.select(c.iChosen);
        EXPECT_EQ(wiring.menuItemEnabled("lstPacks", kPacksExtractOne), c.bOne);
        EXPECT_EQ(wiring.menuItemEnabled("lstPacks", kPacksExtractAll), c.bAll);
    }
}

// A line of a package installed in another version carries a warning: the
// extraction items pass it by, and "Use the cached version" is offered as
// the demo module says.
TEST_F(WiringTest, AnotherVersionLineOffersOnlyTheCachedVersion) {
    MemoryList& packs = view.lists["lstPacks"];
    packs.add("Other (mismatch)");
    packs.markSet(0, "Installed: another version of this package", MarkStyle::Warning);
    packs.select(0);
    // The line has a mark and is chosen, yet neither extraction item is enabled, so the wiring
    // must look at the style of the mark and not only at its presence.
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", kPacksExtractOne));
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", kPacksExtractAll));
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", kPacksUseCached));
    // Nothing else changes between the two questions about this item, so the answer follows the
    // demo module and not the list.
    bVersionOffered = true;
    EXPECT_TRUE(wiring.menuItemEnabled("lstPacks", kPacksUseCached));
    wiring.menuItem("lstPacks", kPacksUseCached);
    EXPECT_EQ(calls, Calls{"packsVersionUse lstPacks"});
}

// A tip is asked for when it shows: a demo row's details, the chosen demo's
// for the date box, a marked row's mark; the last one given is kept, on one
// line. A tip that fails stays away and is logged.
TEST_F(WiringTest, TipsAreAskedForWhenTheyShow) {
    MemoryList& demos = view.lists["lstDemos"];
    demos.add("Duel");
    demos.add("Final");
    EXPECT_EQ(wiring.tipText("txtDemoDate"), "") << "no demo chosen";
    // The rows are 0 and 1, so 2 is one past the end.
    EXPECT_EQ(wiring.tipText("lstDemos", 2), "");
    EXPECT_EQ(wiring.tipText("lstDemos", -1), "");
    EXPECT_TRUE(calls.empty()) << "nothing is read for a place without a demo";
    EXPECT_EQ(wiring.lastTip(), "");

    EXPECT_EQ(wiring.tipText("lstDemos", 1), "details of Final\r\n");
    // The carriage return and the line feed each become a space, hence two at the end. The text
    // returned to the caller keeps its line break.
    EXPECT_EQ(wiring.lastTip(), "details of Final  ");
    demos.select(0);
    // The date box has no rows of its own, so the tip is that of the chosen demo, row 0, and not
    // of row 1 asked for before.
    EXPECT_EQ(wiring.tipText("txtDemoDate"), "details of Duel\r\n");
    EXPECT_EQ(calls, (Calls{"demoRowTip lstDemos 1", "demoRowTip lstDemos 0"}));

    MemoryList& packs = view.lists["lstPacks"];
    packs.add("Cached.utx (1 Kb)");
    packs.markSet(0, "In the download cache");
    // This text comes from the row's mark, so no action is called.
    EXPECT_EQ(wiring.tipText("lstPacks", 0), "In the download cache");
    EXPECT_EQ(wiring.tipText("lstPacks", 1), "");
    // The empty answer for row 1 has not replaced the last tip.
    EXPECT_EQ(wiring.lastTip(), "In the download cache");
    EXPECT_EQ(wiring.tipText("btnGo", 2), "");

    failing.insert("demoRowTip");
    EXPECT_EQ(wiring.tipText("lstDemos", 0), "");
    EXPECT_EQ(log, (Calls{"tool tip failed: demoRowTip failed"}));
    // A failed tip is returned as empty and logged, but the last tip that had a text is kept.
    EXPECT_EQ(wiring.lastTip(), "In the download cache");
}

TEST_F(WiringTest, FilesAreInstalledThenThePageInFrontIsRefreshed) {
    const Calls cacheRefresh = {"showPage 1", "cacheListFill lstCache", "convTableGet", "setText lblCacheFld",
                                "focus lstCache"};
    // The pressed tab decides which page is refreshed, and the refresh is the full sequence of a
    // switch to that tab.
    view.iPressed = 1;
    wiring.filesInstall({"a.uz2", "b.utx"});
    Calls expected = {"filesInstall a.uz2 b.utx"};
    expected.insert(expected.end(), cacheRefresh.begin(), cacheRefresh.end());
    EXPECT_EQ(calls, expected);

    // Files that arrive while an install waits for an answer come next.
    calls.clear();
    // The second install is asked for from inside the first. It must wait until the first has
    // finished and its page is refreshed; run at once, "filesInstall c.ut2" would come directly
    // after "filesInstall a.uz2".
    onInstall = [this] { wiring.filesInstall({"c.ut2"}); };
    wiring.filesInstall({"a.uz2"});
    expected = {"filesInstall a.uz2"};
    expected.insert(expected.end(), cacheRefresh.begin(), cacheRefresh.end());
    expected.push_back("filesInstall c.ut2");
    expected.insert(expected.end(), cacheRefresh.begin(), cacheRefresh.end());
    EXPECT_EQ(calls, expected);

    // A failing install is logged; the page is refreshed all the same.
    calls.clear();
    failing.insert("filesInstall");
    wiring.filesInstall({"d.ut2"});
    // Six calls: the install, which is recorded before it throws, and the five steps of the
    // refresh.
    EXPECT_EQ(calls.size(), 1 + cacheRefresh.size());
    EXPECT_EQ(log, Calls{"filesInstall failed: filesInstall failed"});
}

// An action that was never set is a wiring fault: events fail loudly, and a
// tab switch logs the step that could not run.
TEST(WiringWithoutActions, MissingActionsFailLoudly) {
    // Declared before view and wiring, which refer to these two through a reference and a lambda.
    Calls calls;
    Calls log;
    FakeView view{calls};
    Wiring wiring{view, WindowActions{}, [&](const std::string& s) { log.push_back(s); }};
    // With a marked and chosen line both extraction items would be enabled if their action were
    // set, so the false answers below come from the missing action alone.
    view.lists["lstPacks"].add("Cached.utx (1 Kb)");
    view.lists["lstPacks"].markSet(0, "In the download cache");
    view.lists["lstPacks"].select(0);

    EXPECT_THROW(wiring.click("btnProfile", 0), ActionMissing);
    EXPECT_THROW(wiring.click("btnCache", 0), ActionMissing);
    EXPECT_THROW(wiring.listClick("lstDemos"), ActionMissing);
    EXPECT_THROW(wiring.click("txtAbout", 3), ActionMissing);
    EXPECT_THROW(wiring.menuItem("lstPacks", kPacksExtractAll), ActionMissing);
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", kPacksExtractOne)) << "a front end greys the item";
    EXPECT_FALSE(wiring.menuItemEnabled("lstPacks", kPacksExtractAll)) << "a front end greys the item";
    // A missing install action gets out to the caller, while one that throws is only logged.
    EXPECT_THROW(wiring.filesInstall({"a.uz2"}), ActionMissing);
    EXPECT_THROW(wiring.unload(), ActionMissing);
    try {
        wiring.click("btnGo", 0);
        FAIL() << "no exception";
    } catch (const ActionMissing& e) {
        // The message names the action, so the fault can be found from the text alone.
        EXPECT_STREQ(e.what(), "window action not set: gameLaunch");
    }

    wiring.swapTabs(1);
    // calls was never cleared, so none of the events above got as far as a recorded view
    // operation; filesInstall threw before it refreshed a page. The text of lblCacheFld is not
    // set, as convTableGet gave none.
    EXPECT_EQ(calls, (Calls{"showPage 1", "focus lstCache"}));
    EXPECT_EQ(log, (Calls{"cacheListFill failed: window action not set: cacheListFill",
                          "convTableGet failed: window action not set: convTableGet"}));
}

}  // namespace
}  // namespace vln::window

/*
 * Checks the fixed table of controls behind the window, mostly by walking controls() and holding
 * each entry to a rule, and by looking up single entries with findControl. The rules cover names
 * and indexes, places on the pages, the order of focus, access keys and what each kind of control
 * must carry. Further tests cover the helpers for pixels, context menus, readable mark colours and
 * font faces. The tests only read the table and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "WindowFaces.h"
#include "WindowTable.h"

namespace vln::window {
namespace {

// The page rectangle, in the pages' own coordinates.
constexpr Rect kPage{0, 0, 6615, 4335};
// The part of a page that lies inside the client area: the page starts 120
// twips left of the window.
constexpr int kPageVisibleRight = kClientWidth + 120;

// Index -1 means a control that is no array element, and page -1 one that sits on the window
// itself. A name alone does not settle kind or page: btnGo 2 is a Button on the window, while
// btnGo 0 and 1 are CaptionButtons on page 0.
TEST(WindowTable, TheControlsTheEventsAndModulesUseExistWithTheirKindAndPage) {
    struct Case {
        const char* szName;
        std::vector<int> indexes;
        Kind kind;
        int page;
    } cases[] = {
        {"optTab", {0, 1, 2, 3}, Kind::TabButton, -1},
        {"frmMain", {0, 1, 2, 3}, Kind::Page, -1},
        {"btnGo", {2}, Kind::Button, -1},
        {"lblVer", {-1}, Kind::Label, -1},
        {"lstProfiles", {-1}, Kind::ListSingle, 0},
        {"lstConfig", {-1}, Kind::ListSingle, 0},
        {"btnProfile", {0, 1, 2, 3}, Kind::PictureButton, 0},
        {"btnConfig", {0, 1, 2, 3}, Kind::PictureButton, 0},
        {"btnGo", {0, 1}, Kind::CaptionButton, 0},
        {"lstCache", {-1}, Kind::ListExtended, 1},
        {"btnCache", {0}, Kind::Button, 1},
        {"chkCache", {-1}, Kind::CheckBox, 1},
        {"lblCacheFld", {-1}, Kind::Label, 1},
        {"lstDemos", {-1}, Kind::ListSingle, 2},
        {"lstPacks", {-1}, Kind::ListSingle, 2},
        {"btnGoDemo", {0}, Kind::CaptionButton, 2},
        {"chkDemo", {0, 1, 2, 3}, Kind::CheckBox, 2},
        {"btnDemos", {1, 3}, Kind::PictureButton, 2},
        {"txtDemoDate", {-1}, Kind::DisplayBox, 2},
        {"txtAbout", {0, 1, 2, 3}, Kind::DisplayBox, 3},
    };
    for (const Case& c : cases) {
        for (const int i : c.indexes) {
            SCOPED_TRACE(controlKey(c.szName, i));
            const Control* p = findControl(c.szName, i);
            // Leaves the test on a missing control, because the next lines read through the
            // pointer.
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->kind, c.kind);
            EXPECT_EQ(p->page, c.page);
        }
    }
}

// Whole sets are compared, so an extra element fails as well as a missing one. The gaps are part
// of the rule: btnDemos has 1 and 3 only, and lblAbout goes from 9 to 13.
TEST(WindowTable, ArraysHaveExactlyTheirFixedElements) {
    struct Case {
        const char* szName;
        std::set<int> indexes;
    } cases[] = {
        {"btnGo", {0, 1, 2}},     {"btnDemos", {1, 3}},    {"btnCache", {0}},
        {"btnGoDemo", {0}},       {"lblProfiles", {0, 1}}, {"lblAbout", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14}},
        {"lblTxt", {0, 1, 2, 3}}, {"shpBack", {0}},
    };
    for (const Case& c : cases) {
        std::set<int> found;
        for (const Control& ctl : controls()) {
            // The set drops a repeated index, so a duplicate goes unnoticed here; the test of
            // unique keys finds it.
            if (ctl.name == c.szName) found.insert(ctl.index);
        }
        EXPECT_EQ(found, c.indexes) << c.szName;
    }
}

TEST(WindowTable, KeysAreUniqueAndArrayNamesNeverStandAlone) {
    std::set<std::string> keys;
    std::map<std::string_view, std::set<bool>> arrayUse;  // name -> {is an array element}
    for (const Control& c : controls()) {
        EXPECT_TRUE(keys.insert(c.key()).second) << "twice: " << c.key();
        // Each name collects true for an indexed entry and false for a plain one. btnGo with 0, 1
        // and 2 gives {true}; a further btnGo with -1 would give two values and fail below.
        arrayUse[c.name].insert(c.index >= 0);
    }
    for (const auto& [name, use] : arrayUse) EXPECT_EQ(use.size(), 1u) << name << " is both an array and a control";
    // A lookup without an index does not fall back to the first element of an array.
    EXPECT_EQ(findControl("btnGo"), nullptr);
    EXPECT_EQ(findControl("nothing", 0), nullptr);
    EXPECT_EQ(controlKey("btnGo", 2), "btnGo_2");
    EXPECT_EQ(controlKey("lstPacks", -1), "lstPacks");
}

TEST(WindowTable, ControlsLieInsideTheirPageOrTheWindow) {
    for (const Control& c : controls()) {
        SCOPED_TRACE(c.key());
        EXPECT_GE(c.rect.width, 0);
        EXPECT_GE(c.rect.height, 0);
        // Controls on a page are measured from the page's corner, the others from the window's, so
        // each group has its own limits.
        if (c.page >= 0) {
            EXPECT_LT(c.page, kTabCount);
            EXPECT_GE(c.rect.left, kPage.left);
            EXPECT_GE(c.rect.top, kPage.top);
            EXPECT_LE(c.rect.bottom(), kPage.bottom());
            // Nothing hides under the page's right border, outside the window.
            EXPECT_LE(c.rect.right(), kPageVisibleRight);
        } else if (c.kind != Kind::Shape && c.kind != Kind::Page) {
            // The banner and the pages overhang the client area on purpose.
            EXPECT_GE(c.rect.left, 0);
            EXPECT_GE(c.rect.top, 0);
            EXPECT_LE(c.rect.right(), kClientWidth);
            EXPECT_LE(c.rect.bottom(), kClientHeight);
        }
    }
}

// Each page is compared with the one before it, which is enough to make all of them equal. After
// the loop the variable holds the last page's rectangle for the check against the tab buttons.
TEST(WindowTable, TabsRunLeftToRightAndThePagesShareOneRectangle) {
    std::optional<Rect> page;
    for (int i = 0; i < kTabCount; ++i) {
        const Control* pTab = findControl("optTab", i);
        const Control* pPage = findControl("frmMain", i);
        ASSERT_TRUE(pTab && pPage);
        EXPECT_EQ(pTab->text, pPage->text) << "a tab button and its page carry one caption";
        // The first tab has no left neighbour to compare with.
        if (i > 0) {
            EXPECT_GT(pTab->rect.left, findControl("optTab", i - 1)->rect.left);
        }
        if (page) {
            EXPECT_EQ(pPage->rect, *page);
        }
        page = pPage->rect;
    }
    // The tab buttons stand between the banner and the pages.
    EXPECT_LE(findControl("optTab", 0)->rect.bottom(), page->top);
}

TEST(WindowTable, FocusOrderStartsOnProfilesAndHoldsEveryInteractiveControlOnce) {
    const auto order = focusOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front()->key(), "lstProfiles");
    EXPECT_EQ(order.back()->key(), "btnGo_2");
    std::set<int> tabIndexes;
    for (const Control* p : order) EXPECT_TRUE(tabIndexes.insert(p->tabIndex).second) << p->key();
    // Each page's controls come as one run, in page order, before the
    // controls of the window.
    int iLastPage = 0;
    for (const Control* p : order) {
        // Controls of the window have page -1, which would sort first; counting them as kTabCount
        // puts them after the last page. A sequence that never falls is then the same as one run
        // for each page: 0, 0, 1, 2 passes, while 0, 1, 0 fails at the third step.
        const int iPage = p->page < 0 ? kTabCount : p->page;
        EXPECT_GE(iPage, iLastPage) << p->key();
        iLastPage = iPage;
    }
    for (const Control& c : controls()) {
        const bool bInteractive =
            c.kind != Kind::Shape && c.kind != Kind::Line && c.kind != Kind::Label && c.kind != Kind::Page;
        // Tested in both directions: an interactive control without a tab index fails, and so does
        // a label that has one. A DisplayBox counts as interactive.
        EXPECT_EQ(c.tabIndex >= 0, bInteractive) << c.key();
    }
}

TEST(WindowTable, AccessKeysAreUniqueWhereTheyCanBeReachedTogether) {
    // Controls on the window can be reached from every page.
    std::map<int, std::map<char, std::string>> keysByPage;
    for (const Control& c : controls()) {
        const size_t iAmp = c.text.find('&');
        // A caption without an ampersand, or with one as its last character, names no key.
        if (iAmp == std::string::npos || iAmp + 1 >= c.text.size()) continue;
        // Lower case makes &Play and &play the same key. The cast to unsigned char is needed
        // because tolower is undefined for a negative char other than EOF.
        const char cKey = static_cast<char>(std::tolower(static_cast<unsigned char>(c.text[iAmp + 1])));
        for (int iPage = 0; iPage < kTabCount; ++iPage) {
            // A control of the window is entered under every page, so it clashes with a control on
            // any of them. Two controls on different pages may share a key, as they are never in
            // view together.
            if (c.page != -1 && c.page != iPage) continue;
            // emplace keeps the entry already there, so on a clash the iterator names the first
            // holder for the message.
            auto [it, bNew] = keysByPage[iPage].emplace(cKey, c.key());
            EXPECT_TRUE(bNew) << c.key() << " and " << it->second << " share Alt+" << cKey;
        }
    }
    // Without this the test would also pass if no caption had an access key.
    EXPECT_FALSE(keysByPage.empty());
}

TEST(WindowTable, KindsCarryWhatTheirFrontEndsNeed) {
    const std::set<std::string_view> faces = {"Tahoma", "Small Fonts", "MS Sans Serif", "Arial"};
    for (const Control& c : controls()) {
        SCOPED_TRACE(c.key());
        if (!c.font.isDefault()) {
            EXPECT_TRUE(faces.count(c.font.face)) << c.font.face;
            EXPECT_GT(c.font.points, 0);
        }
        if (c.kind == Kind::PictureButton) {
            EXPECT_NE(c.icon, Icon::None);
            EXPECT_FALSE(c.tip.empty()) << "a picture button has no caption; its tip names it";
            EXPECT_TRUE(c.text.empty());
        }
        if (c.kind == Kind::CaptionButton) {
            EXPECT_NE(c.icon, Icon::None);
            EXPECT_FALSE(c.text.empty());
        }
        if (c.kind == Kind::Line) {
            EXPECT_EQ(c.rect.height, 0);
        }
    }
    EXPECT_EQ(fixedColour(Colour::DarkRed), (Rgb{192, 0, 0}));
    EXPECT_EQ(fixedColour(Colour::Blue), (Rgb{0, 0, 255}));
    // This colour has no fixed value, so the caller gets an empty optional and must be ready for
    // it.
    EXPECT_FALSE(fixedColour(Colour::TitleBar).has_value());
    // Only the contact address is a link.
    std::vector<std::string> links;
    for (const Control& c : controls()) {
        if (c.has(kLink)) links.push_back(c.key());
    }
    // Comparing the whole list also fails when a second control gets the link flag.
    EXPECT_EQ(links, std::vector<std::string>{"txtAbout_3"});
}

// An inch has 1440 twips, so pixels are twips * dpi / 1440, rounded to the nearest: at 96 dpi, 7
// gives 0.47 and becomes 0, 8 gives 0.53 and becomes 1. The halves matter too: 15 at 144 dpi is
// 1.5 and becomes 2, but -5 is -0.5 and becomes 0, not -1.
TEST(WindowTable, TwipsBecomePixelsAtTheSystemsDpi) {
    struct Case {
        int iTwips;
        int iDpi;
        int iPixels;
    } cases[] = {
        {kClientWidth, 96, 385},
        {kClientHeight, 96, 427},
        {-120, 96, -8},
        {15, 96, 1},
        {7, 96, 0},
        {8, 96, 1},
        {-8, 96, -1},
        {15, 144, 2},
        {-5, 144, 0},
        {kClientWidth, 144, 578},
        {1440, 120, 120},
        {0, 96, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixels(c.iTwips, c.iDpi), c.iPixels) << c.iTwips << " twips at " << c.iDpi;
    }
}

TEST(WindowTable, OnlyThePackageListHasAContextMenu) {
    const ListMenu* p = menuFor("lstPacks");
    ASSERT_NE(p, nullptr);
    // The size must hold before the items are read by index.
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[kPacksExtractOne], "Extract from cache");
    EXPECT_EQ(p->items[kPacksExtractAll], "Extract all cached packages");
    EXPECT_EQ(p->items[kPacksUseCached], "Use the cached version");
    for (const char* sz : {"lstProfiles", "lstConfig", "lstCache", "lstDemos"}) EXPECT_EQ(menuFor(sz), nullptr) << sz;
    // The other direction: a menu must belong to a list that exists, and one that is no array
    // element, since the lookup has no index.
    for (const ListMenu& m : listMenus()) {
        const Control* pList = findControl(m.list);
        ASSERT_NE(pList, nullptr) << m.list;
        EXPECT_TRUE(pList->kind == Kind::ListSingle || pList->kind == Kind::ListExtended);
    }
}

}  // namespace
}  // namespace vln::window

namespace vln::window {
namespace {

// markColour returns the link colour when its contrast with the background is high enough, and the
// text colour otherwise. The last two cases are greys one step apart, 119 and 118, and put the
// limit between 4.48:1 and 4.54:1.
TEST(MarkColour, TheLinkColourOnlyWhereItCanBeReadElseTheTextColour) {
    constexpr Rgb kWhite{255, 255, 255};
    constexpr Rgb kBlack{0, 0, 0};
    struct Case {
        const char* szColours;
        Rgb link, text, back;
        bool bLink;
    } cases[] = {
        // The default colour sets: the list's window colour, its text and the
        // link (hot-tracking) colour.
        {"Windows 10 and 11", {0, 102, 204}, kBlack, kWhite, true},
        {"Windows classic", {0, 0, 128}, kBlack, kWhite, true},
        {"Wine", {224, 224, 224}, kBlack, kWhite, false},
        // A dark scheme whose link colour was made for a light background.
        {"dark list, dark link", {0, 0, 128}, kWhite, {32, 32, 32}, false},
        {"dark list, light link", {128, 192, 255}, kWhite, {32, 32, 32}, true},
        // Just below and at the limit: grey on white.
        {"4.48:1", {119, 119, 119}, kBlack, kWhite, false},
        {"4.54:1", {118, 118, 118}, kBlack, kWhite, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szColours);
        const Rgb got = markColour(c.link, c.text, c.back);
        EXPECT_EQ(got, c.bLink ? c.link : c.text) << contrastRatio(c.link, c.back);
    }
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) is 21, and a colour against itself is 1.
    // The darker colour comes first here, so the order of the arguments must not turn the ratio
    // into 1/21.
    EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kWhite, kWhite), 1.0);
}

// The whole family name is compared, without regard to case: "tahoma" matches, but neither "Tahoma
// Bold", which is longer than a known name, nor "Sans Serif", which is the end of one.
TEST(ClassicFace, OnlyTheFacesTheWindowIsLaidOutForKeepTheFullSize) {
    struct Case {
        const char* szFamily;
        bool bClassic;
    } cases[] = {
        {"MS Sans Serif", true}, {"Microsoft Sans Serif", true},
        {"tahoma", true},        {"Small Fonts", true},
        {"DejaVu Sans", false},  {"Noto Sans", false},
        {"Segoe UI", false},     {"MS Shell Dlg", false},
        {"Tahoma Bold", false},  {"", false},
        {"Sans Serif", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isClassicFace(c.szFamily), c.bClassic) << c.szFamily;
}

}  // namespace
}  // namespace vln::window

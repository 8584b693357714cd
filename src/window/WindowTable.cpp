/*
 * Builds one constant list of control descriptions on first use and answers lookups from it by
 * name and index, by focus position or by list menu. The order in makeControls decides what lies
 * on top, while the Focus numbers separately decide how Tab moves, so either can change without
 * the other. Element indices are a contract with Wiring, which picks a command by them. Returned
 * pointers lead into static tables and stay valid while the program runs. The size and colour
 * helpers keep no state and do not touch the tables.
 */
#include "WindowTable.h"

#include <algorithm>
#include <cmath>

#include "WindowAbout.h"

namespace vln::window {

int twipsToPixels(int iTwips, int iDpi) {
    // Working in double avoids integer overflow and truncation before the rounding. Adding 0.5 and
    // taking the floor sends halves upwards for negative values too: 375 twips at 144 dpi is 37.5
    // and gives 38, while -75 twips is -7.5 and gives -7, where std::round would give -8.
    return static_cast<int>(std::floor(static_cast<double>(iTwips) * iDpi / 1440.0 + 0.5));
}

std::optional<Rgb> fixedColour(Colour e) {
    switch (e) {
        case Colour::DarkRed:
            return Rgb{192, 0, 0};
        case Colour::Blue:
            return Rgb{0, 0, 255};
        // A colour added to the enum lands here and counts as a system colour until it gets a case
        // of its own.
        default:
            return std::nullopt;
    }
}

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(Rgb c) {
    const auto channel = [](uint8_t v) {
        const double d = v / 255.0;
        // Channel values up to 10 take the straight part of the curve (10 / 255 is about 0.0392);
        // from 11 on the power applies.
        return d <= 0.03928 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

}  // namespace

double contrastRatio(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance as the numerator makes the order of the arguments irrelevant and
    // keeps the result at 1 or above. The 0.05 also keeps the divisor above zero for black: 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A ratio of exactly the minimum still keeps the link colour. Pure blue reaches about 8.6 on white
// and is used; on black it reaches about 2.4, so the text colour is returned. The text colour's
// own contrast is not tested.
Rgb markColour(Rgb link, Rgb text, Rgb back) { return contrastRatio(link, back) >= kMarkMinContrast ? link : text; }

std::string controlKey(std::string_view sName, int iIndex) {
    std::string s(sName);
    // Index 0 is a real element and gets "_0"; negative values alone give the bare name.
    if (iIndex >= 0) s += '_' + std::to_string(iIndex);
    return s;
}

std::string Control::key() const { return controlKey(name, index); }

namespace {

constexpr Font kTahoma(double dPoints) { return Font{"Tahoma", dPoints}; }
constexpr Font kSmallFonts{"Small Fonts", 6.75};
constexpr Font kArialBold{"Arial", 9.75, true};
constexpr Font kArial9{"Arial", 9};
constexpr Font kArial9Bold{"Arial", 9, true};
constexpr Font kArial9Italic{"Arial", 9, false, true};
constexpr Font kArial9Underline{"Arial", 9, false, false, true};

// The focus order: the pages' controls first (only the page in front takes
// the focus), then the tab buttons and Close.
enum Focus : int {
    // Numbers run from 0 without gaps. A name ending in 0 that is followed by "+ 4" reserves four
    // places for an array whose elements add their index: fBtnProfile0 is 1, its buttons take 1 to
    // 4, and fLstConfig is 5. An array that grows needs a larger step, or its last element shares
    // a place with the next control.
    fLstProfiles,
    fBtnProfile0,
    fLstConfig = fBtnProfile0 + 4,
    fBtnConfig0,
    fBtnGo1 = fBtnConfig0 + 4,
    fBtnGo0,
    fLstCache,
    fBtnCache0,
    fChkCache,
    fLstDemos,
    fTxtDemoDate,
    fBtnDemos3,
    fBtnDemos1,
    fBtnGoDemo0,
    fChkDemo0,
    fLstPacks = fChkDemo0 + 4,
    fTxtAbout0,
    fTxtAbout1,
    fTxtAbout3,
    fTxtAbout2,
    fOptTab0,
    fBtnGo2 = fOptTab0 + 4,
};

std::vector<Control> makeControls() {
    std::vector<Control> v;
    // The returned reference holds only until the next add, since growing the vector may move its
    // elements. Names and tips are stored as views, so they must refer to text that outlives the
    // table, such as literals and the header's constants.
    auto add = [&v](Control c) -> Control& { return v.emplace_back(std::move(c)); };

    // The banner and the tab buttons.
    add({.name = kShpBack,
         .index = 0,
         .kind = Kind::Shape,
         .rect = {-480, -120, 10335, 1095},
         .back = Colour::TitleBar});
    // The text is an owning string because one row is put together at run time.
    struct Banner {
        Rect rect;
        std::string text;
        Font font;
        Align align;
    };
    const Banner banner[] = {
        {{120, 120, 1815, 495}, "Vorlane", kTahoma(21.75), Align::Left},
        {{165, 600, 1695, 255}, "Vorlane", kSmallFonts, Align::Left},
        {{1920, 160, 615, 375}, "2003", kTahoma(14.25), Align::Left},
        {{3960, 720, 1695, 255}, std::string("by ") + about::kAuthor, kSmallFonts, Align::Right},
    };
    for (int i = 0; i < 4; ++i) {
        const Banner& b = banner[i];
        add({.name = kLblTxt,
             .index = i,
             .kind = Kind::Label,
             .rect = b.rect,
             .text = b.text,
             .font = b.font,
             .fore = Colour::TitleBarText,
             .align = b.align,
             .flags = kTransparent});
    }
    const char* const tabCaptions[] = {"Profiles", "Cache", "Demo", "About"};
    // Neighbouring buttons among the first three overlap by 15 twips, one pixel at 96 dpi: 120 +
    // 1335 = 1455 against 1440. The fourth stands apart and ends at 5655.
    const int tabLefts[] = {120, 1440, 2760, 4320};
    for (int i = 0; i < kTabCount; ++i) {
        add({.name = kOptTab,
             .index = i,
             .kind = Kind::TabButton,
             .rect = {tabLefts[i], 1080, 1335, 255},
             .text = tabCaptions[i],
             .tabIndex = fOptTab0 + i});
    }
    // The pages, stacked in one rectangle that spans the window's width.
    for (int i = 0; i < kTabCount; ++i) {
        // The frame starts 120 twips left of the client area and ends at 6495, beyond the client
        // width of 5775, so its side edges are out of view. Controls on a page count from the
        // frame: a left of 240 appears at 120 in the window.
        add({.name = kFrmMain,
             .index = i,
             .kind = Kind::Page,
             .rect = {-120, 1440, 6615, 4335},
             .text = tabCaptions[i]});
    }

    // The bottom of the window.
    add({.name = kBtnGo,
         .index = 2,
         .kind = Kind::Button,
         .rect = {120, 5925, 1215, 375},
         .text = "Close",
         .tabIndex = fBtnGo2,
         .flags = kCancel});
    // This label and the version label below it both end at 5655, which leaves the same 120 twips
    // at the right that Close has at the left.
    add({.name = kLblWIP,
         .kind = Kind::Label,
         .rect = {4200, 6000, 1455, 255},
         .text = "BETA",
         .font = {"MS Sans Serif", 8.25, true},
         .fore = Colour::DarkRed,
         .align = Align::Right});
    add({.name = kLblVer,
         .kind = Kind::Label,
         .rect = {3720, 6240, 1935, 135},
         .text = "vX.X Build X",
         .font = kSmallFonts,
         .align = Align::Right,
         .valign = VAlign::Centre});

    // Profiles page.
    const char* const tips[] = {"Copy", "Delete", "Edit", "Rename"};
    // The position in these parallel arrays is the button's index, which profileCommandAt in the
    // wiring turns into a command. Reordering them here alone would make a button run a different
    // command from the one it shows.
    const Icon icons[] = {Icon::Copy, Icon::Delete, Icon::Edit, Icon::Rename};
    // Steps of 360 under a width of 375 let neighbours overlap by 15 twips. The last button ends
    // at 2775, flush with the right edge of the lists (240 + 2535).
    const int cmdLefts[] = {1320, 1680, 2040, 2400};
    // Adds one row of four buttons for a profile list; iFocus is the first of four consecutive
    // focus places.
    auto commandButtons = [&](std::string_view sName, int iTop, int iFocus) {
        for (int i = 0; i < 4; ++i) {
            add({.name = sName,
                 .index = i,
                 .page = 0,
                 .kind = Kind::PictureButton,
                 .rect = {cmdLefts[i], iTop, 375, 375},
                 .icon = icons[i],
                 .tip = tips[i],
                 .tabIndex = iFocus + i});
        }
    };
    add({.name = kLstProfiles,
         .page = 0,
         .kind = Kind::ListSingle,
         .rect = {240, 360, 2535, 1230},
         .tabIndex = fLstProfiles});
    // The label indices run against the layout: 1 belongs to the upper list, 0 to the lower one.
    add({.name = kLblProfiles,
         .index = 1,
         .page = 0,
         .kind = Kind::Label,
         .rect = {240, 1725, 735, 195},
         .text = "User",
         .font = kArialBold,
         .fore = Colour::GreyText,
         .valign = VAlign::Centre});
    commandButtons(kBtnProfile, 1680, fBtnProfile0);
    add({.name = kLstConfig,
         .page = 0,
         .kind = Kind::ListSingle,
         .rect = {240, 2400, 2535, 1230},
         .tabIndex = fLstConfig});
    add({.name = kLblProfiles,
         .index = 0,
         .page = 0,
         .kind = Kind::Label,
         .rect = {240, 3780, 735, 195},
         .text = "UT2003",
         .font = kArialBold,
         .fore = Colour::GreyText,
         .valign = VAlign::Centre});
    commandButtons(kBtnConfig, 3720, fBtnConfig0);
    // The btnGo array is spread over two parents: 0 and 1 stand on this page, 2 is Close on the
    // window itself. Code that walks the array must not assume one page.
    add({.name = kBtnGo,
         .index = 1,
         .page = 0,
         .kind = Kind::CaptionButton,
         .rect = {3240, 3480, 1215, 615},
         .text = "Unreal&Ed",
         .icon = Icon::Editor,
         .tabIndex = fBtnGo1});
    add({.name = kBtnGo,
         .index = 0,
         .page = 0,
         .kind = Kind::CaptionButton,
         .rect = {4560, 3480, 1215, 615},
         .text = "&Play",
         .icon = Icon::Play,
         .tabIndex = fBtnGo0});

    // Cache page.
    add({.name = kLstCache,
         .page = 1,
         .kind = Kind::ListExtended,
         .rect = {240, 240, 2535, 3765},
         .tabIndex = fLstCache});
    // Access keys repeat between pages: E here and in UnrealEd, P in Play and Play Demo. Within a
    // single page they differ.
    add({.name = kBtnCache,
         .index = 0,
         .page = 1,
         .kind = Kind::Button,
         .rect = {3000, 360, 1215, 375},
         .text = "&Extract",
         .tabIndex = fBtnCache0});
    add({.name = kChkCache,
         .page = 1,
         .kind = Kind::CheckBox,
         .rect = {4320, 360, 1575, 375},
         .text = "Delete cache file after uncaching",
         .tabIndex = fChkCache,
         .flags = kWrapCaption});
    add({.name = kShpF, .page = 1, .kind = Kind::Line, .rect = {2880, 1560, 2880, 0}});
    // Wiring::swapTabs replaces this text when the Cache tab is opened; it stays if that step
    // fails.
    add({.name = kLblCacheFld, .page = 1, .kind = Kind::Label, .rect = {2880, 1680, 2895, 2415}, .text = "..."});

    // Demo page.
    add({.name = kLstDemos,
         .page = 2,
         .kind = Kind::ListSingle,
         .rect = {240, 240, 2535, 3375},
         .tabIndex = fLstDemos,
         .flags = kAskedTip});
    add({.name = kBtnGoDemo,
         .index = 0,
         .page = 2,
         .kind = Kind::CaptionButton,
         .rect = {3240, 240, 1215, 615},
         .text = "&Play Demo",
         .icon = Icon::Play,
         .tabIndex = fBtnGoDemo0});
    // The index of each option is also its slot in the array that Wiring::demoOptions hands to the
    // play action, so the order here carries meaning.
    const char* const options[] = {"NoFrameCap", "TimeBased", "3rdPerson", "Loop"};
    for (int i = 0; i < 4; ++i) {
        add({.name = kChkDemo,
             .index = i,
             .page = 2,
             .kind = Kind::CheckBox,
             .rect = {3360, 1200 + 240 * i, 2295, 255},
             .text = options[i],
             .tabIndex = fChkDemo0 + i});
    }
    add({.name = kLblDemos,
         .page = 2,
         .kind = Kind::Label,
         .rect = {3240, 2640, 2175, 255},
         .text = "Missing Packages",
         .valign = VAlign::Centre});
    add({.name = kLstPacks,
         .page = 2,
         .kind = Kind::ListSingle,
         .rect = {3240, 2880, 2535, 1230},
         .tabIndex = fLstPacks,
         .flags = kSmallerFont});
    add({.name = kLblDemo,
         .page = 2,
         .kind = Kind::Label,
         .rect = {240, 3675, 1455, 135},
         .text = "Creation date",
         .font = kSmallFonts,
         .fore = Colour::GreyText,
         .valign = VAlign::Centre});
    // The text is replaced when a demo is clicked. Its tip describes the list's current demo, as
    // this box has no rows.
    add({.name = kTxtDemoDate,
         .page = 2,
         .kind = Kind::DisplayBox,
         .rect = {240, 3840, 1695, 285},
         .text = "date time",
         .back = Colour::ButtonFace,
         .tabIndex = fTxtDemoDate,
         .flags = kSmallerFont | kAskedTip});
    // This array holds just elements 3 and 1, the two that demoCommandAt accepts. Looking up
    // btnDemos with 0 or 2 finds nothing.
    add({.name = kBtnDemos,
         .index = 3,
         .page = 2,
         .kind = Kind::PictureButton,
         .rect = {2040, 3720, 375, 375},
         .icon = Icon::Rename,
         .tip = "Rename",
         .tabIndex = fBtnDemos3});
    add({.name = kBtnDemos,
         .index = 1,
         .page = 2,
         .kind = Kind::PictureButton,
         .rect = {2400, 3720, 375, 375},
         .icon = Icon::Delete,
         .tip = "Delete",
         .tabIndex = fBtnDemos1});

    // About page.
    struct AboutLabel {
        int index;
        int left;
        int top;
        const char* text;
        Font font;
    };
    // Rows follow the page from top to bottom, not their indices, and 10 to 12 do not occur. Look
    // a label up by its index, never by its position.
    const AboutLabel labels[] = {
        {0, 360, 360, "Author", kArial9Bold},
        {1, 480, 600, about::kAuthor, kArial9},
        {3, 360, 960, "Additional coding", kArial9Bold},
        {4, 480, 1200, about::kCoAuthor, kArial9},
        {2, 360, 1560, "Special Thanks To", kArial9Bold},
        {5, 480, 1800, about::kThanksIdea, kArial9},
        {6, 2640, 1800, "for the initial idea", kArial9Italic},
        {7, 480, 2040, about::kThanksSupport, kArial9},
        {8, 2640, 2040, "for his enthusiastic support", kArial9Italic},
        {13, 480, 2280, about::kThanksTester, kArial9},
        {14, 2640, 2280, "as my first betatester", kArial9Italic},
        {9, 360, 3240, "Contacts", kArial9Bold},
    };
    for (const AboutLabel& l : labels) {
        // Only the two longer notes in the right column get the extra width. A name at 480 ends at
        // 2535, short of the notes at 2640; with 2415 it would reach 2895 and run under them.
        const int iWidth = (l.index == 8 || l.index == 14) ? 2415 : 2055;
        add({.name = kLblAbout,
             .index = l.index,
             .page = 3,
             .kind = Kind::Label,
             .rect = {l.left, l.top, iWidth, 255},
             .text = l.text,
             .font = l.font,
             .valign = VAlign::Centre});
    }
    struct AboutBox {
        int left;
        int top;
        const char* text;
    };
    const AboutBox boxes[] = {
        {480, 3480, about::kWebSite},
        {3240, 3480, about::kWebSite2},
        {3240, 3720, about::kWebSite3},
        {480, 3720, about::kMail},
    };
    // Box 3 is at the left of the second row and box 2 at its right, so Tab visits 0, 1, 3, 2: row
    // by row, left to right.
    const int boxFocus[] = {fTxtAbout0, fTxtAbout1, fTxtAbout2, fTxtAbout3};
    for (int i = 0; i < 4; ++i) {
        Control& c = add({.name = kTxtAbout,
                          .index = i,
                          .page = 3,
                          .kind = Kind::DisplayBox,
                          .rect = {boxes[i].left, boxes[i].top, 1935, 285},
                          .text = boxes[i].text,
                          .font = kArial9,
                          .back = Colour::ButtonFace,
                          .tabIndex = boxFocus[i]});
        // Only the mail box is a link, and Wiring::aboutLinkClick tests for the same index 3; the
        // two must change together.
        if (i == 3) {
            c.font = kArial9Underline;
            c.fore = Colour::Blue;
            c.tip = "Write a mail";
            c.flags = kLink;
        }
    }
    return v;
}

}  // namespace

const std::vector<Control>& controls() {
    // Initialised once, even when several threads make the first call, and constant afterwards.
    static const std::vector<Control> v = makeControls();
    return v;
}

const Control* findControl(std::string_view sName, int iIndex) {
    for (const Control& c : controls()) {
        // Name and index must both match. Leaving out the index for an array asks for -1, so
        // findControl(kBtnGo) returns nullptr.
        if (c.name == sName && c.index == iIndex) return &c;
    }
    return nullptr;
}

// Builds a new vector on each call; labels, shapes and pages drop out through their tabIndex of
// -1.
std::vector<const Control*> focusOrder() {
    std::vector<const Control*> v;
    for (const Control& c : controls()) {
        if (c.tabIndex >= 0) v.push_back(&c);
    }
    // Controls that share a place would keep their creation order, so the result stays
    // predictable.
    std::stable_sort(v.begin(), v.end(), [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return v;
}

const std::vector<ListMenu>& listMenus() {
    // The position of a caption is the item number that Wiring::menuItem receives, so the order
    // must agree with kPacksExtractOne, kPacksExtractAll and kPacksUseCached.
    static const std::vector<ListMenu> v = {
        {kLstPacks, {"Extract from cache", "Extract all cached packages", "Use the cached version"}},
    };
    return v;
}

const ListMenu* menuFor(std::string_view sList) {
    for (const ListMenu& m : listMenus()) {
        if (m.list == sList) return &m;
    }
    return nullptr;
}

}  // namespace vln::window

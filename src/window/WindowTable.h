// The main window as data: every control with its name, index, page, kind,
// place, text, font, colours, icon, tool tip and place in the focus order.
// Both front ends create their native controls from this one table, so the
// two windows cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vln::window {

// The controls' names, spelled only here: the table of controls, the wiring
// and the state file know each control by one of these, with its index for an
// element of an array.

// The banner, the tab buttons, the pages and the bottom of the window.
inline constexpr std::string_view kShpBack = "shpBack";
inline constexpr std::string_view kLblTxt = "lblTxt";
inline constexpr std::string_view kOptTab = "optTab";
inline constexpr std::string_view kFrmMain = "frmMain";
inline constexpr std::string_view kBtnGo = "btnGo";
inline constexpr std::string_view kLblWIP = "lblWIP";
inline constexpr std::string_view kLblVer = "lblVer";
// Profiles page.
inline constexpr std::string_view kLstProfiles = "lstProfiles";
inline constexpr std::string_view kLblProfiles = "lblProfiles";
inline constexpr std::string_view kBtnProfile = "btnProfile";
inline constexpr std::string_view kLstConfig = "lstConfig";
inline constexpr std::string_view kBtnConfig = "btnConfig";
// Cache page.
inline constexpr std::string_view kLstCache = "lstCache";
inline constexpr std::string_view kBtnCache = "btnCache";
inline constexpr std::string_view kChkCache = "chkCache";
inline constexpr std::string_view kShpF = "shpF";
inline constexpr std::string_view kLblCacheFld = "lblCacheFld";
// Demo page.
inline constexpr std::string_view kLstDemos = "lstDemos";
inline constexpr std::string_view kBtnGoDemo = "btnGoDemo";
inline constexpr std::string_view kChkDemo = "chkDemo";
inline constexpr std::string_view kLblDemos = "lblDemos";
inline constexpr std::string_view kLstPacks = "lstPacks";
inline constexpr std::string_view kLblDemo = "lblDemo";
inline constexpr std::string_view kTxtDemoDate = "txtDemoDate";
inline constexpr std::string_view kBtnDemos = "btnDemos";
// About page.
inline constexpr std::string_view kLblAbout = "lblAbout";
inline constexpr std::string_view kTxtAbout = "txtAbout";

// The window's caption and its client area in twips.
inline constexpr const char* kWindowCaption = "Vorlane";
inline constexpr int kClientWidth = 5775;
inline constexpr int kClientHeight = 6405;

// The number of tabs (and tab pages): 0 Profiles, 1 Cache, 2 Demo, 3 About.
inline constexpr int kTabCount = 4;

// Twips to pixels at a given number of dots per inch: 15 twips make one pixel
// at 96. Halves round up, as the Qt window rounds them.
int twipsToPixels(int iTwips, int iDpi = 96);

enum class Kind : uint8_t {
    Shape,          // a filled rectangle (the banner)
    Line,           // a separator line; its rectangle has height 0
    Label,          // static text
    TabButton,      // an option button drawn as a push button; one of them is pressed
    Page,           // a titled frame; the controls of page i stand on it
    Button,         // a push button with a caption
    PictureButton,  // a push button with a 16x16 icon, no caption, and a tool tip
    CaptionButton,  // a push button with a 16/32/48 icon above its caption
    ListSingle,     // a list box, single selection
    ListExtended,   // a list box, extended selection (click, Shift-click, Ctrl-click)
    CheckBox,
    DisplayBox,  // a read-only text box without a frame that reads as text on the page
};

// Colours: the system's, read when the control is made, or a fixed one.
enum class Colour : uint8_t {
    Default,       // what the control has anyway
    TitleBar,      // the active title bar
    TitleBarText,  // the active title bar's text
    GreyText,      // the system's grey (disabled) text
    DarkRed,       // 192, 0, 0
    Blue,          // 0, 0, 255
    ButtonFace,    // the face of a push button
};

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The fixed colours; nothing for the system's colours and Default.
std::optional<Rgb> fixedColour(Colour e);

// How far two colours stand apart, from 1 (the same) to 21 (black on white):
// the ratio of their relative luminances, each plus 0.05.
double contrastRatio(Rgb a, Rgb b);
// The least contrast against its background at which a marked row's colour
// is used; below it the row keeps the normal text colour.
inline constexpr double kMarkMinContrast = 4.5;
// The text colour of a marked row on a list's background: the system's link
// colour when it stands out enough from the background, else the normal
// text colour (the row's italic marks it either way).
Rgb markColour(Rgb link, Rgb text, Rgb back);

enum class Align : uint8_t { Left, Right };
enum class VAlign : uint8_t { Top, Centre };

// The icons of the picture buttons and the caption buttons.
enum class Icon : uint8_t { None, Copy, Delete, Edit, Rename, Play, Editor };

// A font by face and size in points; an empty face means the toolkit's
// default dialog font.
struct Font {
    std::string_view face{};
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool isDefault() const { return face.empty(); }
};

// Left, top, width and height in twips, relative to the client area (for the
// controls of the window) or to the page (for the controls of a page).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// What a front end must do beyond the kind, font and colours.
enum Flag : uint32_t {
    kNoFlags = 0,
    // The text needs a font a little smaller than the default on faces wider
    // than the classic one (a demo's date, a package's name with its size).
    kSmallerFont = 1u << 0,
    // The check box's caption wraps inside its rectangle.
    kWrapCaption = 1u << 1,
    // A live link: hand cursor; Enter and Space act as a click.
    kLink = 1u << 2,
    // The window's cancel button: Esc presses it.
    kCancel = 1u << 3,
    // Drawn without a background, over the banner.
    kTransparent = 1u << 4,
    // The tool tip is asked of the wiring (Wiring::tipText) each time it is
    // about to show, for the row under the pointer in a list: a demo's
    // details, read only when first wanted.
    kAskedTip = 1u << 5,
};

struct Control {
    std::string_view name{};
    int index = -1;  // -1: not an element of a control array
    int page = -1;   // -1: on the window; 0..3: on page frmMain(page)
    Kind kind = Kind::Label;
    Rect rect{};
    std::string text{};  // caption or text ("" for none); '&' marks the access key
    Font font{};
    Colour fore = Colour::Default;
    Colour back = Colour::Default;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    Icon icon = Icon::None;
    std::string_view tip{};  // tool tip ("" for none)
    int tabIndex = -1;       // place in the focus order, -1 when it takes no focus
    uint32_t flags = kNoFlags;

    bool has(Flag f) const { return (flags & f) != 0; }
    // "btnGo_2" for an element of an array, the bare name otherwise: the name
    // by which front ends and the state file know the control.
    std::string key() const;
};

// Every control of the window, in creation order (later controls lie above
// earlier ones where they overlap): the banner, the tab buttons, the four
// pages, the bottom of the window, then each page's controls.
const std::vector<Control>& controls();

// The control named sName with index iIndex (-1 for none); nullptr when the
// window has no such control.
const Control* findControl(std::string_view sName, int iIndex = -1);

// "btnGo_2" for (btnGo, 2), "lstProfiles" for (lstProfiles, -1).
std::string controlKey(std::string_view sName, int iIndex);

// The controls that take the focus, in the order Tab moves through them.
std::vector<const Control*> focusOrder();

// A list box's context menu: its items' captions in order.
struct ListMenu {
    std::string_view list{};
    std::vector<std::string_view> items{};
};
const std::vector<ListMenu>& listMenus();
// The context menu of a list; nullptr when it has none.
const ListMenu* menuFor(std::string_view sList);

// The items of lstPacks' context menu.
inline constexpr int kPacksExtractOne = 0;  // "Extract from cache"
inline constexpr int kPacksExtractAll = 1;  // "Extract all cached packages"
inline constexpr int kPacksUseCached = 2;   // "Use the cached version"

}  // namespace vln::window

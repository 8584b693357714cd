// The native class and window styles of each kind of control of the window
// table: what a control's kind and its few look properties make of it,
// checked without a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "NativeClass.h"

namespace vln::win32 {
namespace {

using window::Align;
using window::Control;
using window::Kind;
using window::VAlign;

// The page row spells out its own bits instead of using this set, because a page is expected
// without WS_VISIBLE.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// The later tab button has a tabIndex yet expects neither bit: a second WS_GROUP would start a new
// group there and split the radio buttons.
constexpr DWORD kStop = WS_TABSTOP | WS_GROUP;  // a control in the focus order
// Shared by both list kinds; the extended one only adds LBS_EXTENDEDSEL. An owner-drawn list box
// keeps its rows' texts only with LBS_HASSTRINGS, and tells its parent of a new selection only
// with LBS_NOTIFY.
constexpr DWORD kList =
    kChild | kStop | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

// A row sets just the properties that matter to it; those it leaves out keep the defaults of
// Control.
struct Case {
    const char* szWhat;
    Control c;
    NativeClass expected;
};

// Styles are compared whole, so a surplus bit fails a row just as a missing one does.
TEST(NativeClass, EachKindMakesItsClassAndStyles) {
    const Case cases[] = {
        {"banner", {.kind = Kind::Shape}, {"STATIC", kChild | SS_LEFT}},
        {"line", {.kind = Kind::Line}, {"STATIC", kChild | SS_ETCHEDHORZ}},
        {"label", {.kind = Kind::Label}, {"STATIC", kChild | SS_NOPREFIX | SS_LEFT}},
        {"label on the right, centred",
         {.kind = Kind::Label, .align = Align::Right, .valign = VAlign::Centre},
         {"STATIC", kChild | SS_NOPREFIX | SS_RIGHT | SS_CENTERIMAGE}},
        {"first tab button starts the group",
         {.index = 0, .kind = Kind::TabButton, .tabIndex = 1},
         {"BUTTON", kChild | kStop | BS_AUTORADIOBUTTON | BS_PUSHLIKE}},
        {"later tab button joins it, without the group's one tab stop",
         {.index = 2, .kind = Kind::TabButton, .tabIndex = 3},
         {"BUTTON", kChild | BS_AUTORADIOBUTTON | BS_PUSHLIKE}},
        {"page", {.index = 1, .kind = Kind::Page}, {kPageClass, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT}},
        {"button", {.kind = Kind::Button, .tabIndex = 5}, {"BUTTON", kChild | kStop | BS_PUSHBUTTON}},
        {"picture button",
         {.kind = Kind::PictureButton, .tabIndex = 5},
         {"BUTTON", kChild | kStop | BS_PUSHBUTTON | BS_ICON}},
        {"caption button",
         {.kind = Kind::CaptionButton, .tabIndex = 5},
         {"BUTTON", kChild | kStop | BS_PUSHBUTTON | BS_CENTER}},
        {"single-selection list", {.kind = Kind::ListSingle, .tabIndex = 5}, {"LISTBOX", kList, WS_EX_CLIENTEDGE}},
        {"extended list",
         {.kind = Kind::ListExtended, .tabIndex = 5},
         {"LISTBOX", kList | LBS_EXTENDEDSEL, WS_EX_CLIENTEDGE}},
        {"check box", {.kind = Kind::CheckBox, .tabIndex = 5}, {"BUTTON", kChild | kStop | BS_AUTOCHECKBOX}},
        {"check box with a wrapping caption",
         {.kind = Kind::CheckBox, .tabIndex = 5, .flags = window::kWrapCaption},
         {"BUTTON", kChild | kStop | BS_AUTOCHECKBOX | BS_MULTILINE}},
        {"display box", {.kind = Kind::DisplayBox}, {"EDIT", kChild | ES_READONLY | ES_AUTOHSCROLL | ES_LEFT}},
        {"display box in the focus order",
         {.kind = Kind::DisplayBox, .tabIndex = 5},
         {"EDIT", kChild | kStop | ES_READONLY | ES_AUTOHSCROLL | ES_LEFT}},
    };
    // Kinds met so far. A kind with two rows, such as Label, counts once, so the 16 rows give 12
    // kinds. The check after the loop needs the enumerators to run from 0 without gaps up to
    // DisplayBox; a kind put before it without a row then fails the test.
    std::set<Kind> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const NativeClass n = nativeClassOf(c.c);
        EXPECT_EQ(n.sClass, c.expected.sClass);
        // The exclusive or leaves the bits that only one side has: a lost WS_TABSTOP alone prints
        // as 10000 in hex.
        EXPECT_EQ(n.style, c.expected.style) << std::hex << (n.style ^ c.expected.style) << " differ";
        EXPECT_EQ(n.exStyle, c.expected.exStyle);
        kinds.insert(c.c.kind);
    }
    // Every kind of the table has a row.
    EXPECT_EQ(kinds.size(), static_cast<size_t>(Kind::DisplayBox) + 1);
}

}  // namespace
}  // namespace vln::win32

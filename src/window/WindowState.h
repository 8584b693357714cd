// The state file that a running window writes for the window tests (named by
// VLN_STATE_FILE): one format, made here, for both front ends.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vln::window {

// A rectangle in the window's client pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ListState {
    std::string name;                // "lstProfiles"
    std::vector<std::string> items;  // UTF-8
    int current = -1;                // the chosen row, -1 for none
    bool hasRow = false;             // the list has rows; firstRow is the first one's place
    PixelRect firstRow;
};

struct ControlRect {
    std::string key;  // the control's key, "btnGo_2", "lstProfiles"
    PixelRect rect;
};

// What a front end reports about its window.
struct WindowState {
    int tab = -1;       // the pressed tab button
    std::string focus;  // the key of the control with the focus, "" for none
    std::vector<ListState> lists;
    std::string demoDate;  // txtDemoDate's text
    int raised = 0;        // how often a second start asked to bring the window to the front
    std::string tip;       // the tool tip last shown over a control (Wiring::lastTip)
    std::vector<ControlRect> rects;
    // The captions that do not fit their controls, each as
    // "<control> needs <w>x<h> has <w>x<h>"; none when the front end does
    // not measure them.
    std::optional<std::vector<std::string>> misfits;
};

// The head of the state file:
//   "tab=<index>\nfocus=<control>\n", then for each list
//   "<list>=<a|b|c>\n<list>.current=<row>\n", then "txtDemoDate=<text>\n",
//   "raised=<n>\n" and "tip=<text>\n", and when the front end measures its
//   captions "misfits=<a|b>\n".
std::string stateHead(const WindowState& st);
// The rectangles: "<control>.rect=<x> <y> <width> <height>\n" for every
// control, then "<list>.row=<x> <y> <width> <height>\n" for the first row of
// each list that has rows.
std::string stateRects(const WindowState& st);
// The whole file: stateHead, then stateRects.
std::string stateText(const WindowState& st);

// Replaces the state file sFile (a path in the program's 8-bit encoding) with
// sText whole, so that a test never reads half a state.
std::error_code stateFileWrite(const std::string& sFile, const std::string& sText);

}  // namespace vln::window

/*
 * Turns a WindowState into the lines of the state file and writes them out. stateText joins the
 * head, which holds the plain values and lists, with the rectangles, which share one line format
 * through appendRect. Building the text touches no file; only stateFileWrite does.
 */
#include "WindowState.h"

#include "AtomicFile.h"
#include "NativePath.h"

namespace vln::window {
namespace {

// "<key><x> <y> <width> <height>\n".
void appendRect(std::string& s, const std::string& sKey, const char* szSuffix, const PixelRect& r) {
    s += sKey;
    s += szSuffix;
    s += std::to_string(r.x);
    // Key "btnGo_2" with suffix ".rect=" and a rectangle at 8, 20 sized 75 by 23 gives
    // "btnGo_2.rect=8 20 75 23".
    for (const int i : {r.y, r.width, r.height}) {
        s += ' ';
        s += std::to_string(i);
    }
    s += '\n';
}

}  // namespace

std::string stateHead(const WindowState& st) {
    std::string s = "tab=" + std::to_string(st.tab) + "\nfocus=" + st.focus + "\n";
    // Each list: its entries joined by "|", and its current row.
    for (const ListState& l : st.lists) {
        s += l.name + "=";
        for (size_t i = 0; i < l.items.size(); ++i) {
            if (i) s += '|';
            s += l.items[i];
        }
        s += "\n" + l.name + ".current=" + std::to_string(l.current) + "\n";
    }
    s += "txtDemoDate=" + st.demoDate + "\n";
    s += "raised=" + std::to_string(st.raised) + "\n";
    s += "tip=" + st.tip + "\n";
    // A measured window without misfits still gets an empty "misfits=" line; no line at all means
    // that nothing was measured.
    if (st.misfits) {
        s += "misfits=";
        for (size_t i = 0; i < st.misfits->size(); ++i) {
            if (i) s += '|';
            s += (*st.misfits)[i];
        }
        s += '\n';
    }
    return s;
}

std::string stateRects(const WindowState& st) {
    std::string s;
    for (const ControlRect& r : st.rects) appendRect(s, r.key, ".rect=", r.rect);
    // The first row of each list; the rows are equally high.
    for (const ListState& l : st.lists) {
        // A list without rows gets no ".row=" line, rather than one of zeros.
        if (l.hasRow) appendRect(s, l.name, ".row=", l.firstRow);
    }
    return s;
}

std::string stateText(const WindowState& st) { return stateHead(st) + stateRects(st); }

std::error_code stateFileWrite(const std::string& sFile, const std::string& sText) {
    return writeFileAtomic(fsPathAsIs(sFile), sText);
}

}  // namespace vln::window

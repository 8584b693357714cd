// The list boxes of the window as the modules see them. The Qt adapter wraps a
// QListWidget, the Win32 one a LISTBOX; MemoryList serves the module tests. In
// all, selecting an entry raises the list's Click handler, as the window's
// lists do.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

// How a marked entry is drawn, each style readable on any system colours.
enum class MarkStyle : uint8_t {
    Note,     // italic, in the link colour where that stands out: a fact to know (cached, installed)
    Warning,  // bold, in the text colour: a version that differs from the one wanted
};

class IList {
public:
    virtual ~IList() = default;

    virtual void clear() = 0;
    virtual void add(const std::string& sText) = 0;
    virtual int32_t count() const = 0;
    // The text at a position; "" outside 0 .. count-1.
    virtual std::string text(int32_t iIdx) const = 0;
    // The position of the chosen (selected) entry, -1 when there is none; an
    // entry that only has the keyboard's focus mark is not chosen.
    virtual int32_t currentIndex() const = 0;
    // Makes iIdx the current (and, in a single-selection list, the only
    // selected) entry and raises the Click handler; -1 clears the selection.
    virtual void select(int32_t iIdx) = 0;
    virtual bool isSelected(int32_t iIdx) const = 0;
    // Marks an entry: it is drawn in the style eStyle and shows sTip as its
    // tool tip. An empty tip removes the mark; clear() removes them all, and
    // a position outside 0 .. count-1 is ignored.
    virtual void markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) = 0;
    void markSet(int32_t iIdx, const std::string& sTip) { markSet(iIdx, sTip, MarkStyle::Note); }
    // The tip of an entry's mark; "" when it has none.
    virtual std::string markGet(int32_t iIdx) const = 0;
    // The style of an entry's mark; Note as well for an entry without one.
    virtual MarkStyle markStyle(int32_t iIdx) const = 0;
};

}  // namespace vln

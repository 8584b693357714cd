// IList over a native LISTBOX: single selection, or extended selection (click,
// Shift-click, Ctrl-click) when the control has LBS_EXTENDEDSEL.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IList.h"
#include "WinText.h"

namespace vln::win32 {

class Win32List : public IList {
public:
    explicit Win32List(HWND hList);
    ~Win32List() override;
    Win32List(const Win32List&) = delete;
    Win32List& operator=(const Win32List&) = delete;

    HWND handle() const { return m_hList; }

    // The list's Click handler.
    std::function<void()> onClick;

    // The owner window passes on every LBN_SELCHANGE of the control. Click is
    // raised only when the set of chosen rows really changed: a click on the
    // row that is already chosen, or the keyboard focus moving without
    // choosing, raises nothing.
    void selChanged();

    void clear() override;
    void add(const std::string& sText) override;
    int32_t count() const override;
    std::string text(int32_t iIdx) const override;
    int32_t currentIndex() const override;
    void select(int32_t iIdx) override;
    bool isSelected(int32_t iIdx) const override;
    // Marks an entry: a note drawn italic in the link colour, a warning
    // bold, with sTip as its tool tip; an empty tip removes the mark. The
    // control must be owner-drawn
    // (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) for the style to show.
    using IList::markSet;
    void markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) override;
    std::string markGet(int32_t iIdx) const override;
    MarkStyle markStyle(int32_t iIdx) const override;

    // Draws a row of the owner-drawn control (WM_DRAWITEM of its parent).
    void drawItem(const DRAWITEMSTRUCT& dis);
    // The row under a point of the control's client area, -1 for none.
    int32_t rowAt(POINT pt) const;

private:
    bool extended() const;
    std::vector<int32_t> chosenRows() const;
    void raiseClick();
    // Deletes the marks' fonts; they are made again from the list's font.
    void fontsDrop();

    HWND m_hList;
    // The chosen rows when Click was last raised or the list last changed.
    std::vector<int32_t> m_lastChosen;
    // The widest row's width in pixels, and the width that the list scrolls
    // over (0: none), for the horizontal scroll bar.
    int m_iWidest = 0;
    int m_iExtent = 0;
    MeasureDc m_measure;  // where the rows are measured
    struct Mark {
        std::string sTip;  // "" for none
        MarkStyle eStyle = MarkStyle::Note;
    };
    std::vector<Mark> m_marks;       // each row's mark
    HFONT m_hBaseFont = nullptr;     // the font the marks' fonts were made from
    HFONT m_hNoteFont = nullptr;     // its italic form, for notes
    HFONT m_hWarningFont = nullptr;  // its bold form, for warnings
};

}  // namespace vln::win32

// IList over a native LISTBOX: single selection, or extended selection (click,
// Shift-click, Ctrl-click) when the control has LBS_EXTENDEDSEL.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IList.h"

namespace vln::win32 {

class Win32List : public IList {
public:
    explicit Win32List(HWND hList);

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

private:
    bool extended() const;
    std::vector<int32_t> chosenRows() const;
    void raiseClick();

    HWND m_hList;
    std::vector<int32_t> m_lastChosen;
    int m_iWidest =
        0;  // the widest row's width in pixels, for the horizontal scroll bar  // the chosen rows when Click was last raised or the list last changed
};

}  // namespace vln::win32

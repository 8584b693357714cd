// An in-memory list box for tests and for code that has no window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IList.h"

namespace vln {

class MemoryList : public IList {
public:
    // Raised by select(), as a click on the window's list would be.
    std::function<void()> onClick;

    void clear() override {
        m_vItems.clear();
        m_vSelected.clear();
        m_vMarks.clear();
        m_vStyles.clear();
        m_iCurrent = -1;
    }
    void add(const std::string& sText) override {
        m_vItems.push_back(sText);
        m_vSelected.push_back(false);
        m_vMarks.emplace_back();
        m_vStyles.push_back(MarkStyle::Note);
    }
    int32_t count() const override { return static_cast<int32_t>(m_vItems.size()); }
    std::string text(int32_t iIdx) const override {
        return (iIdx >= 0 && iIdx < count()) ? m_vItems[static_cast<size_t>(iIdx)] : std::string();
    }
    int32_t currentIndex() const override { return m_iCurrent; }
    void select(int32_t iIdx) override {
        if (iIdx < -1 || iIdx >= count()) return;
        m_vSelected.assign(m_vItems.size(), false);
        m_iCurrent = iIdx;
        if (iIdx >= 0) m_vSelected[static_cast<size_t>(iIdx)] = true;
        if (onClick) onClick();
    }
    bool isSelected(int32_t iIdx) const override {
        return iIdx >= 0 && iIdx < count() && m_vSelected[static_cast<size_t>(iIdx)];
    }
    using IList::markSet;
    void markSet(int32_t iIdx, const std::string& sTip, MarkStyle eStyle) override {
        if (iIdx < 0 || iIdx >= count()) return;
        m_vMarks[static_cast<size_t>(iIdx)] = sTip;
        m_vStyles[static_cast<size_t>(iIdx)] = sTip.empty() ? MarkStyle::Note : eStyle;
    }
    std::string markGet(int32_t iIdx) const override {
        return (iIdx >= 0 && iIdx < count()) ? m_vMarks[static_cast<size_t>(iIdx)] : std::string();
    }
    MarkStyle markStyle(int32_t iIdx) const override {
        return (iIdx >= 0 && iIdx < count()) ? m_vStyles[static_cast<size_t>(iIdx)] : MarkStyle::Note;
    }

    // Extended selection, as Ctrl-click in a multi-selection list: changes the
    // selection of one entry without raising Click.
    void setSelected(int32_t iIdx, bool bOn) {
        if (iIdx >= 0 && iIdx < count()) m_vSelected[static_cast<size_t>(iIdx)] = bOn;
    }
    const std::vector<std::string>& items() const { return m_vItems; }

private:
    std::vector<std::string> m_vItems;
    std::vector<bool> m_vSelected;
    std::vector<std::string> m_vMarks;  // the tip of each entry's mark, "" for none
    std::vector<MarkStyle> m_vStyles;
    int32_t m_iCurrent = -1;
};

}  // namespace vln

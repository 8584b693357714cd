// A window makes the page it shows first with itself and each other page when
// it is first wanted. This is what both windows keep of that: which pages are
// made, and the marks given meanwhile to the check boxes of the others.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "WindowTable.h"

namespace vln::window {

class PagesWaiting {
public:
    PagesWaiting() : m_marks(controls().size(), 0) {}

    bool made(int iPage) const { return !isPage(iPage) || m_made[static_cast<size_t>(iPage)]; }
    void setMade(int iPage) {
        if (isPage(iPage)) m_made[static_cast<size_t>(iPage)] = true;
    }

    // The table's entry for the control when it lies on a page not made yet;
    // nullptr otherwise.
    const Control* awaited(std::string_view sName, int iIndex) const {
        const Control* c = findControl(sName, iIndex);
        return c && c->page >= 0 && !made(c->page) ? c : nullptr;
    }

    // The mark of a box that waits.
    bool marked(const Control& c) const { return m_marks[entry(c)] != 0; }
    // Gives a box that waits its mark: true when that changes it, and the
    // box's Click is due, as a click of the box itself would raise it.
    bool mark(const Control& c, bool bOn) {
        char& cMark = m_marks[entry(c)];
        if ((cMark != 0) == bOn) return false;
        cMark = bOn ? 1 : 0;
        return true;
    }
    // The table's entries on page iPage whose boxes were marked while it
    // waited: the page shows their marks once it is made.
    std::vector<size_t> marksOn(int iPage) const {
        std::vector<size_t> v;
        const auto& table = controls();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].page == iPage && m_marks[i]) v.push_back(i);
        }
        return v;
    }

private:
    static bool isPage(int iPage) { return iPage >= 0 && iPage < kTabCount; }
    static size_t entry(const Control& c) { return static_cast<size_t>(&c - controls().data()); }

    std::array<bool, kTabCount> m_made{};
    std::vector<char> m_marks;
};

}  // namespace vln::window

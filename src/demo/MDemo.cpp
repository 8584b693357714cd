#include "MDemo.h"

// TODO(demo): the demo tab.
namespace vln {
void demosFill(AppContext&, IList& lstDemos) { lstDemos.clear(); }
std::string demoListClick(AppContext&, const IList&, IList& lstPacks) {
    lstPacks.clear();
    return {};
}
void packsFill(AppContext&, IList& lstPacks, const std::string&) { lstPacks.clear(); }
void demoOptionClick(AppContext&, int16_t, int) {}
void demoPlayClick(AppContext&, const IList&, const IList&, const IList&, const std::array<int, 4>&) {}
void demoCommand(AppContext&, IList&, int16_t) {}
}  // namespace vln

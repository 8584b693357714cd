#include "MProfiles.h"

// TODO(profiles): the sets, the commands and the launch.
namespace vln {
void profileListFill(AppContext&, IList& list, ProfileSet) {
    list.clear();
    list.add("<default>");
}
std::string profilePathGet(AppContext&, const IList&, ProfileSet) { return {}; }
void dataFolderCreate(AppContext&) {}
void profileListClick(AppContext&, const IList&, ProfileSet) {}
void profileCommand(AppContext&, IList&, ProfileSet, int16_t) {}
void gameLaunch(AppContext&, const IList&, const IList&, int16_t) {}
}  // namespace vln

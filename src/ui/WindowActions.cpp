/*
 * Builds the table of calls through which the window reaches the rest of the program. The entries
 * bind the application context and pass the window's lists, indexes and options on unchanged.
 * appExit is left unset here: the Win32 window fills it in its own constructor, because that call
 * needs the window as well as the context.
 */
#include "WindowActions.h"

#include "MCache.h"
#include "MDemo.h"

namespace vln::ui {

WindowActions moduleActions(AppContext& ctx) {
    WindowActions a;
    // The lambdas copy this pointer, so the table may outlive this call but not the context behind
    // it.
    AppContext* c = &ctx;
    a.profileListFill = [c](IList& list, ProfileSet eSet) { profileListFill(*c, list, eSet); };
    a.profileListClick = [c](const IList& list, ProfileSet eSet) { profileListClick(*c, list, eSet); };
    a.profileCommand = [c](IList& list, ProfileSet eSet, int16_t i) { profileCommand(*c, list, eSet, i); };
    a.gameLaunch = [c](const IList& p, const IList& cfg, int16_t i) { gameLaunch(*c, p, cfg, i); };
    a.cacheListFill = [c](IList& list) { cacheListFill(*c, list); };
    a.convTableGet = [c] { return convTableGet(*c); };
    a.cacheExtract = [c](IList& list, bool bDelete) { cacheExtract(*c, list, bDelete); };
    a.demosFill = [c](IList& list) { demosFill(*c, list); };
    a.demoListClick = [c](const IList& demos, IList& packs, const std::function<void(const std::string&)>& fnDate) {
        demoListClick(*c, demos, packs, fnDate);
    };
    a.demoOptionClick = [c](int16_t i, int v) { demoOptionClick(*c, i, v); };
    a.demoPlayClick = [c](const IList& d, const IList& p, const IList& cfg, const std::array<int, 4>& o) {
        demoPlayClick(*c, d, p, cfg, o);
    };
    a.demoCommand = [c](IList& list, int16_t i) { demoCommand(*c, list, i); };
    a.shellOpen = [c](const std::string& t, const std::string& p) { return c->platform.shellOpen(t, p); };
    return a;
}

}  // namespace vln::ui

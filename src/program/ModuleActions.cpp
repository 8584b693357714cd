/*
 * Builds a table of callables that put the application context in front of the window's arguments
 * and pass the call on to a module procedure or, for shellOpen, to the platform. Results such as
 * the conversion table or a row's tip go straight back to the caller. Nothing runs while the table
 * is built; the work starts when the window invokes an entry.
 */
#include "ModuleActions.h"

#include "Install.h"
#include "MCache.h"
#include "MDemo.h"
#include "MProfiles.h"
#include "NativePath.h"

namespace vln::window {

WindowActions moduleActions(AppContext& ctx) {
    WindowActions a;
    // The lambdas copy this pointer, so they stay usable after the function returns, but ctx must
    // outlive every copy of the actions.
    AppContext* c = &ctx;
    a.profileListFill = [c](IList& list, ProfileSet eSet) { profileListFill(*c, list, eSet); };
    a.profileListClick = [c](const IList& list, ProfileSet eSet) { profileListClick(*c, list, eSet); };
    a.profileCommand = [c](IList& list, ProfileSet eSet, ProfileCommand e) { profileCommand(*c, list, eSet, e); };
    a.gameLaunch = [c](const IList& p, const IList& cfg, GameProgram e) { gameLaunch(*c, p, cfg, e); };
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
    a.demoCommand = [c](IList& list, DemoCommand e) { demoCommand(*c, list, e); };
    a.packsExtract = [c](IList& list, bool bAll) { packsExtract(*c, list, bAll); };
    a.packsVersionOffered = [c](const IList& list) { return packsVersionOffered(*c, list); };
    a.packsVersionUse = [c](IList& list) { packsVersionUse(*c, list); };
    a.demoRowTip = [c](const IList& list, int32_t iRow) { return demoRowTip(*c, list, iRow); };
    a.shellOpen = [c](const std::string& t, const std::string& p) { return c->platform.shellOpen(t, p); };
    // The strings become paths in the order given; an empty vFiles still reaches
    // downloadsInstallShow, as an empty list.
    a.filesInstall = [c](const std::vector<std::string>& vFiles) {
        std::vector<std::filesystem::path> vPaths;
        for (const std::string& s : vFiles) vPaths.push_back(fsPathAsIs(s));
        downloadsInstallShow(*c, vPaths);
    };
    return a;
}

}  // namespace vln::window

// What the window's handlers call. By default these are the modules' own
// procedures; tests replace single entries to watch or fail them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "AppContext.h"
#include "IList.h"
#include "MProfiles.h"

namespace vln::ui {

struct WindowActions {
    // Profiles page
    std::function<void(IList&, ProfileSet)> profileListFill;
    std::function<void(const IList&, ProfileSet)> profileListClick;
    std::function<void(IList&, ProfileSet, int16_t)> profileCommand;
    std::function<void(const IList&, const IList&, int16_t)> gameLaunch;  // btnGo 0 and 1
    // Cache page
    std::function<void(IList&)> cacheListFill;
    std::function<std::string()> convTableGet;
    std::function<void(IList&, bool)> cacheExtract;
    // Demo page
    std::function<void(IList&)> demosFill;
    // The Click of lstDemos, given the demo list, the package list and what
    // shows a date text in txtDemoDate.
    std::function<void(const IList&, IList&, const std::function<void(const std::string&)>&)> demoListClick;
    std::function<void(int16_t, int)> demoOptionClick;
    std::function<void(const IList&, const IList&, const IList&, const std::array<int, 4>&)> demoPlayClick;
    std::function<void(IList&, int16_t)> demoCommand;
    // About page
    std::function<int16_t(const std::string&, const std::string&)> shellOpen;
    // btnGo 2 (Close); set by whoever runs the window's shutdown.
    std::function<void()> appExit;
};

// The modules' procedures, acting on ctx. appExit is left empty.
WindowActions moduleActions(AppContext& ctx);

}  // namespace vln::ui

// The window's actions bound to the modules: what both programs hand their
// window when they put it together. The window layer itself knows the
// modules' procedures only through these actions.
#pragma once

#include "AppContext.h"
#include "WindowWiring.h"

namespace vln::window {

// The modules' procedures, acting on ctx. appExit is left empty: whoever
// runs the window's shutdown sets it.
WindowActions moduleActions(AppContext& ctx);

}  // namespace vln::window

// The window's actions and wiring, as the Qt window's code names them.
#pragma once

#include "WindowWiring.h"

namespace vln::ui {
using window::WindowActions;
}  // namespace vln::ui

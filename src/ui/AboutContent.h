// The About page's content, as the Qt window's code names it.
#pragma once

#include "WindowAbout.h"

namespace vln::ui {
namespace about = window::about;
}  // namespace vln::ui

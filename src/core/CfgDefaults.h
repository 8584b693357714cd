// The settings of a first run, when the program folder holds no settings file.
#pragma once

#include "CCfgIO.h"
#include "Platform.h"

namespace vln {

// Fills the empty settings store with the defaults: the game folder as the
// game's installer recorded it in the registry ("" when it cannot be read),
// the programs and parameters that start the game and its editor, the program
// folder, and the table of cache destinations by file extension. Neither reads
// nor writes any file.
void cfgDefaults(CCfgIO& gCfg, IPlatform& platform);

}  // namespace vln

// The settings of a first run, when the program folder holds no settings file.
#pragma once

#include "CCfgIO.h"
#include "Platform.h"

namespace vln {

// The native version's game program, relative to the game folder.
inline constexpr const char* kNativeGameExec = "System\\ut2003-bin";

// Fills the empty settings store with the defaults: the game folder as the
// game's installer recorded it in the registry ("" when it cannot be read),
// else the first of the native version's folders that holds its game program
// (which then becomes the game program); the programs and parameters that
// start the game and its editor, the program folder, the Wine prefix of a
// registry find (where there is Wine), and the table of cache destinations by
// file extension. Reads no settings file and writes none.
void cfgDefaults(CCfgIO& gCfg, IPlatform& platform);

}  // namespace vln

// The settings of a first run, when the program folder holds no settings file.
#pragma once

#include <string>

#include "CCfgIO.h"
#include "Platform.h"

namespace vln {

// The native version's game program, relative to the game folder.
inline constexpr const char* kNativeGameExec = "System\\ut2003-bin";

// Where the game was found: its folder ("" when nowhere), its game program
// relative to that folder, and the Wine prefix whose registry named it ("" for
// none, or for the default prefix, which every start finds by itself).
struct GameFound {
    std::string sFolder;
    std::string sExec;
    std::string sWinePrefix;
};

// Looks for the game: the folder that the game's installer recorded in the
// registry (where there is Wine, that of the Wine prefix in use), else the
// first of the native version's folders that holds its game program (which
// then is the game program).
GameFound gameFind(IPlatform& platform);

// Fills the empty settings store with the defaults: the game folder and game
// program as gameFind finds them, the editor program and the game's
// parameters, the program folder, the Wine prefix of a registry find (where
// there is Wine), and the table of cache destinations by file extension.
// Reads no settings file and writes none.
void cfgDefaults(CCfgIO& gCfg, IPlatform& platform);

}  // namespace vln

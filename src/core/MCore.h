// Procedures of the application core that the other modules share.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

struct AppContext;

// The path followed by a backslash, unless it already ends in one (on Linux a
// final "/" counts too). An empty path gives a single backslash.
std::string pathAddSlash(const std::string& sPath);

// A whole number with its digits grouped in thousands by sSeparator, as the
// system's number format shows it ("1.953.125" with "."); a minus sign first
// for a negative number.
std::string digitsGrouped(long long iNumber, const std::string& sSeparator);

// True when the file at the path can be opened for reading (a folder, a missing
// file, a refused or locked file give false). The file is never changed.
bool fileExists(const std::string& sPath);

// The game folder ("UPath" of "VLN.Paths") ending in a separator, or "" when
// none is set. An empty setting, or a lone separator (what startup makes of an
// empty one), names no folder: it must never stand for the root of the file
// system.
std::string gameFolderGet(AppContext& ctx);

// The folder that holds the data folder ("VLNPath" of "VLN.Paths"), ending in a
// separator. When the setting is empty or a lone separator, the program folder.
std::string dataFolderBaseGet(AppContext& ctx);

// Which of the game's programs gameRun starts: the game itself ("UExec") or
// its level editor ("UEdExec").
enum class GameProgram : uint8_t { Game, Editor };

// Starts the game or its level editor with a configuration file, a user
// profile and an extra parameter text; returns the shell's answer. Without a
// game folder nothing is started and the answer is 2 (file not found).
int16_t gameRun(AppContext& ctx, const std::string& sIniPath, const std::string& sUserIniPath, GameProgram eProgram,
                const std::string& sExtra);

}  // namespace vln

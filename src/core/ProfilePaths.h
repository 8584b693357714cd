// Where the named copies of the game's configuration ("UT2003.ini") and user
// profile ("User.ini") live, and which file a list's current entry stands for.
// The profiles module manages the copies; the demo module starts the game with
// the chosen ones.
#pragma once

#include <string>

#include "AppContext.h"
#include "IList.h"

namespace vln {

enum class ProfileSet { User, Config };  // lstProfiles / lstConfig

// The first entry of both lists: the game's own file.
inline constexpr const char* kProfileDefaultEntry = "<default>";

// Ending of every copy's file name.
inline constexpr const char* kProfileCopyExt = ".ini";

// Start of a copy's file name: "user." or "ut2003.".
const char* profilePrefix(ProfileSet eSet);

// The game's own file below the game folder: "System\User.ini" or "System\UT2003.ini".
const char* profileOwnFile(ProfileSet eSet);

// The data folder that holds the copies: the data folder base followed by "Data".
std::string profileDataFolder(AppContext& ctx);

// The full path of the copy that a name stands for.
std::string profileCopyPath(AppContext& ctx, ProfileSet eSet, const std::string& sName);

// The file the list's current entry stands for: the game's own file for
// "<default>" ("" without a game folder), else the copy of that name.
std::string profilePathGet(AppContext& ctx, const IList& list, ProfileSet eSet);

}  // namespace vln

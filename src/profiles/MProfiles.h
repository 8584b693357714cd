// The named copies of the game's configuration ("UT2003.ini") and user profile
// ("User.ini"), the two lists that choose them, the commands on them and the
// Play and editor launch.
#pragma once

#include <cstdint>
#include <string>

#include "AppContext.h"
#include "IList.h"
#include "MCore.h"
#include "ProfilePaths.h"

namespace vln {

void profileListFill(AppContext& ctx, IList& list, ProfileSet eSet);
void dataFolderCreate(AppContext& ctx);

// Click of lstProfiles / lstConfig: remembers the list's current position.
void profileListClick(AppContext& ctx, const IList& list, ProfileSet eSet);

// What the command buttons under a profile list do to its chosen entry.
enum class ProfileCommand : uint8_t { Copy, Delete, Edit, Rename };

// The command buttons of lstProfiles / lstConfig: runs eCmd on the list's
// chosen entry.
void profileCommand(AppContext& ctx, IList& list, ProfileSet eSet, ProfileCommand eCmd);

// Play and UnrealEd: starts the game or its editor with the configuration and
// the profile chosen in the two lists.
void gameLaunch(AppContext& ctx, const IList& lstProfiles, const IList& lstConfig, GameProgram eProgram);

}  // namespace vln

// The named copies of the game's configuration ("UT2003.ini") and user profile
// ("User.ini"), the two lists that choose them, the commands on them and the
// Play and editor launch.
#pragma once

#include <cstdint>
#include <string>

#include "AppContext.h"
#include "IList.h"
#include "ProfilePaths.h"

namespace vln {

void profileListFill(AppContext& ctx, IList& list, ProfileSet eSet);
void dataFolderCreate(AppContext& ctx);

// Click of lstProfiles / lstConfig: remembers the list's current position.
void profileListClick(AppContext& ctx, const IList& list, ProfileSet eSet);

// Click of btnProfile / btnConfig element iIdx (0 copy, 1 delete, 2 edit, 3 rename).
void profileCommand(AppContext& ctx, IList& list, ProfileSet eSet, int16_t iIdx);

// Click of btnGo element 0 (Play) or 1 (UnrealEd). Element 2 (Close) is the
// window's shutdown.
void gameLaunch(AppContext& ctx, const IList& lstProfiles, const IList& lstConfig, int16_t iIdx);

}  // namespace vln

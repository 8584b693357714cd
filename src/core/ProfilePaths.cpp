/*
 * Turns a list's current entry into a file path: the default entry leads to the game's own file
 * below the game folder, any other text to a copy in the data folder, with the profile set
 * choosing the file name in both cases.
 */
#include "ProfilePaths.h"

#include "MCore.h"

namespace vln {

const char* profilePrefix(ProfileSet eSet) { return eSet == ProfileSet::User ? "user." : "ut2003."; }

const char* profileOwnFile(ProfileSet eSet) {
    return eSet == ProfileSet::User ? "System\\User.ini" : "System\\UT2003.ini";
}

std::string profileDataFolder(AppContext& ctx) { return dataFolderBaseGet(ctx) + "Data"; }

std::string profileCopyPath(AppContext& ctx, ProfileSet eSet, const std::string& sName) {
    // For User and the name "duel" the file name is "user.duel.ini".
    return profileDataFolder(ctx) + "\\" + profilePrefix(eSet) + sName + kProfileCopyExt;
}

std::string profilePathGet(AppContext& ctx, const IList& list, ProfileSet eSet) {
    const int32_t iCur = list.currentIndex();
    const std::string sEntry = iCur >= 0 ? list.text(iCur) : std::string();
    if (sEntry == kProfileDefaultEntry) {
        // Without a game folder the game's own file is nowhere.
        const std::string sGame = gameFolderGet(ctx);
        return sGame.empty() ? std::string() : sGame + profileOwnFile(eSet);
    }
    return profileCopyPath(ctx, eSet, sEntry);
}

}  // namespace vln

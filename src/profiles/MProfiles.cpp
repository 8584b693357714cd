#include "MProfiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AsciiText.h"
#include "CfgNames.h"
#include "FileNames.h"
#include "FileProbe.h"
#include "MCore.h"
#include "Messages.h"
#include "NativePath.h"
#include "SafeCopy.h"

namespace vln {
namespace {

namespace fs = std::filesystem;

// Everything in which the two sets differ.
struct SetTraits {
    ProfileSet eSet;
    const char* szKey;     // remembered position in "VLN.Default"
    const char* szPrompt;  // input box of copy and rename
    const char* szCopyTitle;
    const char* szRenameTitle;
    const char* szDeleteWarning;  // on "<default>"
    const char* szRenameWarning;  // on "<default>"
    const char* szQuote;          // around the entry in the delete confirmation
    const char* szChooseFirst;    // a command or launch while nothing is selected
};

constexpr SetTraits kUser{
    ProfileSet::User,
    cfgnames::kProfilePosition,
    "Insert the new 'User.ini' profile name",
    "Vorlane Profile Copy",
    "Vorlane Profile Rename",
    "You can't delete the original User.ini file.",
    "You can't rename the original User.ini file.",
    "'",
    "Please choose a profile in the User list first.",
};

constexpr SetTraits kConfig{
    ProfileSet::Config,
    cfgnames::kConfigPosition,
    "Insert the new 'UT2003.ini' profile name",
    "Vorlane Config Copy",
    "Vorlane Config Rename",
    "You can't delete the original UT2003.ini file.",
    "You can't rename the original UT2003.ini file.",
    "",
    "Please choose a configuration in the UT2003 list first.",
};

// Copy or Edit of "<default>" while no game folder is set.
constexpr const char* kNoGameFolder =
    "The game folder is not known, so the game's own file cannot be used.\r\n"
    "Write the game folder after UPath= in VLN.cfg.";

const SetTraits& traits(ProfileSet eSet) { return eSet == ProfileSet::User ? kUser : kConfig; }

struct Copy {
    std::string sFile;   // file name as found
    std::string sEntry;  // the text between its first and second period
};

// The data folder's normal files (not hidden or system ones) named prefix +
// anything + ".ini", letters in any case (a copy made on Windows may read
// "User.Clan.INI").
std::vector<Copy> copiesFind(AppContext& ctx, const SetTraits& t, bool* pLeftover = nullptr) {
    std::vector<Copy> v;
    const std::string sPrefix = profilePrefix(t.eSet);
    const std::string sExt = kProfileCopyExt;
    std::error_code ec;
    for (fs::directory_iterator it(fsPath(profileDataFolder(ctx)), ec), end; !ec && it != end; it.increment(ec)) {
        if (pLeftover && isRenameLeftoverName(it->path())) *pLeftover = true;
        const std::string sName = fsString(it->path().filename());
        if (sName.size() < sPrefix.size() + sExt.size()) continue;  // "user.ini" has no second period
        const std::string sLower = asciiLowered(sName);
        if (sLower.compare(0, sPrefix.size(), sPrefix) != 0) continue;
        if (sLower.compare(sLower.size() - sExt.size(), sExt.size(), sExt) != 0) continue;
        if (!isNormalFile(*it)) continue;
        const size_t iSecond = sName.find('.', sPrefix.size());
        v.push_back({sName, sName.substr(sPrefix.size(), iSecond - sPrefix.size())});
    }
    // Folder enumeration has no fixed order on every platform; a stable order
    // keeps a remembered position meaning the same entry from run to run. It
    // is the order of every list of names (as Windows lists a folder).
    std::sort(v.begin(), v.end(), [](const Copy& a, const Copy& b) {
        if (a.sEntry != b.sEntry) return listOrderLess(a.sEntry, b.sEntry);
        return a.sFile < b.sFile;
    });
    return v;
}

// The remembered position as a number: the leading decimal integer of the
// text; empty or non-numeric text counts as 0.
long positionParse(const std::string& s) {
    const char* szBegin = s.c_str();
    char* szEnd = nullptr;
    const long i = std::strtol(szBegin, &szEnd, 10);
    if (szEnd == szBegin) return 0;
    return i;  // out of range saturates, which selects nothing either way
}

// Why a typed name cannot name a copy, or "" when it can. The name ends up in
// the middle of a file name ("user." name ".ini"), so spaces at either end do
// no harm on any system and are kept as typed.
std::string nameProblem(const std::string& sName) {
    static const std::string sReserved = "\\/:*?\"<>|";
    for (char c : sName) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "The name cannot be used, because it holds a control character.";
        if (sReserved.find(c) != std::string::npos)
            return "The name \"" + sName + "\" cannot be used, because a file name cannot hold the character " +
                   std::string(1, c) + ".\r\nPlease choose a name without \\ / : * ? \" < > |.";
    }
    const size_t iDot = sName.find('.');
    if (iDot != std::string::npos)
        return "The name \"" + sName + "\" cannot be used, because a name with a period would be listed as \"" +
               sName.substr(0, iDot) + "\".\r\nPlease choose a name without periods.";
    if (isDeviceName(sName))
        return "The name \"" + sName + "\" cannot be used, because " + deviceNameReason() +
               ".\r\nPlease choose another name.";
    return {};
}

// Copies sSrc to sDst, replacing sDst. The data goes to a temporary file of
// its own beside sDst first (created exclusively, never through a link), so
// that a failed copy never leaves a half-written copy behind.
bool fileCopy(const std::string& sSrc, const std::string& sDst, std::error_code& ec) {
    const fs::path pSrc = fsPath(sSrc);
    const fs::path pDst = fsPath(sDst);
    std::error_code ecSame;
    if (fs::equivalent(pSrc, pDst, ecSame)) return true;  // a copy onto itself: nothing to do
    if (!fs::is_regular_file(pSrc, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    SourceFile in;
    if (!in.open(pSrc, ec)) return false;
    const CopyError err = fileCopyReplacing(in, pDst, false);
    ec = err.ec;
    if (err && !ec) ec = std::make_error_code(std::errc::io_error);
    return !err;
}

void commandCopy(AppContext& ctx, IList& list, ProfileSet eSet, const std::string& sSrc) {
    const SetTraits& t = traits(eSet);
    const std::string sName = ctx.dialogs.inputBox(t.szPrompt, t.szCopyTitle, "", TwipOffset{});
    if (!sName.empty()) {
        const std::string sProblem = nameProblem(sName);
        if (!sProblem.empty()) {
            warn(ctx, sProblem);
        } else {
            const std::string sDst = profileCopyPath(ctx, eSet, sName);
            std::error_code ec;
            if (!fileCopy(sSrc, sDst, ec))
                warn(ctx, "The file \"" + sSrc + "\" could not be copied to \"" + sDst + "\": " + reasonText(ec) + ".");
        }
    }
    profileListFill(ctx, list, eSet);
}

void commandDelete(AppContext& ctx, IList& list, ProfileSet eSet, const std::string& sEntry, const std::string& sSrc) {
    const SetTraits& t = traits(eSet);
    if (sEntry == kProfileDefaultEntry) {
        warn(ctx, t.szDeleteWarning);
        return;
    }
    const std::string sText = std::string("Are you sure to delete:") + "\r\n" + t.szQuote + sEntry + t.szQuote + "\r\n";
    if (ctx.dialogs.msgBox(sText, "", MsgButtons::OkCancel, MsgIcon::None) != MsgAnswer::Ok) return;
    std::error_code ec;
    const fs::path p = fsPath(sSrc);
    if (!fs::is_regular_file(p, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        fs::remove(p, ec);
    }
    if (ec) warn(ctx, "The file \"" + sSrc + "\" could not be deleted: " + reasonText(ec) + ".");
    profileListFill(ctx, list, eSet);
}

// Another file of the data folder whose name equals sFile in any case; the
// source itself does not count, so that a rename may change letter case only.
bool otherFileExists(AppContext& ctx, const std::string& sFile, const fs::path& pSrc) {
    std::error_code ec;
    for (fs::directory_iterator it(fsPath(profileDataFolder(ctx)), ec), end; !ec && it != end; it.increment(ec)) {
        if (!equalsNoCase(fsString(it->path().filename()), sFile)) continue;
        std::error_code ecSame;
        if (!fs::equivalent(it->path(), pSrc, ecSame)) return true;
    }
    return false;
}

void commandRename(AppContext& ctx, IList& list, ProfileSet eSet, const std::string& sEntry, const std::string& sSrc) {
    const SetTraits& t = traits(eSet);
    if (sEntry == kProfileDefaultEntry) {
        warn(ctx, t.szRenameWarning);
        return;
    }
    const std::string sName = ctx.dialogs.inputBox(t.szPrompt, t.szRenameTitle, sEntry, TwipOffset{});
    if (!sName.empty() && sName != sEntry) {
        const std::string sProblem = nameProblem(sName);
        const std::string sFile = profilePrefix(eSet) + sName + kProfileCopyExt;
        const std::string sDst = profileCopyPath(ctx, eSet, sName);
        const fs::path pSrc = fsPath(sSrc);
        std::error_code ec;
        if (!sProblem.empty()) {
            warn(ctx, sProblem);
        } else if (!fs::is_regular_file(pSrc, ec)) {
            if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
            warn(ctx, "The file \"" + sSrc + "\" could not be renamed: " + reasonText(ec) + ".");
        } else if (otherFileExists(ctx, sFile, pSrc)) {
            warn(ctx, "The name \"" + sName + "\" is taken already: \"" + sDst +
                          "\" exists.\r\nPlease choose another name; nothing was renamed.");
        } else {
            // A change of letter case only goes by way of a temporary name,
            // so that it also takes effect where paths are matched without
            // regard to case.
            // The new name as typed: matched on the disk it would find the
            // source itself when only the case changes.
            ec = fileRename(pSrc, pSrc.parent_path() / fsPathAsIs(sFile));
            if (ec)
                warn(ctx,
                     "The file \"" + sSrc + "\" could not be renamed to \"" + sDst + "\": " + reasonText(ec) + ".");
        }
    }
    profileListFill(ctx, list, eSet);
}

}  // namespace

void profileListFill(AppContext& ctx, IList& list, ProfileSet eSet) {
    const SetTraits& t = traits(eSet);
    list.clear();
    // A copy that a rename cut off by a crash left under its temporary name
    // is listed under its own name again.
    bool bLeftover = false;
    std::vector<Copy> vCopies = copiesFind(ctx, t, &bLeftover);
    if (bLeftover && renameLeftoversRestore(fsPath(profileDataFolder(ctx))) > 0) vCopies = copiesFind(ctx, t);
    // No copy: the folder may be missing, and is made for the copies to
    // come. A folder just made, or one that was there, holds no copy, so it
    // is not read again.
    if (vCopies.empty()) dataFolderCreate(ctx);
    list.add(kProfileDefaultEntry);
    for (const Copy& c : vCopies) list.add(c.sEntry);

    // Restore the remembered position; one beyond the end, or below 0, leaves
    // the list without a selection. Selecting raises the list's Click, which
    // stores the position again.
    const long iPos = positionParse(ctx.gCfg.valueGet(cfgnames::kDefault, t.szKey));
    if (iPos >= 0 && iPos <= list.count() - 1) list.select(static_cast<int32_t>(iPos));
}

void dataFolderCreate(AppContext& ctx) {
    std::error_code ec;
    fs::create_directory(fsPath(profileDataFolder(ctx)), ec);  // exists already, or cannot be made: both ignored
}

void profileListClick(AppContext& ctx, const IList& list, ProfileSet eSet) {
    ctx.gCfg.valueSet(cfgnames::kDefault, traits(eSet).szKey, std::to_string(list.currentIndex()));
}

void profileCommand(AppContext& ctx, IList& list, ProfileSet eSet, ProfileCommand eCmd) {
    const int32_t iCur = list.currentIndex();
    if (iCur < 0) {
        warn(ctx, traits(eSet).szChooseFirst);
        return;
    }
    const std::string sEntry = list.text(iCur);
    const std::string sSrc = profilePathGet(ctx, list, eSet);
    // Copy and Edit read the file, so the game's own one needs the game folder.
    if (sSrc.empty() && (eCmd == ProfileCommand::Copy || eCmd == ProfileCommand::Edit)) {
        warn(ctx, kNoGameFolder);
        return;
    }
    switch (eCmd) {
        case ProfileCommand::Copy:
            commandCopy(ctx, list, eSet, sSrc);
            break;
        case ProfileCommand::Delete:
            commandDelete(ctx, list, eSet, sEntry, sSrc);
            break;
        case ProfileCommand::Edit:
            ctx.platform.shellOpen("notepad", sSrc);
            break;  // whether it starts is not examined
        case ProfileCommand::Rename:
            commandRename(ctx, list, eSet, sEntry, sSrc);
            break;
    }
}

void gameLaunch(AppContext& ctx, const IList& lstProfiles, const IList& lstConfig, GameProgram eProgram) {
    if (lstConfig.currentIndex() < 0) {
        warn(ctx, kConfig.szChooseFirst);
        return;
    }
    if (lstProfiles.currentIndex() < 0) {
        warn(ctx, kUser.szChooseFirst);
        return;
    }
    const std::string sIni = profilePathGet(ctx, lstConfig, ProfileSet::Config);
    const std::string sUserIni = profilePathGet(ctx, lstProfiles, ProfileSet::User);
    // The outcome is not examined: a game that cannot start shows nothing.
    gameRun(ctx, sIni, sUserIni, eProgram, "");
}

}  // namespace vln

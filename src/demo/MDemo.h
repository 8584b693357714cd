// The Demo tab: the list of recorded demos, a demo's date and missing
// packages, playback with options, and the delete and rename commands.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppContext.h"
#include "IList.h"

namespace vln {

void demosFill(AppContext& ctx, IList& lstDemos);

// Click of lstDemos: shows the selected demo's date through fnDateShow (the
// text for txtDemoDate) before it looks at the demo's packages, so that any
// message about the demo appears with its date in view; then fills lstPacks.
// Returns the date text as well.
std::string demoListClick(AppContext& ctx, const IList& lstDemos, IList& lstPacks,
                          const std::function<void(const std::string&)>& fnDateShow = {});

// The tool tip of row iRow of lstDemos: the demo's details (map, kind of
// recording, length, frames, packages; see demoDetailsText), read the first
// time they are asked for and remembered by the file's size and time of last
// change for the run. A file that cannot be read gives a sentence that says
// why; a row outside the list gives "".
std::string demoRowTip(AppContext& ctx, const IList& lstDemos, int32_t iRow);

// One line of the command line's demo details for the file sFile, as the
// system names it: "<file>: <details>", the tick rate included. False, with
// the reason in sLine ("cannot read the demo <file>: <reason>"), when the
// file cannot be read.
bool demoInfoLine(IPlatform& platform, const std::string& sFile, std::string& sLine);

// Fills lstPacks with the packages of the demo file (a listed folder entry,
// used as it stands) that no game folder holds. A line whose package the
// download cache holds (its GUID is a key of the cache index and its cache
// file exists) is marked, with a tip naming the file. After those come the
// packages installed in a version that does not serve the demo (another
// GUID, or fewer generations than the demo needs), marked as warnings, with
// a tip naming both versions and whether the cache holds the one needed.
// demoState(ctx).shownPacks keeps each line's GUID, cache key and installed
// file.
void packsFill(AppContext& ctx, IList& lstPacks, const std::filesystem::path& demoFile);

// Fills lstPacks again for the demo it shows, keeping the chosen position
// iSel (or the last line, when the list got shorter).
void packsRefill(AppContext& ctx, IList& lstPacks, int32_t iSel);

// Whether the chosen line of lstPacks is a package installed in another
// version while the download cache holds the version the demo needs.
bool packsVersionOffered(AppContext& ctx, const IList& lstPacks);

// "Use the cached version" on the chosen line: asks first (No is the
// default), then keeps the installed version in the cache under its own
// GUID with its entry and puts the cached version in its place (see
// cachedVersionPut); fills lstPacks again. A line that offers nothing does
// nothing.
void packsVersionUse(AppContext& ctx, IList& lstPacks);

// Extracts from the download cache the package of the chosen line of lstPacks
// (bAll false) or of every marked line (bAll true), as the Cache tab extracts
// them without its delete option: a copy, with the cache file and its entry
// kept. Then fills lstPacks again for the same demo, keeping the chosen
// position. A chosen line that is not cached, or no cached line at all, does
// nothing.
void packsExtract(AppContext& ctx, IList& lstPacks, bool bAll);

// Click of chkDemo element iIdx: stores the box's value (0 or 1).
void demoOptionClick(AppContext& ctx, int16_t iIdx, int iValue);

// Click of btnGoDemo element 0: plays the selected demo with the four option
// boxes' values, with the configuration and profile chosen on the Profiles tab.
// The game is given the name and the extension of the folder entry that the
// row was listed from, as the folder spells them.
void demoPlayClick(AppContext& ctx, const IList& lstDemos, const IList& lstProfiles, const IList& lstConfig,
                   const std::array<int, 4>& aOptions);

// What the command buttons under lstDemos do to the chosen demo.
enum class DemoCommand : uint8_t { Delete, Rename };

// The command buttons under lstDemos: runs eCmd on the folder entry that the
// selected row was listed from.
void demoCommand(AppContext& ctx, IList& lstDemos, DemoCommand eCmd);

// Writes the exec file for the demo sDemo (its file's extension sExt) with the
// options ticked in aOptions and starts the game with it. False, after a
// message, when nothing was started.
bool demoRun(AppContext& ctx, const std::string& sDemo, const IList& lstProfiles, const IList& lstConfig,
             const std::array<int, 4>& aOptions, const std::string& sExt = ".dem");

// True when a normal file of that name, in any letter case, lies in one of the
// game's seven package folders. An empty name is never present.
bool packExists(AppContext& ctx, const std::string& sFileName);

// packExists for many names at once, with one scan of the seven folders.
std::vector<bool> packsExist(AppContext& ctx, const std::vector<std::string>& vFileNames);
// The same, giving each name's file: the first in the folders' order, an
// empty path for a name that none holds.
std::vector<std::filesystem::path> packsLocate(AppContext& ctx, const std::vector<std::string>& vFileNames);

// The text before the first NUL.
std::string nulTrim(const std::string& s);

// A size in bytes as whole kilobytes in the form "#,###": rounded half away
// from zero, thousands grouped with sSeparator, and no digit at all for 0.
std::string kbText(int32_t iBytes, const std::string& sSeparator);

// Loads the demo reader the first time it is needed and keeps it in
// demoState(ctx).zerlind; shows one message when it cannot be used. Null when unusable.
class ZerlindLib;
const ZerlindLib* zerlindGet(AppContext& ctx);

}  // namespace vln

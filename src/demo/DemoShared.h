// What the files of the demo module share: the demo's paths as the settings
// spell them, and the checks on the names that reach the system.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "AppContext.h"
#include "DemoState.h"
#include "IList.h"

namespace vln::demo {

// The game's System folder as the settings spell it, ending in a backslash;
// "" when no game folder is set.
std::string systemFolder(AppContext& ctx);

// The folder entry that row iRow of lstDemos was listed from by demosFill;
// empty when the row is not one that demosFill listed (no such row, or the
// list was filled another way).
std::filesystem::path listedDemo(const AppContext& ctx, const IList& lstDemos, int32_t iRow);

// A listed demo's file name split at its last period: the name the list shows
// and the extension with its period, both as the folder spells them.
std::pair<std::string, std::string> demoNameSplit(const std::filesystem::path& file);

// The entries of a folder given as settings text; none for the empty text
// (no game folder), which must not stand for the current folder.
std::filesystem::directory_iterator entriesOf(const std::string& sFolder, std::error_code& ec);

// A native path split after its last separator: the folder (with the
// separator) and the file name.
std::pair<std::string, std::string> splitLeaf(const std::string& sNative);

// A path taken exactly as written: no part is matched against what exists,
// so a new file gets exactly the name given.
inline std::filesystem::path literalPath(const std::string& sNative) { return std::filesystem::path(sNative); }

}  // namespace vln::demo

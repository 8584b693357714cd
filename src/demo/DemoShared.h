// What the files of the demo module share: the demo's paths as the settings
// spell them, and the checks on the names that reach the system.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "AppContext.h"

namespace vln::demo {

// The game's System folder as the settings spell it, ending in a backslash;
// "" when no game folder is set.
std::string systemFolder(AppContext& ctx);

// The demo's file as the settings spell it; "" when no game folder is set.
std::string demoPath(AppContext& ctx, const std::string& sDemo);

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

// Keeping an installed package's version in the game's cache before another
// version takes its place, so that nothing the player had is lost: the game
// finds a package in its cache by GUID, as it would after a download.
#pragma once

#include <filesystem>
#include <string>

#include "AppContext.h"

namespace vln {

enum class CacheKeepOutcome {
    Kept,       // copied into the cache, with its entry in the index
    HadIt,      // the cache held a file of that GUID already; its entry is there
    NoVersion,  // the file has no GUID: nothing to keep it under
    Failed,     // nothing could be kept: sReason says why
};

struct CacheKeepResult {
    CacheKeepOutcome e = CacheKeepOutcome::Failed;
    std::string sGuid;    // the file's GUID as the game writes it, when it has one
    std::string sReason;  // why it failed
};

// Copies the package file installed (whose actual name is sName) into the
// cache folder as "<GUID>.uxx" and adds "<GUID>=<sName>" to the cache index,
// each on the disk before the next step and before it returns: after a
// crash at any moment the file is whole in its place, and its copy, once it
// has an entry, is whole too. A cache file of that GUID that is there
// already is kept as it is (it is the same version); an entry of that GUID
// in any letter case is kept as it is. An index that exists but cannot be
// read is never replaced: that fails.
CacheKeepResult cachePackageKeep(AppContext& ctx, const std::filesystem::path& installed, const std::string& sName);

}  // namespace vln

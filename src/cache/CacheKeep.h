// Keeping an installed package's version in the game's cache before another
// version takes its place, so that nothing the player had is lost: the game
// finds a package in its cache by GUID, as it would after a download.
#pragma once

#include <filesystem>
#include <string>

#include "AppContext.h"
#include "CCfgIO.h"
#include "PackageVersion.h"

namespace vln {

namespace cache {
class CacheFolder;
}

enum class CacheKeepOutcome {
    Kept,       // copied into the cache, with its entry in the index
    HadIt,      // the cache held a file of that GUID already; its entry is there
    NoVersion,  // the file has no GUID: nothing to keep it under
    Failed,     // nothing could be kept: sReason says why
};

struct CacheKeepResult {
    CacheKeepOutcome e = CacheKeepOutcome::Failed;
    std::string sGuid;         // the file's GUID as the game writes it, when it has one
    std::string sReason;       // why it failed
    bool bEntryAdded = false;  // the index store gained the entry (not yet written by cachePackageKeepIn)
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

// The same for a caller that holds the index in a store of its own (an
// extraction): the copy is made and on the disk, and the entry is added to
// ini only, with bEntryAdded set; the caller writes the index before the
// installed file is replaced.
// version is the installed file's, as its header gives it.
CacheKeepResult cachePackageKeepIn(cache::CacheFolder& cacheFiles, const std::string& sCacheFolder, CCfgIO& ini,
                                   const std::filesystem::path& installed, const std::string& sName,
                                   const PackageVersion& version);

// Puts the version that the cache file of sKey holds in place of the
// installed package file: the installed version is kept in the cache first
// (cachePackageKeep), then the cache file is copied over the installed one,
// which is replaced whole or not at all. The cache keeps its file and entry.
// "" when it is done; otherwise why not, with what stands now.
std::string cachedVersionPut(AppContext& ctx, const std::filesystem::path& installed, const std::string& sKey);

}  // namespace vln

// What the cache module keeps between two calls: the cache index as last
// read, and what comparisons of cache files with their installed copies
// found. The application context holds it for the module, unseen by the
// others.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AppContext.h"
#include "CCfgIO.h"
#include "PackageVersion.h"

namespace vln {

// Whether a cache file and its installed copy hold the same bytes, as last
// learnt by a comparison or by the extraction that made the copy, with the
// size and time of last change that each file had then.
struct SameBytesNote {
    std::filesystem::path cached;
    std::filesystem::path installed;
    std::uintmax_t iCachedSize = 0;
    std::int64_t iCachedTime = 0;  // file clock ticks
    std::uintmax_t iInstalledSize = 0;
    std::int64_t iInstalledTime = 0;
    bool bSame = false;
};
// Keyed by the installed copy's path in ASCII lower case, so that a file that
// is replaced loses every note of it, whatever the spelling of its name.
using SameBytesNotes = std::multimap<std::string, SameBytesNote>;

// The version that an installed file's header gave (none for a file without
// one), with the file's path, size and time of last change at that moment.
struct VersionNote {
    std::filesystem::path installed;
    std::uintmax_t iSize = 0;
    std::int64_t iTime = 0;  // file clock ticks
    std::optional<PackageVersion> version;
};
// Keyed as SameBytesNotes are.
using VersionNotes = std::map<std::string, VersionNote>;

struct CacheState {
    // The cache index as last read by a refresh of the cache list.
    std::unique_ptr<CCfgIO> gCacheIni;
    // The cache index's text that gCacheIni was read from, while the store
    // still holds exactly what that text gives (none once it was changed).
    std::optional<std::string> cacheIniText;
    // The Cache tab's marks use an answer only while both files keep the
    // facts noted with it.
    SameBytesNotes sameBytesNotes;
    // The installed files' versions, used while a file keeps its facts.
    VersionNotes versionNotes;
};

// The cache module's state in ctx, made the first time it is asked for.
inline CacheState& cacheState(AppContext& ctx) {
    if (!ctx.cache) ctx.cache = std::make_shared<CacheState>();
    return *ctx.cache;
}

}  // namespace vln

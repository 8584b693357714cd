// The Cache tab: the game's cache index, the conversion table and the
// extraction of cached files under their actual names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AppContext.h"
#include "IList.h"

namespace vln {

// Outcome of one entry of an extraction (cacheEntryExtract). The numbers
// are fixed result codes that callers may keep or compare.
enum class CacheOutcome : int32_t {
    Unchanged = 0,      // no destinations, a missing file kept, or a name already extracted
    Copied = 1,         // copied; entry and cache file stay
    Moved = 2,          // copied, cache file deleted, entry removed (a removal)
    RemoveFailed = -1,  // the entry could not be removed from the store
    Dropped = -2,       // cache file missing, entry removed on request (a removal)
    Refused = -3,       // unsafe or unknown entry: nothing read, copied or deleted
    CopyFailed = -4,    // the copy failed: entry and cache file stay
};
inline constexpr CacheOutcome kCacheUnchanged = CacheOutcome::Unchanged;
inline constexpr CacheOutcome kCacheCopied = CacheOutcome::Copied;
inline constexpr CacheOutcome kCacheMoved = CacheOutcome::Moved;
inline constexpr CacheOutcome kCacheRemoveFailed = CacheOutcome::RemoveFailed;
inline constexpr CacheOutcome kCacheDropped = CacheOutcome::Dropped;
inline constexpr CacheOutcome kCacheRefused = CacheOutcome::Refused;
inline constexpr CacheOutcome kCacheCopyFailed = CacheOutcome::CopyFailed;

// True for the outcomes that took the entry out of the index.
constexpr bool cacheOutcomeRemoves(CacheOutcome e) { return e == CacheOutcome::Moved || e == CacheOutcome::Dropped; }

// A short text that says what the outcome means.
std::string cacheOutcomeText(CacheOutcome e);

// Replaces cacheState(ctx).gCacheIni with the cache index read afresh from the game's
// cache folder and fills the list with the actual file names, in file order.
// The current row keeps its position (lowered to the last row). An unreadable
// or missing index leaves the list empty without a message.
void cacheListFill(AppContext& ctx, IList& lstCache);

// The conversion table: "Convert to: " and one line "ext: folder" per entry of
// the section "VLN.Cache.Extensions", every line ending in CR LF.
std::string convTableGet(AppContext& ctx);

// Click of btnCache element 0: extracts the selected rows of lstCache into
// the game folders, moving the cache files and removing their index entries
// when bDelete is set, then reads the list again. The index is written once,
// after the last row. Failures of single files, and rows skipped because an
// earlier row of the same press was extracted under the same name, are
// listed in one message at the end.
void cacheExtract(AppContext& ctx, IList& lstCache, bool bDelete);

// Extracts entry iPos (counting from 0) of the section "Cache" of
// cacheState(ctx).gCacheIni, writing the index when the entry was removed; sName is the
// row's text that messages show. Returns the outcome; a failure
// is reported in a message before it returns.
CacheOutcome cacheEntryExtract(AppContext& ctx, const std::string& sName, int32_t iPos, bool bDelete);

// The cached copy of a package: the key of its entry in the cache index, the
// actual file name the entry gives and the cache file; all empty when the
// cache has none.
struct CachedPackage {
    std::string sKey;
    std::string sName;
    std::filesystem::path file;
};

// For each GUID, the entry of the cache index (read afresh; cacheState(ctx).gCacheIni is
// left alone) whose key equals it without regard to ASCII case and whose
// cache file exists as "<key>.uxx" or "<key>-1.uxx", and whose actual name is
// a plain file name (one the extraction accepts). Empty GUIDs find nothing.
std::vector<CachedPackage> cachePackagesFind(AppContext& ctx, const std::vector<std::string>& vGuids);

// Extracts the entries with these keys (any letter case; the first entry of
// each) exactly as cacheExtract extracts selected rows: the same destinations,
// checks, questions and final message, the index written once. Reads the
// index afresh into cacheState(ctx).gCacheIni first; fills no list.
void cacheKeysExtract(AppContext& ctx, const std::vector<std::string>& vKeys, bool bDelete);

// Marks each row of lstCache (filled from cacheState(ctx).gCacheIni) whose actual file is
// installed already in its destination folder, with a tip that gives both
// files' sizes and dates and whether they hold the same bytes (read only when
// the sizes are equal). cacheListFill calls it.
void cacheInstalledMark(AppContext& ctx, IList& lstCache);

// The destination folder, relative to the game folder, of a file of that
// name: the value of the conversion settings' entry whose key is the name's
// extension (case-sensitive); "" when there is none.
std::string cacheDestFolderGet(AppContext& ctx, const std::string& sName);

// The extension of a file name: the text after the first "." within its last
// five characters, or the whole name when there is none.
std::string cacheExtGet(const std::string& sName);

}  // namespace vln

// The Cache tab: the game's cache index, the conversion table and the
// extraction of cached files under their actual names.
#pragma once

#include <cstdint>
#include <string>

#include "AppContext.h"
#include "IList.h"

namespace vln {

// Outcome of one entry of an extraction (cacheEntryExtract).
inline constexpr int32_t kCacheUnchanged = 0;      // no destinations, a missing file kept, or a name already extracted
inline constexpr int32_t kCacheCopied = 1;         // copied; entry and cache file stay
inline constexpr int32_t kCacheMoved = 2;          // copied, cache file deleted, entry removed (a removal)
inline constexpr int32_t kCacheRemoveFailed = -1;  // the entry could not be removed from the store
inline constexpr int32_t kCacheDropped = -2;       // cache file missing, entry removed on request (a removal)
inline constexpr int32_t kCacheRefused = -3;       // unsafe or unknown entry: nothing read, copied or deleted
inline constexpr int32_t kCacheCopyFailed = -4;    // the copy failed: entry and cache file stay

// Replaces ctx.gCacheIni with the cache index read afresh from the game's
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
// ctx.gCacheIni, writing the index when the entry was removed; sName is the
// row's text that messages show. Returns one of the kCache codes; a failure
// is reported in a message before it returns.
int32_t cacheEntryExtract(AppContext& ctx, const std::string& sName, int32_t iPos, bool bDelete);

// The extension of a file name: the text after the first "." within its last
// five characters, or the whole name when there is none.
std::string cacheExtGet(const std::string& sName);

}  // namespace vln

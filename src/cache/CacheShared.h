// What the files of the cache module share: the names of the cache index and
// its section, the checks on the names that the index holds, and the notes
// of which cache files match their installed copies. The names of the cache
// files themselves are in CacheFolder.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "AppContext.h"
#include "CacheState.h"
#include "CfgNames.h"
#include "FileProbe.h"
#include "IList.h"

namespace vln::cache {

inline constexpr const char* kCrLf = "\r\n";
inline constexpr const char* kExtSection = cfgnames::kCacheExtensions;
inline constexpr const char* kCacheSection = "Cache";
inline constexpr const char* kIndexFile = "Cache.ini";

// The cache folder as the settings spell it ("<game folder>Cache\"); "" when
// no game folder is set.
std::string cacheFolderGet(AppContext& ctx);

// Reads the cache index afresh into cacheState(ctx).gCacheIni: a new store, unless the
// store holds what the index's text gives already (read from the same text
// and unchanged since); false, with an empty store, when there is no game
// folder or the index cannot be read.
bool indexRead(AppContext& ctx);

// True when the text can only name a file inside the folder it is put after:
// not empty, no separator, no drive or stream colon, not dots alone, and no
// NUL or other control byte (the system would end or read the name there,
// and act on another file than the text names).
bool plainFileName(const std::string& s);

// True for a cache key whose cache files the extraction reads: a plain file
// name that Windows does not take for a device.
bool cacheKeyUsable(const std::string& sKey);

// True for an actual name that the extraction writes: a plain file name that
// does not end in a period or blank and that Windows does not take for a
// device (see FileNames.h).
bool actualNameUsable(const std::string& sName);

// Notes whether the cache file and the installed copy hold the same bytes
// while they keep the stamps given.
void sameBytesNote(SameBytesNotes& notes, const std::filesystem::path& cached, const FileStamp& stCached,
                   const std::filesystem::path& installed, const FileStamp& stInstalled, bool bSame);
// The noted answer for the two files; none when nothing is noted or when
// either file's stamp is not the noted one any more.
std::optional<bool> sameBytesNoted(const SameBytesNotes& notes, const std::filesystem::path& cached,
                                   const FileStamp& stCached, const std::filesystem::path& installed,
                                   const FileStamp& stInstalled);
// Forgets every note of the installed file, in any spelling of its path.
void sameBytesForget(AppContext& ctx, const std::filesystem::path& installed);

// Marks the installed rows as cacheInstalledMark does. The copies that
// pJustMade lists were made just now by an extraction, which noted both
// files' facts: those are used as noted instead of being asked again, and
// the notes of the rows shown move from pJustMade to the kept ones.
void installedMark(AppContext& ctx, IList& lstCache, SameBytesNotes* pJustMade);

}  // namespace vln::cache

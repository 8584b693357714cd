// What the files of the cache module share: the names of the cache index and
// its files, and the checks on the names that the index holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "AppContext.h"
#include "CfgNames.h"
#include "FileProbe.h"
#include "IList.h"

namespace vln::cache {

inline constexpr const char* kCrLf = "\r\n";
inline constexpr const char* kExtSection = cfgnames::kCacheExtensions;
inline constexpr const char* kCacheSection = "Cache";
inline constexpr const char* kIndexFile = "Cache.ini";
inline constexpr const char* kCacheFileExt = ".uxx";
// Two of the game's patches store some cached files as the key followed by
// this suffix, while the index keeps the plain key.
inline constexpr const char* kCacheFileExtAlt = "-1.uxx";

// The cache folder as the settings spell it ("<game folder>Cache\"); "" when
// no game folder is set.
std::string cacheFolderGet(AppContext& ctx);

// Reads the cache index afresh into ctx.gCacheIni: a new store, unless the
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

// The names in one folder, listed once: each lowered name and the first name
// in sort order that lowers to it. Looks a name up as Windows would, without
// regard to ASCII case.
class FolderNames {
public:
    explicit FolderNames(const std::string& sFolderText);
    // The folder's path for the system.
    const std::filesystem::path& folder() const { return m_folder; }
    // The entry of that name in any letter case; an empty path when none.
    std::filesystem::path find(const std::string& sName) const;
    // The same entry's name as it is in the folder; nullptr when none.
    const std::string* findName(const std::string& sName) const;
    // The text of the path of an entry of the folder: what fsString gives
    // for folder() / the name.
    std::string textOf(const std::string& sEntry) const { return m_sPrefix + sEntry; }

private:
    std::filesystem::path m_folder;
    std::string m_sPrefix;  // the folder's text with the separator that a name follows
    std::unordered_map<std::string, std::string> m_lowered;
};

// The cache folder, as the extraction finds its files: "<key>.uxx", else
// "<key>-1.uxx", each first as spelled, then in any letter case. The folder
// is listed only when a name is not found as spelled.
class CacheFolder {
public:
    explicit CacheFolder(std::string sFolderText) : m_sFolder(std::move(sFolderText)) {}
    // The regular file of a key, with its stamp; an empty path when there is
    // none.
    std::filesystem::path fileFind(const std::string& sKey, FileStamp& stamp);
    // The path of a file of that name in the folder, spelled as given.
    std::filesystem::path spelled(const std::string& sFile);
    // The text of that path, as fsString gives it.
    std::string spelledText(const std::string& sFile);

private:
    std::string m_sFolder;
    std::optional<std::filesystem::path> m_folder;
    std::optional<std::string> m_sPrefix;
    std::optional<FolderNames> m_names;
};

// Notes whether the cache file and the installed copy hold the same bytes
// while they keep the stamps given.
void sameBytesNote(AppContext::SameBytesNotes& notes, const std::filesystem::path& cached, const FileStamp& stCached,
                   const std::filesystem::path& installed, const FileStamp& stInstalled, bool bSame);
// The noted answer for the two files; none when nothing is noted or when
// either file's stamp is not the noted one any more.
std::optional<bool> sameBytesNoted(const AppContext::SameBytesNotes& notes, const std::filesystem::path& cached,
                                   const FileStamp& stCached, const std::filesystem::path& installed,
                                   const FileStamp& stInstalled);
// Forgets every note of the installed file, in any spelling of its path.
void sameBytesForget(AppContext& ctx, const std::filesystem::path& installed);

// Marks the installed rows as cacheInstalledMark does. The copies that
// pJustMade lists were made just now by an extraction, which noted both
// files' facts: those are used as noted instead of being asked again, and
// the notes of the rows shown move from pJustMade to the kept ones.
void installedMark(AppContext& ctx, IList& lstCache, AppContext::SameBytesNotes* pJustMade);

}  // namespace vln::cache

// The game's cache folder and the names under which it keeps the file of a
// cache key.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "FileProbe.h"
#include "FolderIndex.h"

namespace vln::cache {

inline constexpr const char* kCacheFileExt = ".uxx";
// Two of the game's patches store some cached files as the key followed by
// this suffix, while the index keeps the plain key.
inline constexpr const char* kCacheFileExtAlt = "-1.uxx";

// The names the file of a key may have, in the order they are looked for:
// "<key>.uxx", then "<key>-1.uxx".
std::array<std::string, 2> cacheFileNames(const std::string& sKey);

// The cache folder (a text path with Windows rules). Its entries are listed
// once, the first time a name is looked up in another letter case.
class CacheFolder {
public:
    explicit CacheFolder(std::string sFolderText) : m_sFolder(std::move(sFolderText)) {}
    // The path of a file of that name in the folder, spelled as given.
    std::filesystem::path spelled(const std::string& sFile);
    // The text of that path, as fsString gives it.
    std::string spelledText(const std::string& sFile);
    // The entry of that name as spelled, else in another letter case (the
    // first in sort order); an empty path when the folder has none.
    std::filesystem::path listed(const std::string& sFile);
    // The regular file of a key as cacheFileLocate finds it, with its
    // stamp; an empty path when there is none.
    std::filesystem::path fileFind(const std::string& sKey, FileStamp& stamp);

private:
    const std::filesystem::path& folder();

    std::string m_sFolder;
    std::optional<std::filesystem::path> m_folder;
    std::optional<std::string> m_sPrefix;
    std::optional<FolderIndex> m_index;
};

// Looks for the file of a key as the game names it: each name of
// cacheFileNames, first as spelled, then as the folder's entry of that name
// in another letter case. accept is asked of each path in that order and
// the first path it takes is returned; an empty path when it takes none.
// The folder is listed only when a path spelled as given is not taken.
std::filesystem::path cacheFileLocate(CacheFolder& folder, const std::string& sKey,
                                      const std::function<bool(const std::filesystem::path&)>& accept);

}  // namespace vln::cache

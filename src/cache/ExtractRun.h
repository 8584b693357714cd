// One press of the Extract button (or one extraction by keys): the
// failures to report at the end, progress, and what the single write of the
// index at the end must first put on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CacheFolder.h"
#include "CacheShared.h"
#include "FileNames.h"
#include "PathResolver.h"

namespace vln::cache {

// A text in single quotes, as the messages show names and paths.
std::string inQuotes(const std::string& s);

// A name for the list of failures: control bytes, which a message box would
// drop or cut the text at, are shown as \xNN.
std::string shown(const std::string& s);

class ExtractRun {
public:
    ExtractRun(AppContext& ctx, bool bDeleteOption);

    const bool bDelete;
    // The settings' folders, as they stand for the whole run.
    const std::string sGameFolder;
    const std::string sCacheFolder;
    std::string sIndexWriteFailed;  // native path of an index that could not be written

    bool bProgress = false;
    bool bCancel = false;
    // Progress in units of one per entry plus one per KiB of its cache file.
    int64_t iDone = 0;
    int64_t iTotal = 0;
    // The destinations' folders, and the cache folder's files.
    PathResolver paths;
    CacheFolder cacheFiles;

    // Destinations written so far, as lowered texts: two entries of one real
    // name must not overwrite each other.
    std::set<std::string> written;
    // The same by the identity of the files written: names that differ in
    // their text may still reach one file (letter case beyond ASCII on
    // Windows, short names, links).
    std::set<FileId> writtenIds;
    // Entries removed from the store and not yet from the index on the disk.
    bool bIndexChanged = false;
    // Folders whose entries changed by a rename out of the cache.
    std::set<std::filesystem::path> movedInto;
    // The copies made by this run, with both files' facts as the copy left them.
    SameBytesNotes justMade;

    void fail(const std::string& sName, const std::string& sReason) { m_failures.push_back({sName, sReason}); }

    // True when a destination folder lies inside the cache folder, where a
    // copy could replace the cache index or another cache file.
    bool inCacheFolder(const std::string& sDstFolder);

    // The destination folder of an actual name, by its extension.
    const std::string& destFolder(const std::string& sActual);

    // Shows that the current entry has iExtra units done; notes a Cancel.
    void step(const std::string& sName, int64_t iExtra);

    // Writes the index once for all removals of the run. Moved files leave
    // the cache by a rename; their folders are put on the disk first, so that
    // an index without an entry never outlives, through a power loss, the
    // move of its file. Copies were on the disk before their cache files
    // were deleted. An index that keeps an entry whose file went is harmless:
    // the next extraction of it asks to remove the entry. False when the
    // index could not be written (sIndexWriteFailed says which).
    bool indexCommit();

    // One message for everything that went wrong; nothing when all went well.
    void report();

private:
    struct Failure {
        std::string sName;
        std::string sReason;
    };

    int32_t scaled(int64_t i) const;

    AppContext& m_ctx;
    std::vector<Failure> m_failures;
    std::map<std::string, std::string> m_destFolders;  // extension -> destination folder text
    std::map<std::string, bool> m_inCache;             // destination folder text -> inside the cache folder
};

}  // namespace vln::cache

/*
 * Finds the file of a cache key by probing exact names before it reads the folder. fileFind
 * refuses unusable keys, then has cacheFileLocate try the candidates while its callback stamps
 * each path. The folder path, text prefix and listing are built on first use and kept, so a file
 * added after the listing is found only as spelled.
 */
#include "CacheFolder.h"

#include "CacheShared.h"
#include "NativePath.h"

namespace vln::cache {

namespace fs = std::filesystem;

std::array<std::string, 2> cacheFileNames(const std::string& sKey) {
    return {sKey + kCacheFileExt, sKey + kCacheFileExtAlt};
}

const fs::path& CacheFolder::folder() {
    if (!m_folder) m_folder = fsPath(m_sFolder);
    return *m_folder;
}

fs::path CacheFolder::spelled(const std::string& sFile) { return folder() / fsPathAsIs(sFile); }

std::string CacheFolder::spelledText(const std::string& sFile) {
    if (!m_sPrefix) {
        // Joining a one-letter name and dropping that letter leaves the folder text with its
        // separator: "/g/Cache" gives "/g/Cache/x", then "/g/Cache/".
        m_sPrefix = fsString(folder() / fs::path("x"));
        m_sPrefix->pop_back();
    }
    return *m_sPrefix + sFile;
}

fs::path CacheFolder::listed(const std::string& sFile) {
    if (!m_index) m_index.emplace(m_sFolder.empty() ? fs::path() : folder());
    const std::string* pName = m_index->find(sFile);
    return pName ? m_index->pathOf(*pName) : fs::path();
}

fs::path CacheFolder::fileFind(const std::string& sKey, FileStamp& stamp) {
    stamp = {};
    if (!cacheKeyUsable(sKey)) return {};
    return cacheFileLocate(*this, sKey, [&](const fs::path& p) {
        stamp = fileStampOf(p);
        return stamp.bFound;
    });
}

fs::path cacheFileLocate(CacheFolder& folder, const std::string& sKey,
                         const std::function<bool(const fs::path&)>& accept) {
    for (const std::string& sFile : cacheFileNames(sKey)) {
        const fs::path spelled = folder.spelled(sFile);
        if (accept(spelled)) return spelled;
        const fs::path listed = folder.listed(sFile);
        // The listing may return the path just refused, which is not asked about twice.
        if (!listed.empty() && listed != spelled && accept(listed)) return listed;
    }
    return {};
}

}  // namespace vln::cache

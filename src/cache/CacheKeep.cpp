#include "CacheKeep.h"

#include <optional>
#include <system_error>

#include "AsciiText.h"
#include "CacheFolder.h"
#include "CacheShared.h"
#include "NativePath.h"
#include "PackageVersion.h"
#include "SafeCopy.h"

namespace vln {

namespace fs = std::filesystem;
using namespace cache;

CacheKeepResult cachePackageKeepIn(CacheFolder& cacheFiles, const std::string& sCacheFolder, CCfgIO& ini,
                                   const fs::path& installed, const std::string& sName, const PackageVersion& version) {
    CacheKeepResult res;
    res.sGuid = packageGuidText(version);
    FileStamp stamp;
    res.e = CacheKeepOutcome::HadIt;
    if (cacheFiles.fileFind(res.sGuid, stamp).empty()) {
        std::error_code ec;
        const fs::path folder = fsPath(sCacheFolder);
        if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
        SourceFile src;
        if (ec || !src.open(installed, ec)) {
            res.e = CacheKeepOutcome::Failed;
            res.sReason = fsString(installed) + ": " + ec.message();
            return res;
        }
        if (const CopyError err = fileCopyReplacing(src, cacheFiles.spelled(res.sGuid + kCacheFileExt), true)) {
            res.e = CacheKeepOutcome::Failed;
            res.sReason = "the copy into the cache failed: " + err.ec.message();
            return res;
        }
        res.e = CacheKeepOutcome::Kept;
    }

    const int32_t n = ini.sectionLen(kCacheSection);
    for (int32_t i = 1; i <= n; ++i) {
        if (equalsNoCase(ini.fieldGetIdx(kCacheSection, i), res.sGuid)) return res;
    }
    ini.valueSet(kCacheSection, res.sGuid, sName);
    res.bEntryAdded = true;
    return res;
}

CacheKeepResult cachePackageKeep(AppContext& ctx, const fs::path& installed, const std::string& sName) {
    CacheKeepResult res;
    const std::optional<PackageVersion> version = packageVersionRead(installed);
    if (!version) {
        res.e = CacheKeepOutcome::NoVersion;
        return res;
    }
    const std::string sFolder = cacheFolderGet(ctx);
    if (sFolder.empty()) {
        res.sReason = "no game folder is set";
        return res;
    }

    // The index first, read as it is: an index that is there but cannot be
    // read must not be replaced by one that holds this entry alone.
    CCfgIO ini(ctx.platform.programFolder());
    std::string sText;
    const fs::path indexPath = fsPath(ini.cfgPath(kIndexFile, sFolder));
    if (ini.readCfgText(kIndexFile, sFolder, sText)) {
        ini.readText(sText);
    } else {
        std::error_code ec;
        if (fs::symlink_status(indexPath, ec).type() != fs::file_type::not_found) {
            res.sReason = std::string("the cache index '") + fsString(indexPath) + "' cannot be read";
            return res;
        }
    }

    CacheFolder cacheFiles(sFolder);
    res = cachePackageKeepIn(cacheFiles, sFolder, ini, installed, sName, *version);
    if (!res.bEntryAdded) return res;
    std::error_code ec;
    if (!ini.writeCfg(kIndexFile, sFolder, ec)) {
        res.e = CacheKeepOutcome::Failed;
        res.sReason =
            std::string("the cache index '") + fsString(indexPath) + "' could not be written: " + ec.message();
    }
    return res;
}

std::string cachedVersionPut(AppContext& ctx, const fs::path& installed, const std::string& sKey) {
    const std::string sFolder = cacheFolderGet(ctx);
    if (sFolder.empty()) return "no game folder is set";
    // The key names a file inside the cache folder only.
    if (!cacheKeyUsable(sKey)) return "the cache key " + sKey + " cannot name a cache file";
    CacheFolder cacheFiles(sFolder);
    FileStamp stamp;
    const fs::path cached = cacheFiles.fileFind(sKey, stamp);
    if (cached.empty()) return "the download cache no longer holds the file of " + sKey;
    SourceFile src;
    std::error_code ec;
    if (!src.open(cached, ec)) return "the cache file '" + fsString(cached) + "' cannot be read: " + ec.message();

    const CacheKeepResult kept = cachePackageKeep(ctx, installed, fsString(installed.filename()));
    if (kept.e == CacheKeepOutcome::NoVersion)
        return "the installed file has no GUID now, so it could not be kept in the cache; it stays as it was";
    if (kept.e == CacheKeepOutcome::Failed)
        return "the installed version could not be kept in the cache (" + kept.sReason + "); it stays as it was";

    // What the Cache tab noted of the installed file no longer holds.
    sameBytesForget(ctx, installed);
    if (const CopyError err = fileCopyReplacing(src, installed, true)) {
        // The file was replaced and only its folder entry may not be on the
        // disk yet: after a power loss the installed version is back, and it
        // is in the cache as well. Nothing is lost either way.
        if (err.eStep == CopyStep::FolderFlush) return {};
        return "the cached version could not be copied in its place (" + err.ec.message() +
               "); the installed file stays as it was, and its version is in the cache as well";
    }
    return {};
}

}  // namespace vln

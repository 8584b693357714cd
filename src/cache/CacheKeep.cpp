#include "CacheKeep.h"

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

CacheKeepResult cachePackageKeep(AppContext& ctx, const fs::path& installed, const std::string& sName) {
    CacheKeepResult res;
    const auto version = packageVersionRead(installed);
    if (!version) {
        res.e = CacheKeepOutcome::NoVersion;
        return res;
    }
    res.sGuid = packageGuidText(*version);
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
    FileStamp stamp;
    res.e = CacheKeepOutcome::HadIt;
    if (cacheFiles.fileFind(res.sGuid, stamp).empty()) {
        std::error_code ec;
        const fs::path folder = fsPath(sFolder);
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
    std::error_code ec;
    if (!ini.writeCfg(kIndexFile, sFolder, ec)) {
        res.e = CacheKeepOutcome::Failed;
        res.sReason =
            std::string("the cache index '") + fsString(indexPath) + "' could not be written: " + ec.message();
    }
    return res;
}

}  // namespace vln

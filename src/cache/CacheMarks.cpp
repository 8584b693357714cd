// What the cache knows beyond its list: the cached packages of a demo, and
// the rows whose files are installed already.
#include <algorithm>
#include <optional>
#include <fstream>
#include <system_error>
#include <vector>

#include "AsciiText.h"
#include "CacheShared.h"
#include "FileProbe.h"
#include "MCache.h"
#include "MCore.h"
#include "NativePath.h"

namespace vln {
namespace fs = std::filesystem;
using namespace cache;

namespace cache {

std::string cacheFolderGet(AppContext& ctx) {
    const std::string sGame = gameFolderGet(ctx);
    return sGame.empty() ? sGame : sGame + "Cache\\";
}

bool indexRead(AppContext& ctx) {
    ctx.gCacheIni = std::make_unique<CCfgIO>(ctx.platform.programFolder());
    const std::string sFolder = cacheFolderGet(ctx);
    return !sFolder.empty() && ctx.gCacheIni->readCfg(kIndexFile, sFolder);
}

bool plainFileName(const std::string& s) {
    if (s.empty()) return false;
    if (s.find_first_of("\\/:") != std::string::npos) return false;
    if (!pathTextUsable(s)) return false;
    return s.find_first_not_of('.') != std::string::npos;
}

FolderNames::FolderNames(const std::string& sFolderText) {
    if (sFolderText.empty()) return;
    m_folder = fsPath(sFolderText);
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sName = fsString(it->path().filename());
        auto [itName, bNew] = m_lowered.emplace(asciiLowered(sName), sName);
        if (!bNew && sName < itName->second) itName->second = sName;
    }
}

fs::path FolderNames::find(const std::string& sName) const {
    const auto it = m_lowered.find(asciiLowered(sName));
    if (it == m_lowered.end()) return {};
    return m_folder / fsPathAsIs(it->second);
}

fs::path cacheFileFind(const FolderNames& cacheFolder, const std::string& sKey) {
    if (!plainFileName(sKey)) return {};
    for (const char* szExt : {kCacheFileExt, kCacheFileExtAlt}) {
        const fs::path p = cacheFolder.find(sKey + szExt);
        std::error_code ec;
        if (!p.empty() && fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

FileStamp fileStampOf(const fs::path& p) {
    FileStamp st;
    std::error_code ec;
    if (p.empty() || !fs::is_regular_file(p, ec)) return st;
    st.iSize = fs::file_size(p, ec);
    if (ec) return st;
    st.tChanged = fs::last_write_time(p, ec);
    if (ec) return st;
    st.bFound = true;
    return st;
}

void sameBytesNote(AppContext& ctx, const fs::path& cached, const FileStamp& stCached, const fs::path& installed,
                   const FileStamp& stInstalled, bool bSame) {
    if (!stCached.bFound || !stInstalled.bFound) return;
    ctx.sameBytesNotes[{cached, installed}] = {stCached.iSize, stCached.tChanged.time_since_epoch().count(),
                                               stInstalled.iSize, stInstalled.tChanged.time_since_epoch().count(),
                                               bSame};
}

std::optional<bool> sameBytesNoted(const AppContext& ctx, const fs::path& cached, const FileStamp& stCached,
                                   const fs::path& installed, const FileStamp& stInstalled) {
    if (!stCached.bFound || !stInstalled.bFound) return std::nullopt;
    const auto it = ctx.sameBytesNotes.find({cached, installed});
    if (it == ctx.sameBytesNotes.end()) return std::nullopt;
    const AppContext::SameBytesNote& n = it->second;
    if (n.iCachedSize != stCached.iSize || n.iCachedTime != stCached.tChanged.time_since_epoch().count() ||
        n.iInstalledSize != stInstalled.iSize || n.iInstalledTime != stInstalled.tChanged.time_since_epoch().count())
        return std::nullopt;
    return n.bSame;
}

}  // namespace cache

namespace {

// Whether both files hold the same bytes; none when either cannot be read
// to its end.
std::optional<bool> sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    if (!fa || !fb) return std::nullopt;
    std::vector<char> bufA(std::size_t{1} << 16);
    std::vector<char> bufB(bufA.size());
    for (;;) {
        fa.read(bufA.data(), static_cast<std::streamsize>(bufA.size()));
        fb.read(bufB.data(), static_cast<std::streamsize>(bufB.size()));
        if (fa.bad() || fb.bad()) return std::nullopt;
        const std::streamsize nA = fa.gcount();
        if (nA != fb.gcount()) return false;
        if (!std::equal(bufA.begin(), bufA.begin() + nA, bufB.begin())) return false;
        if (nA == 0 || fa.eof() || fb.eof()) return fa.eof() == fb.eof();
    }
}

// A count of bytes with its digits grouped in thousands.
std::string bytesText(std::uintmax_t iBytes, const std::string& sSeparator) {
    return digitsGrouped(static_cast<long long>(iBytes), sSeparator) + (iBytes == 1 ? " byte" : " bytes");
}

std::string factsText(AppContext& ctx, const FileStamp& st) {
    return bytesText(st.iSize, ctx.platform.groupingSeparator()) + ", changed " +
           ctx.platform.dateTimeText(unixTimeOf(st.tChanged));
}

}  // namespace

std::vector<CachedPackage> cachePackagesFind(AppContext& ctx, const std::vector<std::string>& vGuids) {
    std::vector<CachedPackage> vFound(vGuids.size());
    const std::string sFolder = cacheFolderGet(ctx);
    if (sFolder.empty() || vGuids.empty()) return vFound;
    CCfgIO ini(ctx.platform.programFolder());
    if (!ini.readCfg(kIndexFile, sFolder)) return vFound;

    // lowered key -> the first entry of that key
    std::map<std::string, CachedPackage> mKeys;
    const int32_t n = ini.sectionLen(kCacheSection);
    for (int32_t i = 1; i <= n; ++i) {
        const std::string sKey = ini.fieldGetIdx(kCacheSection, i);
        mKeys.emplace(asciiLowered(sKey), CachedPackage{sKey, ini.valueGetIdx(kCacheSection, i)});
    }
    // Listed when the first GUID is found in the index.
    std::optional<FolderNames> cacheFolder;
    for (std::size_t i = 0; i < vGuids.size(); ++i) {
        if (vGuids[i].empty()) continue;
        const auto it = mKeys.find(asciiLowered(vGuids[i]));
        // An entry whose actual name the extraction would refuse is no offer.
        if (it == mKeys.end() || !plainFileName(it->second.sName)) continue;
        if (!cacheFolder) cacheFolder.emplace(sFolder);
        if (cacheFileFind(*cacheFolder, it->second.sKey).empty()) continue;
        vFound[i] = it->second;
    }
    return vFound;
}

void cacheInstalledMark(AppContext& ctx, IList& lstCache) {
    CCfgIO* pIni = ctx.gCacheIni.get();
    const std::string sCacheFolder = cacheFolderGet(ctx);
    if (!pIni || sCacheFolder.empty()) return;
    const std::string sGame = gameFolderGet(ctx);
    // Listed when the first installed row asks for its cache file.
    std::optional<FolderNames> cacheFolder;
    std::map<std::string, FolderNames> mFolders;  // destination folder text -> its names
    // The notes of the rows shown now; those of rows gone are dropped.
    decltype(ctx.sameBytesNotes) notesKept;

    const int32_t n = std::min(lstCache.count(), pIni->sectionLen(kCacheSection));
    for (int32_t i = 0; i < n; ++i) {
        const std::string sName = pIni->valueGetIdx(kCacheSection, i + 1);
        if (!plainFileName(sName)) continue;
        const std::string sDstFolder = sGame + cacheDestFolderGet(ctx, sName);
        auto itFolder = mFolders.find(sDstFolder);
        if (itFolder == mFolders.end()) itFolder = mFolders.emplace(sDstFolder, FolderNames(sDstFolder)).first;
        const fs::path installed = itFolder->second.find(sName);
        const FileStamp fInstalled = fileStampOf(installed);
        if (!fInstalled.bFound) continue;

        std::string sTip = "Installed already as " + fsString(installed) + kCrLf;
        if (!cacheFolder) cacheFolder.emplace(sCacheFolder);
        const fs::path cached = cacheFileFind(*cacheFolder, pIni->fieldGetIdx(kCacheSection, i + 1));
        const FileStamp fCached = fileStampOf(cached);
        sTip += "Installed copy: " + factsText(ctx, fInstalled) + kCrLf;
        if (!fCached.bFound) {
            sTip += "Cache file: missing";
        } else {
            sTip += "Cache file: " + factsText(ctx, fCached) + kCrLf;
            // The bytes are read only when the sizes leave the question open
            // and no earlier answer holds for the files as they are now.
            bool bSame = false;
            if (fCached.iSize == fInstalled.iSize) {
                const std::optional<bool> noted = sameBytesNoted(ctx, cached, fCached, installed, fInstalled);
                const std::optional<bool> read = noted ? noted : sameBytes(cached, installed);
                // A file that could not be read is shown as differing, and
                // read again next time.
                bSame = read.value_or(false);
                if (read) {
                    sameBytesNote(ctx, cached, fCached, installed, fInstalled, *read);
                    const auto itNote = ctx.sameBytesNotes.find({cached, installed});
                    if (itNote != ctx.sameBytesNotes.end()) notesKept.insert(ctx.sameBytesNotes.extract(itNote));
                }
            }
            sTip += bSame ? "The two hold the same bytes." : "The two differ.";
        }
        lstCache.markSet(i, sTip);
    }
    ctx.sameBytesNotes = std::move(notesKept);
}

}  // namespace vln

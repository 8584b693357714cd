// What the cache knows beyond its list: the cached packages of a demo, and
// the rows whose files are installed already.
#include <algorithm>
#include <optional>
#include <fstream>
#include <system_error>
#include <vector>

#include "AsciiText.h"
#include "CacheFolder.h"
#include "CacheShared.h"
#include "FileNames.h"
#include "FileProbe.h"
#include "FolderIndex.h"
#include "MCache.h"
#include "MCore.h"
#include "NativePath.h"
#include "PackageVersion.h"

namespace vln {
namespace fs = std::filesystem;
using namespace cache;

namespace cache {

std::string cacheFolderGet(AppContext& ctx) {
    const std::string sGame = gameFolderGet(ctx);
    return sGame.empty() ? sGame : sGame + "Cache\\";
}

bool indexRead(AppContext& ctx) {
    CacheState& state = cacheState(ctx);
    const std::string sFolder = cacheFolderGet(ctx);
    auto ini = std::make_unique<CCfgIO>(ctx.platform.programFolder());
    std::string sText;
    if (sFolder.empty() || !ini->readCfgText(kIndexFile, sFolder, sText)) {
        state.gCacheIni = std::move(ini);
        state.cacheIniText.reset();
        return false;
    }
    // A store read from the same text and not changed since holds what
    // reading it again would give (an extraction without the delete option
    // refills the list from an index it did not change).
    if (state.gCacheIni && state.cacheIniText && *state.cacheIniText == sText) return true;
    ini->readText(sText);
    state.gCacheIni = std::move(ini);
    state.cacheIniText = std::move(sText);
    return true;
}

bool plainFileName(const std::string& s) {
    if (s.empty()) return false;
    if (s.find_first_of("\\/:") != std::string::npos) return false;
    if (!pathTextUsable(s)) return false;
    return s.find_first_not_of('.') != std::string::npos;
}

bool cacheKeyUsable(const std::string& sKey) { return plainFileName(sKey) && !isDeviceName(sKey); }

bool actualNameUsable(const std::string& sName) {
    return plainFileName(sName) && !endsInDotOrBlank(sName) && !isDeviceName(sName);
}

namespace {

// The key of the notes of an installed file.
std::string noteKey(const fs::path& installed) { return asciiLowered(fsString(installed)); }

// The note of exactly these two files, if there is one; sKey is noteKey(installed).
template <class Notes>
auto noteFind(Notes& notes, const std::string& sKey, const fs::path& cached, const fs::path& installed)
    -> decltype(notes.begin()) {
    auto [it, end] = notes.equal_range(sKey);
    for (; it != end; ++it) {
        if (it->second.installed == installed && it->second.cached == cached) return it;
    }
    return notes.end();
}

void noteSet(SameBytesNotes& notes, const std::string& sKey, const fs::path& cached, const FileStamp& stCached,
             const fs::path& installed, const FileStamp& stInstalled, bool bSame) {
    if (!stCached.bFound || !stInstalled.bFound) return;
    SameBytesNote n{cached,
                    installed,
                    stCached.iSize,
                    stCached.tChanged.time_since_epoch().count(),
                    stInstalled.iSize,
                    stInstalled.tChanged.time_since_epoch().count(),
                    bSame};
    const auto it = noteFind(notes, sKey, cached, installed);
    if (it != notes.end())
        it->second = std::move(n);
    else
        notes.emplace(sKey, std::move(n));
}

}  // namespace

void sameBytesNote(SameBytesNotes& notes, const fs::path& cached, const FileStamp& stCached, const fs::path& installed,
                   const FileStamp& stInstalled, bool bSame) {
    noteSet(notes, noteKey(installed), cached, stCached, installed, stInstalled, bSame);
}

std::optional<bool> sameBytesNoted(const SameBytesNotes& notes, const fs::path& cached, const FileStamp& stCached,
                                   const fs::path& installed, const FileStamp& stInstalled) {
    if (!stCached.bFound || !stInstalled.bFound) return std::nullopt;
    const auto it = noteFind(notes, noteKey(installed), cached, installed);
    if (it == notes.end()) return std::nullopt;
    const SameBytesNote& n = it->second;
    if (n.iCachedSize != stCached.iSize || n.iCachedTime != stCached.tChanged.time_since_epoch().count() ||
        n.iInstalledSize != stInstalled.iSize || n.iInstalledTime != stInstalled.tChanged.time_since_epoch().count())
        return std::nullopt;
    return n.bSame;
}

void sameBytesForget(AppContext& ctx, const fs::path& installed) {
    cacheState(ctx).sameBytesNotes.erase(noteKey(installed));
    cacheState(ctx).versionNotes.erase(noteKey(installed));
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

std::string factsText(AppContext& ctx, const FileStamp& st, const std::string& sSeparator) {
    return bytesText(st.iSize, sSeparator) + ", changed " + ctx.platform.dateTimeText(unixTimeOf(st.tChanged));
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
        mKeys.emplace(asciiLowered(sKey), CachedPackage{sKey, ini.valueGetIdx(kCacheSection, i), {}});
    }
    CacheFolder cacheFolder(sFolder);
    for (std::size_t i = 0; i < vGuids.size(); ++i) {
        if (vGuids[i].empty()) continue;
        const auto it = mKeys.find(asciiLowered(vGuids[i]));
        // An entry whose actual name the extraction would refuse is no offer.
        if (it == mKeys.end() || !actualNameUsable(it->second.sName)) continue;
        FileStamp stamp;
        fs::path file = cacheFolder.fileFind(it->second.sKey, stamp);
        if (file.empty()) continue;
        vFound[i] = it->second;
        vFound[i].file = std::move(file);
    }
    return vFound;
}

void cacheInstalledMark(AppContext& ctx, IList& lstCache) { installedMark(ctx, lstCache, nullptr); }

namespace cache {

namespace {

// A stamp as a note holds it.
FileStamp notedStamp(std::uintmax_t iSize, std::int64_t iTicks) {
    FileStamp st;
    st.bFound = true;
    st.iSize = iSize;
    st.tChanged = fs::file_time_type(fs::file_time_type::duration(iTicks));
    return st;
}

// The note of a copy made just now from this key's cache file (as the
// extraction finds it first: spelled as the key is) to the installed file;
// justMade's end when there is none.
SameBytesNotes::iterator justMadeFind(SameBytesNotes& justMade, const std::string& sNoteKey,
                                      const std::string& sInstalled, CacheFolder& cacheFolder,
                                      const std::string& sKey) {
    if (!cacheKeyUsable(sKey)) return justMade.end();
    auto [it, end] = justMade.equal_range(sNoteKey);
    for (; it != end; ++it) {
        if (fsString(it->second.installed) != sInstalled) continue;
        const std::string sCached = fsString(it->second.cached);
        for (const std::string& sFile : cacheFileNames(sKey)) {
            if (sCached == cacheFolder.spelledText(sFile)) return it;
        }
    }
    return justMade.end();
}

// The version of the installed file as noted while it keeps its facts, else
// as its header gives it now; the note moves from notes to kept, for the
// next marks.
std::optional<PackageVersion> versionOf(VersionNotes& notes, VersionNotes& kept, const std::string& sNoteKey,
                                        const fs::path& installed, const FileStamp& st) {
    const std::int64_t iTime = st.tChanged.time_since_epoch().count();
    const auto it = notes.find(sNoteKey);
    if (it != notes.end() && it->second.installed == installed && it->second.iSize == st.iSize &&
        it->second.iTime == iTime) {
        const std::optional<PackageVersion> version = it->second.version;
        kept.insert(notes.extract(it));
        return version;
    }
    VersionNote note{installed, st.iSize, iTime, packageVersionRead(installed)};
    const std::optional<PackageVersion> version = note.version;
    kept.insert_or_assign(sNoteKey, std::move(note));
    return version;
}

}  // namespace

void installedMark(AppContext& ctx, IList& lstCache, SameBytesNotes* pJustMade) {
    CCfgIO* pIni = cacheState(ctx).gCacheIni.get();
    const std::string sCacheFolder = cacheFolderGet(ctx);
    if (!pIni || sCacheFolder.empty()) return;
    const std::string sGame = gameFolderGet(ctx);
    CacheFolder cacheFolder(sCacheFolder);
    std::map<std::string, FolderIndex> mFolders;          // destination folder text -> its names
    std::map<std::string, const FolderIndex*> mExtNames;  // extension -> the names of its folder
    const std::string sSeparator = ctx.platform.groupingSeparator();
    // The notes of the rows shown now; those of rows gone are dropped.
    SameBytesNotes notesKept;
    VersionNotes& versionNotes = cacheState(ctx).versionNotes;
    VersionNotes versionsKept;

    const int32_t n = std::min(lstCache.count(), pIni->sectionLen(kCacheSection));
    for (int32_t i = 0; i < n; ++i) {
        const std::string sName = pIni->valueGetIdx(kCacheSection, i + 1);
        if (!actualNameUsable(sName)) continue;
        std::string sExt = cacheExtGet(sName);
        auto itExt = mExtNames.find(sExt);
        if (itExt == mExtNames.end()) {
            const std::string sDstFolder = sGame + cacheDestFolderGet(ctx, sName);
            auto itFolder = mFolders.find(sDstFolder);
            if (itFolder == mFolders.end())
                itFolder = mFolders.emplace(sDstFolder, FolderIndex(fsPath(sDstFolder))).first;
            itExt = mExtNames.emplace(std::move(sExt), &itFolder->second).first;
        }
        const FolderIndex& names = *itExt->second;
        const std::string* pInstalledName = names.findNoCase(sName);
        if (!pInstalledName) continue;
        const std::string sInstalled = names.textOf(*pInstalledName);
        const std::string sKey = pIni->fieldGetIdx(kCacheSection, i + 1);
        const std::string sNoteKey = asciiLowered(sInstalled);  // noteKey of the installed path

        const auto itMade =
            pJustMade ? justMadeFind(*pJustMade, sNoteKey, sInstalled, cacheFolder, sKey) : SameBytesNotes::iterator();
        const SameBytesNote* pMade = pJustMade && itMade != pJustMade->end() ? &itMade->second : nullptr;
        FileStamp fInstalled;
        FileStamp fCached;
        fs::path installedFound;
        fs::path cachedFound;
        if (pMade) {
            fInstalled = notedStamp(pMade->iInstalledSize, pMade->iInstalledTime);
            fCached = notedStamp(pMade->iCachedSize, pMade->iCachedTime);
        } else {
            installedFound = names.pathOf(*pInstalledName);
            fInstalled = fileStampOf(installedFound);
            if (!fInstalled.bFound) continue;
            cachedFound = cacheFolder.fileFind(sKey, fCached);
        }
        const fs::path& installed = pMade ? pMade->installed : installedFound;
        const fs::path& cached = pMade ? pMade->cached : cachedFound;

        std::string sTip = "Installed already as ";
        sTip += sInstalled;
        sTip += kCrLf;
        sTip += "Installed copy: ";
        sTip += factsText(ctx, fInstalled, sSeparator);
        sTip += kCrLf;
        MarkStyle eStyle = MarkStyle::Note;
        if (!fCached.bFound) {
            sTip += "Cache file: missing";
        } else {
            sTip += "Cache file: ";
            sTip += factsText(ctx, fCached, sSeparator);
            sTip += kCrLf;
            // A key that is a GUID and an installed package with one answer
            // the question as the game asks it; the bytes are not read.
            std::optional<PackageVersion> installedVersion;
            if (isGuidText(sKey))
                installedVersion = versionOf(versionNotes, versionsKept, sNoteKey, installed, fInstalled);
            if (installedVersion) {
                const std::string sHave = packageGuidText(*installedVersion);
                if (guidTextEqual(sHave, sKey)) {
                    sTip += "The same version of the package (GUID " + sHave + ").";
                } else {
                    eStyle = MarkStyle::Warning;
                    sTip += "Another version of the package is installed (GUID " + sHave +
                            "); this cache file holds GUID " + asciiUppered(sKey) +
                            ". Extracting it keeps the installed version in the cache.";
                }
            } else {
                // The bytes are read only when the sizes leave the question
                // open and no earlier answer holds for the files as they are
                // now.
                bool bSame = false;
                if (fCached.iSize == fInstalled.iSize) {
                    const std::optional<bool> noted =
                        pMade ? std::optional<bool>(pMade->bSame)
                              : sameBytesNoted(cacheState(ctx).sameBytesNotes, cached, fCached, installed, fInstalled);
                    const std::optional<bool> read = noted ? noted : sameBytes(cached, installed);
                    // A file that could not be read is shown as differing,
                    // and read again next time.
                    bSame = read.value_or(false);
                    // The note of a copy just made is kept as it is: it
                    // holds these two files and facts.
                    if (pMade)
                        notesKept.insert(pJustMade->extract(itMade));
                    else if (read)
                        noteSet(notesKept, sNoteKey, cached, fCached, installed, fInstalled, *read);
                }
                sTip += bSame ? "The two hold the same bytes." : "The two differ.";
            }
        }
        lstCache.markSet(i, sTip, eStyle);
    }
    versionNotes = std::move(versionsKept);
    cacheState(ctx).sameBytesNotes = std::move(notesKept);
}

}  // namespace cache

}  // namespace vln

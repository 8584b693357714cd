/*
 * Answers questions about single files from what the system reports, keeping no state between
 * calls. The stamp functions differ only in how they reach the facts: by path, by open handle or
 * from a stat result. They meet in stampOf on Windows and in fileStampOfStat elsewhere, where
 * anything unfit is turned away and fileTimeOf converts the time. A failed query ends as false or
 * as a stamp whose bFound is false.
 */
#include "FileProbe.h"

#include "NativePath.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {

bool canOpenForReading(const std::string& sNativePath) {
    if (sNativePath.empty() || !pathTextUsable(sNativePath)) return false;
#ifdef _WIN32
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so it gives false.
    HANDLE h = CreateFileA(sNativePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
#else
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(sNativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    // A folder opens with O_RDONLY too, so the type decides. It is asked of the descriptor, not
    // the path, so it describes the very file that was opened.
    const bool bRegular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return bRegular;
#endif
}

namespace {

// Every stamp's time passes through here, so a file asked by path and by handle gets the same
// rounding to the file clock's ticks and the two times can be compared for equality.
std::filesystem::file_time_type fileTimeOf(std::chrono::sys_time<std::chrono::nanoseconds> tSys) {
    return std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
        std::chrono::file_clock::from_sys(tSys));
}

#ifdef _WIN32
FileStamp stampOf(DWORD dwAttributes, DWORD dwSizeHigh, DWORD dwSizeLow, FILETIME ftChanged) {
    FileStamp st;
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return st;
    // Widened before the shift, since a DWORD has only 32 bits: high 1 and low 5 give 4294967301
    // bytes.
    st.iSize = (static_cast<std::uintmax_t>(dwSizeHigh) << 32) | dwSizeLow;
    // FILETIME counts 100 ns from 1601-01-01; 11644473600 s lie before 1970.
    const auto iTicks = static_cast<std::int64_t>((static_cast<std::uint64_t>(ftChanged.dwHighDateTime) << 32) |
                                                  ftChanged.dwLowDateTime);
    // Ticks of 116444736010000000 leave 10000000 after the subtraction, times 100 is 1000000000
    // ns: one second past 1970.
    st.tChanged = fileTimeOf(std::chrono::sys_time<std::chrono::nanoseconds>{
        std::chrono::nanoseconds{(iTicks - std::int64_t{116444736000000000}) * 100}});
    st.bFound = true;
    return st;
}
#endif

}  // namespace

#ifndef _WIN32
FileStamp fileStampOfStat(const struct stat& s) {
    FileStamp st;
    if (!S_ISREG(s.st_mode)) return st;
    st.iSize = static_cast<std::uintmax_t>(s.st_size);
    st.tChanged = fileTimeOf(std::chrono::sys_time<std::chrono::nanoseconds>{
        std::chrono::seconds{s.st_mtim.tv_sec} + std::chrono::nanoseconds{s.st_mtim.tv_nsec}});
    st.bFound = true;
    return st;
}
#endif

FileStamp fileStampOf(const std::filesystem::path& p) {
    if (p.empty()) return {};
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data)) return {};
    return stampOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
#else
    struct stat s;
    // stat follows a link, so the stamp is that of the file it leads to.
    if (::stat(p.c_str(), &s) != 0) return {};
    return fileStampOfStat(s);
#endif
}

FileStamp fileStampOfHandle(std::intptr_t h) {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(h), &info)) return {};
    return stampOf(info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime);
#else
    struct stat s;
    if (::fstat(static_cast<int>(h), &s) != 0) return {};
    return fileStampOfStat(s);
#endif
}

bool isHiddenEntry(const std::filesystem::path& entry) {
#ifdef _WIN32
    const DWORD dwAttr = GetFileAttributesW(entry.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set; without the first test a path that cannot be
    // asked would count as hidden.
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    const std::string sName = entry.filename().string();
    return !sName.empty() && sName[0] == '.';
#endif
}

bool isNormalFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && !isHiddenEntry(p);
}

bool isNormalFile(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && !isHiddenEntry(entry.path());
}

}  // namespace vln

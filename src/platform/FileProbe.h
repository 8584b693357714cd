// Whether a file can be opened for reading, asked of the operating system.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#ifndef _WIN32
struct stat;
#endif

namespace vln {

// True when sNativePath names a regular file that this process can open for
// reading right now. Windows: opened with shared reading, so a file that another
// program holds open without sharing gives false. A folder gives false. The
// file is closed at once and never read or changed.
bool canOpenForReading(const std::string& sNativePath);

// True for a folder entry that a listing of normal files leaves out. Windows:
// one with the hidden or the system attribute. Elsewhere: one whose name
// begins with a period, which Wine shows as hidden.
bool isHiddenEntry(const std::filesystem::path& entry);

// True for a normal file: a regular file (also through a link) that is not
// hidden (isHiddenEntry). The one rule for what counts as a file of the
// player's: the demos, the package files, the profile and configuration
// copies, and the settings file itself.
bool isNormalFile(const std::filesystem::path& p);
// The same for an entry of a folder listing, using the type the listing knows.
bool isNormalFile(const std::filesystem::directory_entry& entry);

// The size and time of last change of a regular file, asked with one call to
// the system; bFound false when the path names no regular file or cannot be
// asked. Times compare exactly with each other (not with other clocks).
struct FileStamp {
    bool bFound = false;
    std::uintmax_t iSize = 0;
    std::filesystem::file_time_type tChanged{};
};
FileStamp fileStampOf(const std::filesystem::path& p);
// The same of an open file: a descriptor, or on Windows a HANDLE.
FileStamp fileStampOfHandle(std::intptr_t h);
#ifndef _WIN32
// The same from what stat or fstat gave.
FileStamp fileStampOfStat(const struct stat& s);
#endif

// A file time as whole seconds since 1970-01-01 UTC, rounded down.
inline int64_t unixTimeOf(std::filesystem::file_time_type t) {
    const auto tSys = std::chrono::file_clock::to_sys(t);
    return std::chrono::floor<std::chrono::seconds>(tSys).time_since_epoch().count();
}

}  // namespace vln

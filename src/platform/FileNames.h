// File names that the system reads otherwise than they are written, and
// whether two paths reach one file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace vln {

// True for a name that Windows takes for a device rather than a file: CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (also with the superscript
// digits 1 to 3), CONIN$ and CONOUT$, in any letter case, alone or followed
// by blanks or by a period and anything else ("lpt1.ut2", "Con .txt").
// Checked on every system: a game folder is shared with Windows programs.
bool isDeviceName(std::string_view sName);

// True for a name that ends in a period or a blank: Windows drops those, so
// that "Anim.ukx." and "Anim.ukx " reach the file "Anim.ukx".
bool endsInDotOrBlank(std::string_view sName);

// True when the error says that the file or a folder of its path does not
// exist, and nothing else (not a missing right, not a file in use).
bool isNoSuchFile(const std::error_code& ec);

// The identity of a folder entry: its volume and its number on it. Two paths
// with the same identity reach the same file, whatever their spelling
// (letter case beyond ASCII, short names, hard links).
struct FileId {
    std::uint64_t iVolume = 0;
    std::uint64_t iIndex = 0;
    friend bool operator<(const FileId& a, const FileId& b) {
        return a.iVolume != b.iVolume ? a.iVolume < b.iVolume : a.iIndex < b.iIndex;
    }
    friend bool operator==(const FileId& a, const FileId& b) { return a.iVolume == b.iVolume && a.iIndex == b.iIndex; }
};

// The identity of the entry p names, without following a link it may be;
// none when it does not exist or cannot be asked.
std::optional<FileId> fileIdOf(const std::filesystem::path& p);

// True when the folder p is the folder `folder` or lies within it, as the
// system resolves p: links and ".." parts taken the system's way, folders
// compared by identity. Parts of p that do not exist yet count by their
// names. False when `folder` does not exist.
bool isWithinFolder(const std::filesystem::path& p, const std::filesystem::path& folder);

}  // namespace vln

#include "FileNames.h"

#include "AsciiText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

namespace vln {

namespace fs = std::filesystem;

namespace {

// The superscript digits one to three, which Windows also takes after COM
// and LPT: one byte in the Windows code pages, two in UTF-8.
bool superscriptDigit(std::string_view s) {
    auto one = [](unsigned char u) { return u == 0xB9 || u == 0xB2 || u == 0xB3; };
    if (s.size() == 1) return one(static_cast<unsigned char>(s[0]));
    return s.size() == 2 && static_cast<unsigned char>(s[0]) == 0xC2 && one(static_cast<unsigned char>(s[1]));
}

}  // namespace

bool isDeviceName(std::string_view sName) {
    // The system reads the part before the first period, without the blanks
    // that end it.
    std::string_view sBase = sName.substr(0, sName.find('.'));
    while (!sBase.empty() && sBase.back() == ' ') sBase.remove_suffix(1);
    for (const char* szDevice : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (equalsNoCase(sBase, szDevice)) return true;
    }
    if (sBase.size() < 4 || !(startsWithNoCase(sBase, "COM") || startsWithNoCase(sBase, "LPT"))) return false;
    const std::string_view sNumber = sBase.substr(3);
    return (sNumber.size() == 1 && sNumber[0] >= '1' && sNumber[0] <= '9') || superscriptDigit(sNumber);
}

bool endsInDotOrBlank(std::string_view sName) { return !sName.empty() && (sName.back() == '.' || sName.back() == ' '); }

bool isNoSuchFile(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return true;
#ifdef _WIN32
    if (ec.category() == std::system_category()) {
        return ec.value() == ERROR_FILE_NOT_FOUND || ec.value() == ERROR_PATH_NOT_FOUND;
    }
#endif
    return false;
}

namespace {

// The identity of the entry p names, or with bFollow of what a link there
// leads to.
std::optional<FileId> idOf(const fs::path& p, bool bFollow) {
    if (p.empty()) return std::nullopt;
#ifdef _WIN32
    // No access asked: only the entry's facts are read, whoever holds it open.
    const DWORD dwFlags = FILE_FLAG_BACKUP_SEMANTICS | (bFollow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           dwFlags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool bOk = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!bOk) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat st {};
    if ((bFollow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
#endif
}

}  // namespace

std::optional<FileId> fileIdOf(const fs::path& p) { return idOf(p, false); }

bool isWithinFolder(const fs::path& p, const fs::path& folder) {
    std::error_code ec;
    if (p.empty()) return false;
#ifdef _WIN32
    // Windows resolves ".." by the text before it asks the file system.
    fs::path resolved = fs::absolute(p, ec).lexically_normal();
#else
    // POSIX resolves ".." where the links before it end.
    fs::path resolved = fs::weakly_canonical(p, ec);
#endif
    if (ec) resolved = p.lexically_normal();
    // The folders along the path, from the deepest: one of them the folder?
    const std::optional<FileId> folderId = idOf(folder, true);
    if (!folderId) return false;
    for (fs::path q = resolved; !q.empty(); q = q.parent_path()) {
        const std::optional<FileId> id = idOf(q, true);
        if (id && *id == *folderId) return true;
        if (q == q.parent_path()) break;
    }
    return false;
}

}  // namespace vln

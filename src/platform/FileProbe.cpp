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
    const bool bRegular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return bRegular;
#endif
}

bool isHiddenEntry(const std::filesystem::path& entry) {
#ifdef _WIN32
    const DWORD dwAttr = GetFileAttributesW(entry.c_str());
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    const std::string sName = entry.filename().string();
    return !sName.empty() && sName[0] == '.';
#endif
}

}  // namespace vln

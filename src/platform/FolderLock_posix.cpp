// The folder claim on POSIX: an exclusive flock on the folder itself. The
// lock belongs to the open folder, which the system closes when the process
// ends; the descriptor is closed on exec, so that a game started from the
// program never inherits the claim.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FolderLock.h"
#include "NativePath.h"

namespace vln {

FolderLock::FolderLock(const std::string& sFolder) {
    const std::string sNative = nativePath(sFolder);
    const int fd = open(sNative.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return;
    }
    char szKey[80];
    std::snprintf(szKey, sizeof szKey, "u%lx-d%llx-i%llx", static_cast<unsigned long>(getuid()),
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));

    int iResult;
    do {
        iResult = flock(fd, LOCK_EX | LOCK_NB);
    } while (iResult != 0 && errno == EINTR);
    if (iResult == 0) {
        m_eState = State::Held;
        m_hLock = fd;
        m_sKey = szKey;
        return;
    }
    const int iErr = errno;
    close(fd);
    if (iErr == EWOULDBLOCK) {
        m_eState = State::HeldElsewhere;
        m_sKey = szKey;
    }
}

FolderLock::~FolderLock() {
    if (m_hLock >= 0) close(static_cast<int>(m_hLock));  // closing gives the lock up
}

}  // namespace vln

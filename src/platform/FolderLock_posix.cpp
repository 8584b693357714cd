// The folder claim on POSIX: an exclusive flock on the claim file, a file of
// the user's own (mode 0600) in the folder. Nobody else can open that file,
// so nobody else can hold its lock. The lock belongs to the open file, which
// the system closes when the process ends; the descriptor is closed on exec,
// so that a game started from the program never inherits the claim.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "FolderLock.h"
#include "NativePath.h"

namespace vln {
namespace {

// Tries this many times when the claim file is replaced under the lock.
constexpr int kClaimTries = 4;

int flockNoWait(int fd) {
    int iResult;
    do {
        iResult = flock(fd, LOCK_EX | LOCK_NB);
    } while (iResult != 0 && errno == EINTR);
    return iResult;
}

// True for the user's own regular file that no one else may open.
bool ownPrivateFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

FolderLock::FolderLock(const std::string& sFolder) {
    const std::string sNative = nativePath(sFolder);
    const int dirFd = open(sNative.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    struct stat stDir {};
    if (fstat(dirFd, &stDir) != 0) {
        close(dirFd);
        return;
    }
    char szKey[80];
    std::snprintf(szKey, sizeof szKey, "u%lx-d%llx-i%llx", static_cast<unsigned long>(geteuid()),
                  static_cast<unsigned long long>(stDir.st_dev), static_cast<unsigned long long>(stDir.st_ino));
    m_sKey = szKey;

    for (int iTry = 0; iTry < kClaimTries; ++iTry) {
        const int fd =
            openat(dirFd, kClaimFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
        if (fd < 0) {
            // A name held by something else (a link, another user's file) is
            // in the way; a folder this user may not write has no claim.
            const int iErr = errno;
            struct stat st {};
            if (iErr == ELOOP || fstatat(dirFd, kClaimFileName, &st, AT_SYMLINK_NOFOLLOW) == 0)
                m_eState = State::Refused;
            break;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            close(fd);
            m_eState = State::Refused;
            break;
        }
        // A claim file of this user's that others may read is made private.
        if (!ownPrivateFile(st) && fchmod(fd, 0600) != 0) {
            close(fd);
            m_eState = State::Refused;
            break;
        }
        if (flockNoWait(fd) != 0) {
            const int iErr = errno;
            close(fd);
            m_eState = iErr == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
            break;
        }
        // The name must still lead to the file locked: a file put in its
        // place meanwhile is claimed anew.
        struct stat stNow {};
        if (fstatat(dirFd, kClaimFileName, &stNow, AT_SYMLINK_NOFOLLOW) != 0 || stNow.st_dev != st.st_dev ||
            stNow.st_ino != st.st_ino) {
            close(fd);
            continue;
        }
        m_eState = State::Held;
        m_hLock = fd;
        break;
    }
    close(dirFd);
    if (m_eState == State::Unavailable) m_sKey.clear();
}

FolderLock::~FolderLock() {
    if (m_hLock >= 0) close(static_cast<int>(m_hLock));  // closing gives the lock up
}

namespace {

// A folder of this user's that no one else may enter.
bool privateFolder(const std::string& s) {
    struct stat st {};
    return !s.empty() && s.front() == '/' && lstat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string privateRuntimeFolder() {
    const char* szRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (szRuntime && privateFolder(szRuntime)) return szRuntime;
    const char* szTemp = std::getenv("TMPDIR");
    std::string sTemp = szTemp && szTemp[0] == '/' ? szTemp : "/tmp";
    while (sTemp.size() > 1 && sTemp.back() == '/') sTemp.pop_back();
    const std::string sOwn = sTemp + "/vorlane-" + std::to_string(geteuid());
    // Made private; an existing one must be private already, whoever made it.
    if (mkdir(sOwn.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return privateFolder(sOwn) ? sOwn : std::string();
}

bool socketPeerIsThisUser(intptr_t hSocket) {
#ifdef SO_PEERCRED
    struct ucred cred {};
    socklen_t iLen = sizeof cred;
    return getsockopt(static_cast<int>(hSocket), SOL_SOCKET, SO_PEERCRED, &cred, &iLen) == 0 && iLen == sizeof cred &&
           cred.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return getpeereid(static_cast<int>(hSocket), &uid, &gid) == 0 && uid == geteuid();
#endif
}

}  // namespace vln

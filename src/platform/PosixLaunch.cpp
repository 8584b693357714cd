#include "PosixLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AsciiText.h"
#include "CommandLine.h"
#include "NativePath.h"
#include "WinePrefix.h"

extern char** environ;

namespace vln {
namespace {

constexpr const char* kWine = "wine";
constexpr const char* kOpener = "xdg-open";

bool isAddress(const std::string& s) {
    return startsWithNoCase(s, "mailto:") || startsWithNoCase(s, "http:") || startsWithNoCase(s, "https:");
}

// An absolute Linux path: begins with "/" and its first part exists, so that a
// switch such as "/log" is not taken for a path. Backslashes count as
// separators, as the settings write them.
bool isLinuxAbsolutePath(const std::string& s) {
    if (s.size() < 2 || s[0] != '/') return false;
    const size_t iEnd = s.find_first_of("/\\", 1);
    const std::string sTop = s.substr(0, iEnd);
    if (sTop.size() < 2) return false;
    struct stat st;
    return lstat(sTop.c_str(), &st) == 0;
}

// An argument that is an absolute Linux path, alone or after "<name>=", with
// that path replaced by map(path); any other argument as it stands.
template <typename Map>
std::string pathArgument(const std::string& sArg, Map map) {
    if (isLinuxAbsolutePath(sArg)) return map(sArg);
    const size_t iEq = sArg.find('=');
    if (iEq != std::string::npos && iEq > 0) {
        const std::string sValue = sArg.substr(iEq + 1);
        if (isLinuxAbsolutePath(sValue)) return sArg.substr(0, iEq + 1) + map(sValue);
    }
    return sArg;
}

// For a Windows program under Wine: the Windows path that stands for it.
std::string wineArgument(const std::string& sArg, const std::string& sPrefix) {
    return pathArgument(sArg, [&](const std::string& sPath) { return linuxToWinePath(sPrefix, nativePath(sPath)); });
}

// For a native program: the settings' backslashes ("/games/UT2003/System\\User.ini")
// become the native path that stands for it.
std::string nativeArgument(const std::string& sArg) {
    return pathArgument(sArg, [](const std::string& sPath) { return nativePath(sPath); });
}

// The parameter text of "notepad" is one file name, quoted or not.
std::string notepadFile(const std::string& sParams) {
    const size_t iFirst = sParams.find_first_not_of(" \t");
    if (iFirst == std::string::npos) return {};
    const size_t iLast = sParams.find_last_not_of(" \t");
    std::string s = sParams.substr(iFirst, iLast - iFirst + 1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

LaunchPlan failure(int16_t iError) {
    LaunchPlan plan;
    plan.iError = iError;
    return plan;
}

int16_t errnoAnswer(int iErr) {
    switch (iErr) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return kLaunchFileNotFound;
        case EACCES:
        case EPERM:
            return kLaunchAccessDenied;
        case ENOMEM:
        case E2BIG:
            return kLaunchOutOfMemory;
        case ENOEXEC:
            return kLaunchBadFormat;
        default:
            return kLaunchOutOfResources;
    }
}

// Closes every descriptor from iFirst up, except iKeep. Async-signal-safe.
void closeFrom(int iFirst, int iKeep, long lMax) {
#ifdef SYS_close_range
    if (iKeep >= iFirst) {
        if (iKeep > iFirst)
            syscall(SYS_close_range, static_cast<unsigned>(iFirst), static_cast<unsigned>(iKeep - 1), 0u);
        if (syscall(SYS_close_range, static_cast<unsigned>(iKeep + 1), ~0u, 0u) == 0) return;
    } else if (syscall(SYS_close_range, static_cast<unsigned>(iFirst), ~0u, 0u) == 0) {
        return;
    }
#endif
    for (long fd = iFirst; fd < lMax; ++fd) {
        if (fd != iKeep) close(static_cast<int>(fd));
    }
}

}  // namespace

LaunchPlan launchPlan(const std::string& sTarget, const std::string& sParams, const std::string& sWinePrefix) {
    if (sTarget.empty()) return failure(kLaunchFileNotFound);

    if (isAddress(sTarget)) return LaunchPlan{{kOpener, sTarget}, {}, 0};

    if (sTarget.size() == 7 && startsWithNoCase(sTarget, "notepad")) {
        const std::string sFile = notepadFile(sParams);
        if (sFile.empty()) return failure(kLaunchFileNotFound);
        const std::string sNative = nativePath(sFile);
        struct stat st;
        if (stat(sNative.c_str(), &st) != 0) return failure(kLaunchFileNotFound);
        return LaunchPlan{{kOpener, sNative}, {}, 0};
    }

    const std::string sNative = nativePath(sTarget);
    const std::vector<std::string> args = splitCommandLine(sParams);

    if (endsWithNoCase(sTarget, ".exe")) {
        // A bare name ("winecfg.exe") is left to Wine's own search; a path must exist.
        const bool bBare = sTarget.find_first_of("/\\") == std::string::npos;
        struct stat st;
        if (!bBare && (stat(sNative.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return failure(kLaunchFileNotFound);
        LaunchPlan plan{{kWine, bBare ? sTarget : sNative}, {"WINEPREFIX=" + sWinePrefix}, 0};
        for (const auto& sArg : args) plan.argv.push_back(wineArgument(sArg, sWinePrefix));
        return plan;
    }

    struct stat st;
    if (stat(sNative.c_str(), &st) != 0) return failure(kLaunchFileNotFound);
    if (S_ISREG(st.st_mode) && access(sNative.c_str(), X_OK) == 0) {
        // A path with a "/" is never looked up on PATH.
        LaunchPlan plan{{sNative.find('/') == std::string::npos ? "./" + sNative : sNative}, {}, 0};
        for (const auto& sArg : args) plan.argv.push_back(nativeArgument(sArg));
        return plan;
    }
    return LaunchPlan{{kOpener, sNative}, {}, 0};
}

std::string findOnPath(const std::string& sName) {
    if (sName.empty()) return {};
    if (sName.find('/') != std::string::npos) return sName;
    const char* szPath = std::getenv("PATH");
    const std::string sPath = szPath ? szPath : "/usr/local/bin:/usr/bin:/bin";
    size_t iPos = 0;
    while (iPos <= sPath.size()) {
        const size_t iEnd = std::min(sPath.find(':', iPos), sPath.size());
        std::string sDir = sPath.substr(iPos, iEnd - iPos);
        if (sDir.empty()) sDir = ".";
        const std::string sFull = sDir + "/" + sName;
        struct stat st;
        if (stat(sFull.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(sFull.c_str(), X_OK) == 0) return sFull;
        iPos = iEnd + 1;
    }
    return {};
}

int16_t launchStart(const LaunchPlan& plan) {
    if (plan.iError != 0) return plan.iError;
    if (plan.argv.empty()) return kLaunchFileNotFound;

    const std::string& sProgram = plan.argv.front();
    const std::string sFull = findOnPath(sProgram);
    if (sFull.empty()) {
        return (sProgram == kWine || sProgram == kOpener) ? kLaunchNoAssociation : kLaunchFileNotFound;
    }

    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const auto& s : plan.argv) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** pp = environ; pp && *pp; ++pp) {
        bool bReplaced = false;
        for (const auto& sSet : plan.env) {
            const size_t iNameLen = sSet.find('=') + 1;  // the name with its "="
            if (std::strncmp(*pp, sSet.c_str(), iNameLen) == 0) bReplaced = true;
        }
        if (!bReplaced) envp.push_back(*pp);
    }
    for (const auto& sSet : plan.env) envp.push_back(const_cast<char*>(sSet.c_str()));
    envp.push_back(nullptr);

    long lMaxFd = sysconf(_SC_OPEN_MAX);
    if (lMaxFd < 256 || lMaxFd > 65536) lMaxFd = 1024;

    // The pipe tells whether the exec worked: its write end closes on a
    // successful exec (close-on-exec), or carries the exec's errno.
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0) return errnoAnswer(errno);

    const pid_t pid = fork();
    if (pid < 0) {
        const int iErr = errno;
        close(aPipe[0]);
        close(aPipe[1]);
        return errnoAnswer(iErr);
    }
    if (pid == 0) {
        // The middle process: a new session, then a second fork so that the
        // program is nobody's child here and no zombie stays behind.
        setsid();
        const pid_t pid2 = fork();
        if (pid2 != 0) {
            if (pid2 < 0) {
                const int iErr = errno;
                (void)!write(aPipe[1], &iErr, sizeof iErr);
            }
            _exit(0);
        }
        sigset_t set;
        sigemptyset(&set);
        sigprocmask(SIG_SETMASK, &set, nullptr);
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = SIG_DFL;
        for (int iSig = 1; iSig < NSIG; ++iSig) sigaction(iSig, &sa, nullptr);

        // The error pipe must survive the redirection of the standard streams.
        int fdErr = aPipe[1];
        if (fdErr < 3) fdErr = fcntl(fdErr, F_DUPFD_CLOEXEC, 3);
        const int fdNull = open("/dev/null", O_RDWR);
        if (fdNull >= 0) {
            dup2(fdNull, 0);
            dup2(fdNull, 1);
            dup2(fdNull, 2);
            if (fdNull > 2) close(fdNull);
        }
        closeFrom(3, fdErr, lMaxFd);
        execve(sFull.c_str(), argv.data(), envp.data());
        const int iErr = errno;
        (void)!write(fdErr, &iErr, sizeof iErr);
        _exit(127);
    }

    close(aPipe[1]);
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
    }
    int iErr = 0;
    ssize_t n;
    while ((n = read(aPipe[0], &iErr, sizeof iErr)) < 0 && errno == EINTR) {
    }
    close(aPipe[0]);
    if (n == static_cast<ssize_t>(sizeof iErr)) return errnoAnswer(iErr);
    return kLaunchStarted;
}

}  // namespace vln

#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {
namespace fs = std::filesystem;

namespace {

// What a save keeps of the file it replaces: its permission bits (POSIX).
struct Replaced {
    bool bExisting = false;
    unsigned uMode = 0;
};

// Tries this many distinct temporary names before giving up.
constexpr int kMaxTempAttempts = 16;
// Follows at most this many symbolic links from the target, as the system does.
constexpr int kMaxLinkHops = 40;
// The end of every temporary name, and the pattern's count of hex digits.
constexpr std::string_view kTempTail = ".vln.tmp";
constexpr size_t kTempHexDigits = 16;

// ---- what differs between the systems ----------------------------------

#ifdef _WIN32

using FileHandle = HANDLE;
const FileHandle kNoFile = INVALID_HANDLE_VALUE;

unsigned long currentPid() { return GetCurrentProcessId(); }

// The system's code for the step that just failed.
std::error_code lastError() { return std::error_code(static_cast<int>(GetLastError()), std::system_category()); }

bool processRunning(unsigned long ulPid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(ulPid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
    DWORD dwCode = 0;
    const bool bRunning = GetExitCodeProcess(h, &dwCode) && dwCode == STILL_ACTIVE;
    CloseHandle(h);
    return bRunning;
}

// An existing file that carries the read-only attribute.
bool refusesWriting(const fs::path& p) {
    const DWORD dwAttr = GetFileAttributesW(p.c_str());
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (dwAttr & FILE_ATTRIBUTE_READONLY) != 0;
}

Replaced replacedOf(const fs::path&) { return {}; }

// CREATE_NEW fails on any existing entry, a link included.
FileHandle createExclusive(const fs::path& p, const Replaced&, bool& bNameTaken) {
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    bNameTaken = h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
    return h;
}

bool writeAll(HANDLE h, std::string_view sBytes) {
    while (!sBytes.empty()) {
        DWORD chunk = sBytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(sBytes.size());
        DWORD done = 0;
        if (!WriteFile(h, sBytes.data(), chunk, &done, nullptr) || done == 0) return false;
        sBytes.remove_prefix(done);
    }
    return true;
}

bool finishTemp(HANDLE h, const Replaced&) {
    const bool bFlushed = FlushFileBuffers(h) != 0;
    return CloseHandle(h) && bFlushed;
}

bool replaceWith(const fs::path& temp, const fs::path& target) {
    return MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void closeQuietly(HANDLE h) { CloseHandle(h); }
void syncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has done it

#else

using FileHandle = int;
const FileHandle kNoFile = -1;

unsigned long currentPid() { return static_cast<unsigned long>(getpid()); }

// The system's code for the step that just failed.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

bool processRunning(unsigned long ulPid) {
    if (ulPid == 0 || ulPid > static_cast<unsigned long>(INT32_MAX)) return false;
    return ::kill(static_cast<pid_t>(ulPid), 0) == 0 || errno == EPERM;
}

// An existing file that nobody may write (mode 0444: the user made it
// read-only, which even root respects here, as Windows does its read-only
// attribute), or that this process may not write.
bool refusesWriting(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

Replaced replacedOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<unsigned>(st.st_mode & 07777)};
}

// O_EXCL with O_CREAT fails on any existing entry, a link included. The new
// file is private until it has the replaced file's bits; without a replaced
// file the umask applies, as for any new file.
FileHandle createExclusive(const fs::path& p, const Replaced& old, bool& bNameTaken) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old.bExisting ? 0600 : 0666);
    bNameTaken = fd < 0 && errno == EEXIST;
    return fd;
}

bool writeAll(int fd, std::string_view sBytes) {
    while (!sBytes.empty()) {
        ssize_t done = ::write(fd, sBytes.data(), sBytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        sBytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

bool finishTemp(int fd, const Replaced& old) {
    // Best effort: some file systems keep no permission bits.
    if (old.bExisting) (void)::fchmod(fd, static_cast<mode_t>(old.uMode));
    bool ok = ::fsync(fd) == 0;
    int iErr = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        iErr = errno;
    }
    if (!ok) errno = iErr;
    return ok;
}

bool replaceWith(const fs::path& temp, const fs::path& target) { return ::rename(temp.c_str(), target.c_str()) == 0; }

void closeQuietly(int fd) { ::close(fd); }

// Makes the rename itself durable. Failure here does not undo the save.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

#endif

// ---- the same on every system ------------------------------------------

// The file a save replaces: the target, or the file that the target's chain
// of symbolic links ends at (which need not exist yet). An error (too many
// link levels) for a chain without end.
std::error_code linkEnd(fs::path& p) {
    for (int i = 0; i < kMaxLinkHops; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return {};
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return ec;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// The system's code for a failed step; an input/output error when the system
// gave none (a write that wrote nothing), so that a failure never reads as
// success.
std::error_code failure() {
    const std::error_code ec = lastError();
    return ec ? ec : std::make_error_code(std::errc::io_error);
}

// The part of a temporary name after "<target name>.".
std::string tempTail(unsigned long ulPid, uint64_t uUnique) {
    static const char kHex[] = "0123456789abcdef";
    std::string s = std::to_string(ulPid) + '.';
    for (size_t i = kTempHexDigits; i-- > 0;) s += kHex[(uUnique >> (4 * i)) & 0xF];
    s += kTempTail;
    return s;
}

uint64_t uniqueNumber() {
    static std::atomic<uint64_t> s_count{0};
    static const uint64_t s_seed = [] {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) ^ rd();
    }();
    const auto tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64 of the mixed inputs: distinct per call, process and moment.
    uint64_t z = s_seed ^ tick ^ (s_count.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

fs::path tempNameFor(const fs::path& target) {
    fs::path name = target.filename();
    name += ".";
    name += tempTail(currentPid(), uniqueNumber());
    return target.parent_path() / name;
}

bool isDigit(fs::path::value_type c) { return c >= '0' && c <= '9'; }
bool isHexDigit(fs::path::value_type c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

// The process id in a file name that is a temporary name of ours for the
// target name sTarget: sTarget "." pid "." 16 hex digits ".vln.tmp", or, as
// earlier versions named them, sTarget "." pid "." n "." n "." n ".tmp". 0 when
// the name is not one of ours.
unsigned long leftoverPid(const fs::path::string_type& sName, const fs::path::string_type& sTarget) {
    if (sName.size() <= sTarget.size() + 1 || sName.compare(0, sTarget.size(), sTarget) != 0 ||
        sName[sTarget.size()] != '.')
        return 0;
    // The rest is printable ASCII in both patterns; split it at its periods.
    std::vector<std::string> fields(1);
    for (size_t i = sTarget.size() + 1; i < sName.size(); ++i) {
        const auto c = sName[i];
        if (c < 0x20 || c > 0x7E) return 0;
        if (c == '.')
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(c);
    }
    auto digits = [](const std::string& s, bool bHex) {
        if (s.empty()) return false;
        for (char c : s)
            if (!(bHex ? isHexDigit(static_cast<fs::path::value_type>(c))
                       : isDigit(static_cast<fs::path::value_type>(c))))
                return false;
        return true;
    };
    const bool bCurrent = fields.size() == 4 && digits(fields[0], false) && fields[1].size() == kTempHexDigits &&
                          digits(fields[1], true) && fields[2] == "vln" && fields[3] == "tmp";
    const bool bEarlier = fields.size() == 5 && digits(fields[0], false) && digits(fields[1], false) &&
                          digits(fields[2], false) && digits(fields[3], false) && fields[4] == "tmp";
    if (!bCurrent && !bEarlier) return 0;
    unsigned long ulPid = 0;
    for (char c : fields[0]) {
        if (ulPid > 0xFFFFFFFFul / 10) return 0;  // no process has such an id
        ulPid = ulPid * 10 + static_cast<unsigned long>(c - '0');
    }
    return ulPid <= 0xFFFFFFFFul ? ulPid : 0;
}

// Removes what crashed saves of the target left beside it: regular files with
// one of our temporary names whose process is gone. Once per folder and name
// in a process, so that many saves in a row do not list a large folder each
// time (this process leaves none behind on its own).
void leftoversRemove(const fs::path& target) {
    static std::mutex s_mutex;
    static std::set<fs::path> s_done;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (!s_done.insert(target).second) return;
    }
    const fs::path::string_type sTarget = target.filename().native();
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const unsigned long ulSelf = currentPid();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const unsigned long ulPid = leftoverPid(it->path().filename().native(), sTarget);
        if (ulPid == 0 || (ulPid != ulSelf && processRunning(ulPid))) continue;
        std::error_code ecType;
        if (!it->is_regular_file(ecType) || it->is_symlink(ecType)) continue;
        std::error_code ecRemove;
        fs::remove(it->path(), ecRemove);
    }
}

}  // namespace

std::error_code writeFileAtomic(const fs::path& targetGiven, std::string_view sBytes) {
    if (targetGiven.empty() || targetGiven.filename().empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    fs::path target = targetGiven;
    if (const std::error_code ecLink = linkEnd(target)) return ecLink;
    if (refusesWriting(target)) return std::make_error_code(std::errc::permission_denied);
    const Replaced old = replacedOf(target);

    leftoversRemove(target);

    fs::path temp;
    FileHandle h = kNoFile;
    for (int i = 0; i < kMaxTempAttempts && h == kNoFile; ++i) {
        temp = tempNameFor(target);
        bool bNameTaken = false;
        h = createExclusive(temp, old, bNameTaken);
        if (h == kNoFile && !bNameTaken) return failure();
    }
    if (h == kNoFile) return std::make_error_code(std::errc::file_exists);

    std::error_code ecFail;
    if (!writeAll(h, sBytes)) {
        ecFail = failure();
        closeQuietly(h);
    } else if (!finishTemp(h, old) || !replaceWith(temp, target)) {
        ecFail = failure();
    }
    if (ecFail) {
        std::error_code ecIgnore;
        fs::remove(temp, ecIgnore);
        return ecFail;
    }
    syncFolder(target.parent_path());
    return {};
}

}  // namespace vln

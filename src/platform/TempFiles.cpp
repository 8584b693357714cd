/*
 * Makes temporary files with names of their own and moves them into place, with one set of system
 * calls for Windows and one for POSIX. A name is built from the target's name, the process id and
 * a mixed number; nameTake then claims it by exclusive creation and asks for another when it is
 * taken. The handle obtained goes through fileWriteAll and ends in fileFinish or fileCloseQuietly,
 * after which one of the renames gives the file its final name. Errors are read through lastError,
 * which has to come right after the call that failed.
 */
#include "TempFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln::tempfiles {

namespace fs = std::filesystem;

namespace {

// Tries this many distinct temporary names before giving up.
constexpr int kMaxTempAttempts = 16;

// The seed is drawn once per process, so the counter and the clock are what separate later calls.
// A child made by fork inherits both seed and counter; the process id in the name keeps its names
// apart.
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

// True when a cut of the name at n would split one character: a UTF-8
// sequence (POSIX names are bytes, read as UTF-8) or a UTF-16 surrogate pair.
bool midCharacter(const fs::path::string_type& s, std::size_t n) {
#ifdef _WIN32
    // A high surrogate just before the cut would lose its partner. Needs n > 0, which the loop in
    // tempStem checks first.
    return s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF;
#else
    // Continuation bytes have the form 10xxxxxx, so a cut is allowed only where s[n] starts a
    // character.
    return (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80;
#endif
}

#ifndef _WIN32
// Asked of the system once per process: a child made by fork asks again.
std::atomic<unsigned long long> g_pid{0};
#endif

}  // namespace

fs::path tempNameFor(const fs::path& target, TempKind eKind) {
    // The longest suffix is a Rename one: 20 digits of process id, 16 hex digits and 13 fixed
    // characters make 49, plus the terminating zero.
    char sz[64];
    const unsigned long long ulPid = processId();
    const auto ullUnique = static_cast<unsigned long long>(uniqueNumber());
    switch (eKind) {
        case TempKind::Save:
            std::snprintf(sz, sizeof sz, ".%llu.%016llx.vln.tmp", ulPid, ullUnique);
            break;
        case TempKind::Part:
            std::snprintf(sz, sizeof sz, ".%llu-%llx.vln-part", ulPid, ullUnique);
            break;
        case TempKind::Rename:
            std::snprintf(sz, sizeof sz, ".%llu-%llx.vln-rename", ulPid, ullUnique);
            break;
    }
    // The suffix goes right after the name, in the same folder; a name that
    // would grow past the system's limit gives up the end of its stem.
    const fs::path::string_type sSuffix = fs::path(sz).native();
    return target.parent_path() / (tempStem(target.filename().native(), sSuffix.size()) + sSuffix);
}

fs::path::string_type tempStem(const fs::path::string_type& sName, std::size_t nSuffix) {
    if (sName.size() + nSuffix <= kNameMax) return sName;
    // With a name of 240 bytes and a suffix of 35, 275 exceeds 255 and n starts at 220. If bytes
    // 219 to 221 form one character, n steps back to 219 and the whole character is dropped. Here
    // n is below the name's length, so midCharacter may read s[n].
    std::size_t n = nSuffix < kNameMax ? kNameMax - nSuffix : 0;
    while (n > 0 && midCharacter(sName, n)) --n;
    return sName.substr(0, n);
}

// An id that the system has since given to an unrelated process counts as running, so the answer
// is then false.
bool ownerGone(unsigned long long ulPid) { return ulPid == processId() || !processRunning(ulPid); }

#ifdef _WIN32

unsigned long long processId() { return GetCurrentProcessId(); }

bool processRunning(unsigned long long ulPid) {
    if (ulPid == 0 || ulPid > 0x7FFFFFFFull) return false;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(ulPid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
    // A process object can outlive its process while someone holds a handle to it, so opening it
    // proves nothing. It is signaled once the process has ended; a wait of zero that times out
    // means it still runs.
    const bool bRunning = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return bRunning;
}

std::error_code lastError() {
    const DWORD dw = GetLastError();
    if (dw == 0) return std::make_error_code(std::errc::io_error);
    return {static_cast<int>(dw), std::system_category()};
}

namespace {

// Creates the file p for writing, failing on any existing name; bExists tells
// a failure for that reason from the others.
FileHandle fileCreateExclusive(const fs::path& p, unsigned, bool& bExists) {
    // CREATE_NEW fails on any existing name, a link included.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return reinterpret_cast<FileHandle>(h);
    // Only these two reasons make nameTake try another name; any other ends its loop at once.
    bExists = GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
    return kNoFile;
}

}  // namespace

bool fileWriteAll(FileHandle h, const char* p, std::size_t n, std::error_code& ec) {
    while (n > 0) {
        // WriteFile takes a 32-bit count, so large blocks go in pieces of at most 1 GiB: 2.5 GiB
        // becomes 1, 1 and 0.5.
        const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
        DWORD done = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(h), p, chunk, &done, nullptr)) {
            ec = lastError();
            return false;
        }
        // Without this check a write that makes no progress would repeat forever.
        if (done == 0) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        p += done;
        n -= done;
    }
    return true;
}

std::error_code fileFinish(FileHandle h, bool bFlush) {
    std::error_code ec;
    if (bFlush && !FlushFileBuffers(reinterpret_cast<HANDLE>(h))) ec = lastError();
    // CloseHandle runs whatever the flush gave, and its own error counts only when the flush had
    // none. The handle must not be used afterwards.
    if (!CloseHandle(reinterpret_cast<HANDLE>(h)) && !ec) ec = lastError();
    return ec;
}

void fileCloseQuietly(FileHandle h) { CloseHandle(reinterpret_cast<HANDLE>(h)); }

std::error_code renameNoReplace(const fs::path& from, const fs::path& to, bool bWriteThrough) {
    if (MoveFileExW(from.c_str(), to.c_str(), bWriteThrough ? MOVEFILE_WRITE_THROUGH : 0)) return {};
    const DWORD dw = GetLastError();
    // Both system codes become the portable file_exists, so callers can test for one value on
    // either system.
    if (dw == ERROR_ALREADY_EXISTS || dw == ERROR_FILE_EXISTS) return std::make_error_code(std::errc::file_exists);
    return lastError();
}

std::error_code renameOver(const fs::path& from, const fs::path& to, bool bWriteThrough) {
    const DWORD dwFlags = MOVEFILE_REPLACE_EXISTING | (bWriteThrough ? MOVEFILE_WRITE_THROUGH : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), dwFlags)) return {};
    return lastError();
}

#else

unsigned long long processId() {
    // The handler runs in the child after a fork and clears the cached id, so the child's next
    // call asks the system again. If it could not be registered, the cache is bypassed on each
    // call.
    static const bool s_bHooked = [] { return ::pthread_atfork(nullptr, nullptr, [] { g_pid = 0; }) == 0; }();
    unsigned long long ulPid = g_pid;
    if (ulPid == 0 || !s_bHooked) g_pid = ulPid = static_cast<unsigned long long>(::getpid());
    return ulPid;
}

bool processRunning(unsigned long long ulPid) {
    // kill gives special meaning to 0 and negative ids: 0 addresses the caller's own process
    // group, and 0xFFFFFFFF would turn into -1, which addresses all processes it may signal.
    if (ulPid == 0 || ulPid > 0x7FFFFFFFull) return false;
    // Signal 0 delivers nothing and only checks the target. EPERM means that the process exists
    // but belongs to someone else.
    return ::kill(static_cast<pid_t>(ulPid), 0) == 0 || errno == EPERM;
}

std::error_code lastError() {
    if (errno == 0) return std::make_error_code(std::errc::io_error);
    return {errno, std::generic_category()};
}

namespace {

FileHandle fileCreateExclusive(const fs::path& p, unsigned uMode, bool& bExists) {
    // O_EXCL fails on any existing name, and with O_NOFOLLOW also on a link,
    // whether or not it points anywhere.
    const int fd =
        ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(uMode));
    if (fd >= 0) return fd;
    bExists = errno == EEXIST;
    return kNoFile;
}

}  // namespace

bool fileWriteAll(FileHandle h, const char* p, std::size_t n, std::error_code& ec) {
    while (n > 0) {
        const ssize_t done = ::write(static_cast<int>(h), p, n);
        // A signal arrived before any byte was written, so the same piece is tried again.
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            ec = lastError();
            return false;
        }
        if (done == 0) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

std::error_code fileFinish(FileHandle h, bool bFlush) {
    std::error_code ec;
    // The flush has to precede the close, since closing alone does not force the data to the disk.
    if (bFlush && ::fsync(static_cast<int>(h)) != 0) ec = lastError();
    if (::close(static_cast<int>(h)) != 0 && !ec) ec = lastError();
    return ec;
}

void fileCloseQuietly(FileHandle h) { ::close(static_cast<int>(h)); }

// The rename replaces an existing target in one step. The write-through flag has no counterpart
// here; fileName flushes the folder itself.
std::error_code renameOver(const fs::path& from, const fs::path& to, bool) {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return lastError();
}

std::error_code renameNoReplace(const fs::path& from, const fs::path& to, bool) {
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // These codes mean that the kernel or the file system lacks the flag, so the check below takes
    // over. Any other, EEXIST among them, is the real answer.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return lastError();
#endif
    // A file system that cannot refuse by itself: asked first.
    struct stat st {};
    // lstat does not follow links, so a link that points nowhere still counts as an existing name.
    if (::lstat(to.c_str(), &st) == 0) return std::make_error_code(std::errc::file_exists);
    return renameOver(from, to, false);
}

#endif

TakenName nameTake(const std::function<fs::path()>& fnName,
                   const std::function<bool(const fs::path&, bool& bExists)>& fnTake) {
    TakenName t;
    for (int i = 0; i < kMaxTempAttempts; ++i) {
        t.path = fnName();
        bool bExists = false;
        if (fnTake(t.path, bExists)) return t;
        if (!bExists) {
            // fnTake must leave the system's error untouched after its failing call, because it is
            // read only here.
            t.ec = lastError();
            return t;
        }
    }
    t.ec = std::make_error_code(std::errc::file_exists);
    return t;
}

NewFile fileCreateNew(const std::function<fs::path()>& fnName, unsigned uMode) {
    NewFile f;
    TakenName t = nameTake(fnName, [&](const fs::path& p, bool& bExists) {
        // Each attempt overwrites f.h, so after a failure it holds kNoFile from the last one.
        f.h = fileCreateExclusive(p, uMode, bExists);
        return f.h != kNoFile;
    });
    f.path = std::move(t.path);
    f.ec = t.ec;
    return f;
}

}  // namespace vln::tempfiles

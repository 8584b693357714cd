#include "SafeCopy.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {

namespace fs = std::filesystem;

namespace {

// Tries this many distinct temporary names before giving up.
constexpr int kMaxTempAttempts = 16;
// Large files are copied in chunks of this size, reporting progress after each.
constexpr std::size_t kChunk = std::size_t{1} << 20;

#ifdef _WIN32
unsigned long long processId() { return GetCurrentProcessId(); }
#else
// Asked of the system once per process: a child made by fork asks again.
std::atomic<unsigned long long> g_pid{0};
unsigned long long processId() {
    static const bool s_bHooked = [] { return ::pthread_atfork(nullptr, nullptr, [] { g_pid = 0; }) == 0; }();
    unsigned long long pid = g_pid;
    if (pid == 0 || !s_bHooked) g_pid = pid = static_cast<unsigned long long>(::getpid());
    return pid;
}
#endif

// "<name>.<pid>-<number>.vln-part" beside the target. The number mixes a
// counter with the clock, so that names differ between attempts, copies and
// runs; the exclusive creation is what makes the name safe, not its guess.
fs::path partNameFor(const fs::path& dst) {
    static std::atomic<unsigned> s_count{0};
    const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long n = (tick * 0x9E3779B97F4A7C15ull) ^ s_count++;
    char sz[48];
    std::snprintf(sz, sizeof sz, ".%llu-%llx", processId(), n);
    fs::path name = dst.filename();
    name += sz;
    name += kPartFileSuffix;
    return dst.parent_path() / name;
}

using NameText = fs::path::string_type;

// True when a file name ends in kPartFileSuffix, with something before it.
bool hasPartSuffix(const NameText& sName) {
    const NameText sSuffix = fs::path(kPartFileSuffix).native();
    return sName.size() > sSuffix.size() && sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0;
}

// The process id that a temporary name of the current form carries; 0 for
// the earlier form "<name>.vln-part" or anything else.
unsigned long long partNamePid(const NameText& sName) {
    const NameText sStem = sName.substr(0, sName.size() - fs::path(kPartFileSuffix).native().size());
    const std::size_t iDot = sStem.rfind(static_cast<NameText::value_type>('.'));
    if (iDot == NameText::npos) return 0;
    const NameText sTag = sStem.substr(iDot + 1);
    const std::size_t iDash = sTag.find(static_cast<NameText::value_type>('-'));
    if (iDash == NameText::npos || iDash == 0 || iDash + 1 == sTag.size()) return 0;
    unsigned long long pid = 0;
    for (std::size_t i = 0; i < iDash; ++i) {
        if (sTag[i] < '0' || sTag[i] > '9' || pid > 0xFFFFFFFFull) return 0;
        pid = pid * 10 + static_cast<unsigned long long>(sTag[i] - '0');
    }
    for (std::size_t i = iDash + 1; i < sTag.size(); ++i) {
        const auto c = sTag[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    }
    return pid;
}

#ifdef _WIN32

std::error_code lastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

bool processRunning(unsigned long long pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool bRunning = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return bRunning;
}

// A regular file of ours: no folder, no link or other reparse point.
bool ownPlainFile(const fs::path& p) {
    const DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    void reset(HANDLE h) {
        close();
        m_h = h;
    }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    bool close() {
        if (!valid()) return true;
        const bool ok = CloseHandle(m_h) != 0;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_h;
};

bool writeAll(HANDLE h, const char* p, std::size_t n) {
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(n), &done, nullptr) || done == 0) return false;
        p += done;
        n -= done;
    }
    return true;
}

#else

std::error_code errnoCode(int iErr) { return {iErr, std::generic_category()}; }

bool processRunning(unsigned long long pid) {
    if (pid == 0 || pid > 0x7FFFFFFFull) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool ownPlainFile(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        close();
        m_fd = fd;
    }
    bool close() {
        if (m_fd < 0) return true;
        const bool ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Copies up to n bytes from in to out; the count copied (0 at the end of the
// file), or -1 with errno and bReadFailed telling the side that failed (the
// kernel's copy does not tell; it counts as the write). The kernel copies
// without a detour through this process where it can.
ssize_t copyChunk(int in, int out, std::size_t n, bool& bKernel, std::vector<char>& buffer, bool& bReadFailed) {
    bReadFailed = false;
#ifdef __linux__
    if (bKernel) {
        for (;;) {
            const ssize_t done = ::copy_file_range(in, nullptr, out, nullptr, n, 0);
            if (done >= 0) return done;
            if (errno == EINTR) continue;
            if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) break;
            return -1;
        }
        bKernel = false;
    }
#else
    bKernel = false;
#endif
    if (buffer.size() < n) buffer.resize(n);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) bReadFailed = true;
        if (got <= 0) return got;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) return -1;
        return got;
    }
}

#endif

}  // namespace

#ifdef _WIN32

bool SourceFile::open(const fs::path& p, std::error_code& ec) {
    close();
    ec.clear();
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return false;
    }
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    if (!GetFileSizeEx(h, &size)) {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        CloseHandle(h);
        return false;
    }
    m_h = reinterpret_cast<std::intptr_t>(h);
    m_iSize = static_cast<std::uintmax_t>(size.QuadPart);
    m_path = p;
    return true;
}

bool SourceFile::open(const fs::path& p) {
    std::error_code ec;
    return open(p, ec);
}

void SourceFile::close() {
    if (m_h != kNone) CloseHandle(reinterpret_cast<HANDLE>(m_h));
    m_h = kNone;
}

CopyError fileCopyReplacing(SourceFile& src, const fs::path& dst, bool bFlush, const CopyProgress& progress) {
    if (!src.isOpen()) return {CopyStep::OpenSource, std::make_error_code(std::errc::bad_file_descriptor), src.path()};
    const HANDLE in = reinterpret_cast<HANDLE>(src.handle());
    const std::uintmax_t iSize = src.size();

    fs::path tmp;
    Handle out(INVALID_HANDLE_VALUE);
    for (int i = 0; i < kMaxTempAttempts; ++i) {
        tmp = partNameFor(dst);
        // CREATE_NEW fails on any existing name, a link included.
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            out.reset(h);
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            const CopyError err{CopyStep::CreateTemp, lastError(), tmp};
            src.close();
            return err;
        }
    }
    if (!out.valid()) {
        src.close();
        return {CopyStep::CreateTemp, std::make_error_code(std::errc::file_exists), tmp};
    }

    CopyError err;
    std::vector<char> buffer(static_cast<std::size_t>(iSize < kChunk ? (iSize > 0 ? iSize : 1) : kChunk));
    std::uintmax_t iCopied = 0;
    while (iCopied < iSize) {
        const std::uintmax_t iLeft = iSize - iCopied;
        const DWORD iWant = static_cast<DWORD>(iLeft < buffer.size() ? iLeft : buffer.size());
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), iWant, &got, nullptr)) {
            err = {CopyStep::ReadSource, lastError(), src.path()};
            break;
        }
        if (got == 0) break;
        if (!writeAll(out.get(), buffer.data(), got)) {
            err = {CopyStep::WriteTemp, lastError(), tmp};
            break;
        }
        iCopied += got;
        if (progress && iCopied < iSize) progress(iCopied);
    }
    if (!err && iCopied != iSize) err = {CopyStep::Incomplete, std::make_error_code(std::errc::io_error), tmp};
    if (!err && bFlush && !FlushFileBuffers(out.get())) err = {CopyStep::WriteTemp, lastError(), tmp};
    if (!out.close() && !err) err = {CopyStep::WriteTemp, lastError(), tmp};
    src.close();
    if (!err) {
        const DWORD flags = MOVEFILE_REPLACE_EXISTING | (bFlush ? MOVEFILE_WRITE_THROUGH : 0);
        if (!MoveFileExW(tmp.c_str(), dst.c_str(), flags)) err = {CopyStep::Replace, lastError(), dst};
    }
    if (err) DeleteFileW(tmp.c_str());
    return err;
}

bool fileMoveReplacing(const fs::path& src, const fs::path& dst, std::error_code& ec) {
    ec.clear();
    if (!ownPlainFile(src)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    if (MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    ec = lastError();
    return false;
}

bool folderFlush(const fs::path&) { return true; }

#else

bool SourceFile::open(const fs::path& p, std::error_code& ec) {
    close();
    ec.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = std::error_code(errno, std::generic_category());
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    m_h = fd;
    m_iSize = static_cast<std::uintmax_t>(st.st_size);
    m_iMode = static_cast<unsigned>(st.st_mode & 0777);
    m_path = p;
    return true;
}

bool SourceFile::open(const fs::path& p) {
    std::error_code ec;
    return open(p, ec);
}

void SourceFile::close() {
    if (m_h != kNone) ::close(static_cast<int>(m_h));
    m_h = kNone;
}

CopyError fileCopyReplacing(SourceFile& src, const fs::path& dst, bool bFlush, const CopyProgress& progress) {
    if (!src.isOpen()) return {CopyStep::OpenSource, errnoCode(EBADF), src.path()};
    const int in = static_cast<int>(src.handle());
    const std::uintmax_t iSize = src.size();

    fs::path tmp;
    Fd out(-1);
    for (int i = 0; i < kMaxTempAttempts; ++i) {
        tmp = partNameFor(dst);
        // O_EXCL fails on any existing name, and with O_NOFOLLOW also on a
        // link, whether or not it points anywhere. The umask applies.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                              static_cast<mode_t>(src.mode()));
        if (fd >= 0) {
            out.reset(fd);
            break;
        }
        if (errno != EEXIST) {
            const CopyError err{CopyStep::CreateTemp, errnoCode(errno), tmp};
            src.close();
            return err;
        }
    }
    if (out.get() < 0) {
        src.close();
        return {CopyStep::CreateTemp, errnoCode(EEXIST), tmp};
    }

    // Copies the size that the source had when it was opened; a source that
    // shrank meanwhile gives an incomplete copy.
    CopyError err;
    bool bKernel = true;
    std::vector<char> buffer;
    std::uintmax_t iCopied = 0;
    while (iCopied < iSize) {
        const std::uintmax_t iLeft = iSize - iCopied;
        bool bReadFailed = false;
        const ssize_t done = copyChunk(in, out.get(), iLeft < kChunk ? static_cast<std::size_t>(iLeft) : kChunk,
                                       bKernel, buffer, bReadFailed);
        if (done < 0) {
            err = bReadFailed ? CopyError{CopyStep::ReadSource, errnoCode(errno), src.path()}
                              : CopyError{CopyStep::WriteTemp, errnoCode(errno), tmp};
            break;
        }
        if (done == 0) break;
        iCopied += static_cast<std::uintmax_t>(done);
        if (progress && iCopied < iSize) progress(iCopied);
    }
    if (!err && iCopied != iSize) err = {CopyStep::Incomplete, errnoCode(EIO), tmp};
    if (!err && bFlush && ::fsync(out.get()) != 0) err = {CopyStep::WriteTemp, errnoCode(errno), tmp};
    if (!out.close() && !err) err = {CopyStep::WriteTemp, errnoCode(errno), tmp};
    src.close();
    if (!err && ::rename(tmp.c_str(), dst.c_str()) != 0) err = {CopyStep::Replace, errnoCode(errno), dst};
    if (err) {
        ::unlink(tmp.c_str());
        return err;
    }
    if (bFlush && !folderFlush(dst.parent_path())) err = {CopyStep::FolderFlush, errnoCode(errno), dst.parent_path()};
    return err;
}

bool fileMoveReplacing(const fs::path& src, const fs::path& dst, std::error_code& ec) {
    ec.clear();
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) {
        ec = errnoCode(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ec = errnoCode(EINVAL);
        return false;
    }
    if (::rename(src.c_str(), dst.c_str()) == 0) return true;
    ec = errnoCode(errno);
    return false;
}

bool folderFlush(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

#endif

int partFilesRemove(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (hasPartSuffix(p.filename().native())) found.push_back(p);
    }
    for (const fs::path& p : found) {
        const unsigned long long pid = partNamePid(p.filename().native());
        // A copy of another running process is still being written.
        if (pid != 0 && pid != processId() && processRunning(pid)) continue;
        if (!ownPlainFile(p)) continue;
        if (fs::remove(p, ec)) ++n;
    }
    return n;
}

}  // namespace vln

#include "AtomicFile.h"

#include <atomic>
#include <chrono>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {
namespace {

// Tries this many distinct temporary names before giving up.
constexpr int kMaxTempAttempts = 16;

// A name for the temporary file beside the target: hidden, tied to the target's
// name, and distinct per attempt, process and moment.
std::filesystem::path tempNameFor(const std::filesystem::path& target, int iAttempt) {
    static std::atomic<unsigned> s_count{0};
    auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
#ifdef _WIN32
    unsigned long long pid = GetCurrentProcessId();
#else
    unsigned long long pid = static_cast<unsigned long long>(getpid());
#endif
    std::string sSuffix;
    for (unsigned long long n : {pid, tick, static_cast<unsigned long long>(s_count++),
                                 static_cast<unsigned long long>(iAttempt)}) {
        sSuffix += '.';
        sSuffix += std::to_string(n);
    }
    sSuffix += ".tmp";
    std::filesystem::path name = target.filename();
    name += sSuffix;
    return target.parent_path() / name;
}

#ifdef _WIN32

bool writeAll(HANDLE h, std::string_view sBytes) {
    while (!sBytes.empty()) {
        DWORD chunk = sBytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(sBytes.size());
        DWORD done = 0;
        if (!WriteFile(h, sBytes.data(), chunk, &done, nullptr) || done == 0) return false;
        sBytes.remove_prefix(done);
    }
    return true;
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& target, std::string_view sBytes) {
    std::filesystem::path temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kMaxTempAttempts && h == INVALID_HANDLE_VALUE; ++i) {
        temp = tempNameFor(target, i);
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = writeAll(h, sBytes) && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

#else

bool writeAll(int fd, std::string_view sBytes) {
    while (!sBytes.empty()) {
        ssize_t done = ::write(fd, sBytes.data(), sBytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        sBytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

// Makes the rename itself durable. Failure here does not undo the save.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& target, std::string_view sBytes) {
    // A replaced file keeps its permission bits.
    struct stat st {};
    bool bExisting = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Without an existing file the umask applies, as for any new file.
    mode_t createMode = bExisting ? 0600 : 0666;

    std::filesystem::path temp;
    int fd = -1;
    for (int i = 0; i < kMaxTempAttempts && fd < 0; ++i) {
        temp = tempNameFor(target, i);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = writeAll(fd, sBytes);
    // Best effort: some file systems keep no permission bits.
    if (ok && bExisting) (void)::fchmod(fd, st.st_mode & 07777);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

#endif

}  // namespace vln

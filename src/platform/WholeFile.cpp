#include "WholeFile.h"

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

// Reads after the expected size in pieces of this size, for a file that grew.
constexpr std::size_t kReadChunk = std::size_t{1} << 16;

}  // namespace

bool regularFileRead(const std::filesystem::path& p, std::string& sOut, std::error_code& ec) {
    ec.clear();
    if (p.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    std::string text;
#ifdef _WIN32
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return false;
    }
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
        CloseHandle(h);
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // One byte beyond the expected size: the read that finds the end then
    // fits without growing the text.
    text.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
    for (;;) {
        const std::size_t have = text.size();
        const std::size_t want = text.capacity() > have ? text.capacity() - have : kReadChunk;
        text.resize(have + want);
        DWORD got = 0;
        const DWORD ask = want > 0x40000000 ? 0x40000000 : static_cast<DWORD>(want);
        if (!ReadFile(h, text.data() + have, ask, &got, nullptr)) {
            ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
            CloseHandle(h);
            return false;
        }
        text.resize(have + got);
        if (got == 0) break;
    }
    CloseHandle(h);
#else
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return false;
    }
    text.reserve(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        const std::size_t have = text.size();
        const std::size_t want = text.capacity() > have ? text.capacity() - have : kReadChunk;
        text.resize(have + want);
        const ssize_t got = ::read(fd, text.data() + have, want);
        if (got < 0) {
            if (errno == EINTR) {
                text.resize(have);
                continue;
            }
            ec = std::error_code(errno, std::generic_category());
            ::close(fd);
            return false;
        }
        text.resize(have + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    ::close(fd);
#endif
    sOut = std::move(text);
    return true;
}

}  // namespace vln

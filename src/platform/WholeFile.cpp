/*
 * Reads regular files through FileReader, which refuses other kinds when opening and then gives
 * out bytes in pieces. The whole-file read collects them in a growing Buffer until a read returns
 * 0, treating the size seen at opening as a first guess only. The text variant copies that result
 * into a string, and the head variant reads straight into the caller's memory.
 */
#include "WholeFile.h"

#include <cstring>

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

// A buffer that grows without zero-filling what it adds.
struct Buffer {
    std::unique_ptr<char[]> p;
    std::size_t iCap = 0;
    std::size_t iHave = 0;

    // Only the iHave bytes already read are copied; the rest stays uninitialized and must not be
    // read. Whoever fills the buffer has to advance iHave.
    void reserve(std::size_t iWant) {
        if (iWant <= iCap) return;
        auto more = std::make_unique_for_overwrite<char[]>(iWant);
        if (iHave) std::memcpy(more.get(), p.get(), iHave);
        p = std::move(more);
        iCap = iWant;
    }
    // Room for the next read: what is left, or one more chunk.
    std::size_t room() {
        // Never gives 0, since a read of 0 bytes would look like the end of the file. For a file
        // reported as empty that does have content, the capacity goes from 1 to 65537 and then
        // doubles to 131074.
        if (iCap == iHave) reserve(iCap + (iCap >= kReadChunk ? iCap : kReadChunk));
        return iCap - iHave;
    }
};

}  // namespace

bool regularFileRead(const std::filesystem::path& p, std::unique_ptr<char[]>& pOut, std::size_t& iOut,
                     std::error_code& ec) {
    FileReader in;
    if (!in.open(p, ec)) return false;
    Buffer text;
    // One byte beyond the expected size: the read that finds the end then
    // fits without growing the buffer.
    text.reserve(static_cast<std::size_t>(in.size()) + 1);
    for (;;) {
        // For an unchanged file of 100 bytes the buffer holds 101: one read can take all 100, and
        // the next finds the end in the byte left over.
        const std::size_t want = text.room();
        const std::ptrdiff_t got = in.read(text.p.get() + text.iHave, want);
        if (got < 0) {
            ec = in.lastError();
            return false;
        }
        if (got == 0) break;
        text.iHave += static_cast<std::size_t>(got);
    }
    // The outputs are touched only now, after the last step that can fail. The buffer may be
    // larger than iOut.
    pOut = std::move(text.p);
    iOut = text.iHave;
    return true;
}

bool regularFileRead(const std::filesystem::path& p, std::string& sOut, std::error_code& ec) {
    std::unique_ptr<char[]> pText;
    std::size_t iSize = 0;
    if (!regularFileRead(p, pText, iSize, ec)) return false;
    // The explicit length keeps zero bytes inside the text.
    sOut.assign(pText.get(), iSize);
    return true;
}

bool regularFileReadHead(const std::filesystem::path& p, char* pOut, std::size_t iWant, std::size_t& iGot,
                         std::error_code& ec) {
    iGot = 0;
    FileReader in;
    if (!in.open(p, ec)) return false;
    // A read may give less than asked before the end, hence the loop. A file shorter than iWant is
    // a success with a smaller iGot; after a read error iGot counts what arrived before it.
    while (iGot < iWant) {
        const std::ptrdiff_t got = in.read(pOut + iGot, iWant - iGot);
        if (got < 0) {
            ec = in.lastError();
            return false;
        }
        if (got == 0) break;
        iGot += static_cast<std::size_t>(got);
    }
    return true;
}

bool FileReader::open(const std::filesystem::path& p, std::error_code& ec) {
    // Lets one reader be used for several files in turn. A failed open leaves it closed, but
    // size() may then still tell the previous file's size.
    close();
    ec.clear();
    if (p.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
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
    m_h = reinterpret_cast<std::intptr_t>(h);
    m_iSize = static_cast<std::uintmax_t>(size.QuadPart);
#else
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    // The check is made on the open descriptor, not the path, so what was checked is what will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return false;
    }
    m_h = fd;
    m_iSize = static_cast<std::uintmax_t>(st.st_size);
#endif
    return true;
}

std::ptrdiff_t FileReader::read(void* p, std::size_t n) {
    if (m_h == -1) {
        m_ec = std::make_error_code(std::errc::bad_file_descriptor);
        return -1;
    }
#ifdef _WIN32
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so one call gives at most 1 GiB; callers must go on until
    // they get 0.
    const DWORD ask = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(reinterpret_cast<HANDLE>(m_h), p, ask, &got, nullptr)) {
        m_ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
#else
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(m_h), p, n);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        m_ec = std::error_code(errno, std::generic_category());
        return -1;
    }
#endif
}

void FileReader::close() {
    if (m_h == -1) return;
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(m_h));
#else
    ::close(static_cast<int>(m_h));
#endif
    // Marks the reader as closed, so that a second close, or the destructor after one, does
    // nothing.
    m_h = -1;
}

}  // namespace vln

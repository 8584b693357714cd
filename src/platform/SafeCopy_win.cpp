// The safe copy on Windows: file handles; no files without a name.
#include <windows.h>

#include <vector>

#include "SafeCopyParts.h"

namespace vln {

namespace fs = std::filesystem;
using tempfiles::FileHandle;

namespace safecopy {

// The attributes are those of a link itself, not of its target, so the reparse bit shows here. A
// missing file gives false.
bool ownPlainFile(const fs::path& p) {
    const DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

CopyError bytesCopy(SourceFile& src, FileHandle out, const fs::path& tmp, const CopyProgress& progress) {
    const HANDLE in = reinterpret_cast<HANDLE>(src.handle());
    const std::uintmax_t iSize = src.size();
    // A 300-byte file gets a 300-byte buffer, an empty one a single byte, and anything from 1 MiB
    // up a buffer of kChunk.
    std::vector<char> buffer(static_cast<std::size_t>(iSize < kChunk ? (iSize > 0 ? iSize : 1) : kChunk));
    std::uintmax_t iCopied = 0;
    while (iCopied < iSize) {
        const std::uintmax_t iLeft = iSize - iCopied;
        // Never asks beyond the size at opening, so bytes appended since then are not copied.
        const DWORD iWant = static_cast<DWORD>(iLeft < buffer.size() ? iLeft : buffer.size());
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), iWant, &got, nullptr))
            return {CopyStep::ReadSource, tempfiles::lastError(), src.path()};
        // The source ended early; the count check after the loop turns this into Incomplete.
        if (got == 0) break;
        std::error_code ec;
        if (!tempfiles::fileWriteAll(out, buffer.data(), got, ec)) return {CopyStep::WriteTemp, ec, tmp};
        iCopied += got;
        // The last chunk is not reported: with full reads, 2.5 MiB gives calls at 1 and 2 MiB
        // only.
        if (progress && iCopied < iSize) progress(iCopied);
    }
    if (iCopied != iSize) return {CopyStep::Incomplete, std::make_error_code(std::errc::io_error), tmp};
    return {};
}

bool movable(const fs::path& src, std::error_code& ec) {
    // The check gives no reason of its own, so every refusal, a missing file included, becomes
    // invalid_argument.
    if (ownPlainFile(src)) return true;
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
}

void fileRemoveQuietly(const fs::path& p) { DeleteFileW(p.c_str()); }

std::optional<CopyError> unnamedCopy(SourceFile&, const fs::path&, bool, const CopyProgress&, FileStamp*) {
    // Sends fileCopyReplacing on to its named temporary file.
    return std::nullopt;
}

void copyStampWritten(FileHandle, FileStamp&) {}

void copyStampPlaced(const fs::path& dst, FileStamp& stCopy) { stCopy = fileStampOf(dst); }

}  // namespace safecopy

bool SourceFile::open(const fs::path& p, std::error_code& ec) {
    // close() stores a last stamp of the old file, so m_stamp is cleared after it, not before.
    close();
    m_stamp = {};
    ec.clear();
    // Sharing for reading only keeps others from writing or deleting the file during the copy; the
    // open fails if someone already has it open for writing. Without FILE_FLAG_BACKUP_SEMANTICS a
    // folder is refused here.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return false;
    }
    LARGE_INTEGER size{};
    // Pipes and consoles can be opened by name too, but have no size to copy.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    if (!GetFileSizeEx(h, &size)) {
        // The error is read before CloseHandle, which could replace it.
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        CloseHandle(h);
        return false;
    }
    // The handle is stored only after every check, so a failed open leaves the object closed.
    m_h = reinterpret_cast<std::intptr_t>(h);
    m_iSize = static_cast<std::uintmax_t>(size.QuadPart);
    m_stamp = fileStampOfHandle(m_h);
    m_path = p;
    return true;
}

void SourceFile::close() {
    if (m_h == kNone) return;
    // The stamp is asked through the handle, so this must come before CloseHandle.
    m_stamp = fileStampOfHandle(m_h);
    CloseHandle(reinterpret_cast<HANDLE>(m_h));
    m_h = kNone;
}

bool folderFlush(const fs::path&) { return true; }

std::size_t openFilesLeft() { return std::size_t{1} << 24; }  // handles run out long after

void fileCopyUnnamedAllow(bool) {}

}  // namespace vln

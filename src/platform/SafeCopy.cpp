#include "SafeCopy.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <vector>

#include "TempFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vln {

namespace fs = std::filesystem;
using tempfiles::FileHandle;
using tempfiles::kNoFile;

namespace {

// Large files are copied in chunks of this size, reporting progress after each.
constexpr std::size_t kChunk = std::size_t{1} << 20;

using NameText = fs::path::string_type;

// The process id that a temporary name of ours carries: a name, ".", the id
// in decimal, "-", 1 to 16 lower-case hex digits and sSuffix, as tempNameFor
// writes it. 0 for any other name.
unsigned long long tempNamePid(const NameText& sName, const NameText& sSuffix) {
    if (sName.size() <= sSuffix.size() || sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
        return 0;
    const std::size_t iEnd = sName.size() - sSuffix.size();
    const std::size_t iDot = sName.rfind(static_cast<NameText::value_type>('.'), iEnd - 1);
    if (iDot == NameText::npos || iDot == 0) return 0;
    const std::size_t iDash = sName.find(static_cast<NameText::value_type>('-'), iDot + 1);
    if (iDash == NameText::npos || iDash + 1 >= iEnd) return 0;
    const auto isDigit = [](NameText::value_type c) { return c >= '0' && c <= '9'; };
    if (iDash == iDot + 1 || sName[iDot + 1] == '0' || iDash - iDot - 1 > 10) return 0;
    unsigned long long pid = 0;
    for (std::size_t i = iDot + 1; i < iDash; ++i) {
        if (!isDigit(sName[i])) return 0;
        pid = pid * 10 + static_cast<unsigned long long>(sName[i] - '0');
    }
    if (iEnd - iDash - 1 > 16) return 0;
    for (std::size_t i = iDash + 1; i < iEnd; ++i) {
        const auto c = sName[i];
        if (!isDigit(c) && !(c >= 'a' && c <= 'f')) return 0;
    }
    return pid;
}

#ifdef _WIN32

// A regular file of ours: no folder, no link or other reparse point.
bool ownPlainFile(const fs::path& p) {
    const DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// Copies the size that the source had when it was opened into out; a source
// that shrank meanwhile gives an incomplete copy.
CopyError bytesCopy(SourceFile& src, FileHandle out, const fs::path& tmp, const CopyProgress& progress) {
    const HANDLE in = reinterpret_cast<HANDLE>(src.handle());
    const std::uintmax_t iSize = src.size();
    std::vector<char> buffer(static_cast<std::size_t>(iSize < kChunk ? (iSize > 0 ? iSize : 1) : kChunk));
    std::uintmax_t iCopied = 0;
    while (iCopied < iSize) {
        const std::uintmax_t iLeft = iSize - iCopied;
        const DWORD iWant = static_cast<DWORD>(iLeft < buffer.size() ? iLeft : buffer.size());
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), iWant, &got, nullptr))
            return {CopyStep::ReadSource, tempfiles::lastError(), src.path()};
        if (got == 0) break;
        std::error_code ec;
        if (!tempfiles::fileWriteAll(out, buffer.data(), got, ec)) return {CopyStep::WriteTemp, ec, tmp};
        iCopied += got;
        if (progress && iCopied < iSize) progress(iCopied);
    }
    if (iCopied != iSize) return {CopyStep::Incomplete, std::make_error_code(std::errc::io_error), tmp};
    return {};
}

// src may be renamed: a regular file, not a link.
bool movable(const fs::path& src, std::error_code& ec) {
    if (ownPlainFile(src)) return true;
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
}

void fileRemoveQuietly(const fs::path& p) { DeleteFileW(p.c_str()); }

#else

bool ownPlainFile(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Copies up to n bytes from in to out; the count copied (0 at the end of the
// file), or -1 with the reason in ec and bReadFailed telling the side that
// failed (the kernel's copy does not tell; it counts as the write). The kernel
// copies without a detour through this process where it can.
ssize_t copyChunk(int in, int out, std::size_t n, bool& bKernel, std::vector<char>& buffer, bool& bReadFailed,
                  std::error_code& ec) {
    bReadFailed = false;
#ifdef __linux__
    if (bKernel) {
        for (;;) {
            const ssize_t done = ::copy_file_range(in, nullptr, out, nullptr, n, 0);
            if (done >= 0) return done;
            if (errno == EINTR) continue;
            if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) break;
            ec = tempfiles::lastError();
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
        if (got < 0) {
            bReadFailed = true;
            ec = tempfiles::lastError();
        }
        if (got <= 0) return got;
        if (!tempfiles::fileWriteAll(out, buffer.data(), static_cast<std::size_t>(got), ec)) return -1;
        return got;
    }
}

// Copies the size that the source had when it was opened into out; a source
// that shrank meanwhile gives an incomplete copy.
CopyError bytesCopy(SourceFile& src, FileHandle out, const fs::path& tmp, const CopyProgress& progress) {
    const int in = static_cast<int>(src.handle());
    const std::uintmax_t iSize = src.size();
    bool bKernel = true;
    std::vector<char> buffer;
    std::uintmax_t iCopied = 0;
    while (iCopied < iSize) {
        const std::uintmax_t iLeft = iSize - iCopied;
        bool bReadFailed = false;
        std::error_code ec;
        const ssize_t done =
            copyChunk(in, static_cast<int>(out), iLeft < kChunk ? static_cast<std::size_t>(iLeft) : kChunk, bKernel,
                      buffer, bReadFailed, ec);
        if (done < 0) {
            return bReadFailed ? CopyError{CopyStep::ReadSource, ec, src.path()}
                               : CopyError{CopyStep::WriteTemp, ec, tmp};
        }
        if (done == 0) break;
        iCopied += static_cast<std::uintmax_t>(done);
        if (progress && iCopied < iSize) progress(iCopied);
    }
    if (iCopied != iSize) return {CopyStep::Incomplete, std::make_error_code(std::errc::io_error), tmp};
    return {};
}

// src may be renamed: a regular file, not a link.
bool movable(const fs::path& src, std::error_code& ec) {
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) {
        ec = tempfiles::lastError();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return true;
}

void fileRemoveQuietly(const fs::path& p) { ::unlink(p.c_str()); }

#ifdef __linux__

// Whether copies are written as unnamed files: cleared once naming one
// failed for a reason that another folder would not change (no /proc, no
// permission), so that no later copy is written twice.
std::atomic<bool> g_bLinkable{true};
// Whether it can do so without /proc: kernels before 6.10 allow that only to
// privileged processes.
std::atomic<bool> g_bLinkEmptyPath{true};

// Gives the open unnamed file fd the name p, which must not exist; false with
// errno set (EEXIST when p exists).
bool unnamedLink(int fd, const fs::path& p) {
    if (g_bLinkEmptyPath) {
        if (::linkat(fd, "", AT_FDCWD, p.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) return false;
    }
    char szSelf[48];
    std::snprintf(szSelf, sizeof szSelf, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, szSelf, AT_FDCWD, p.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    g_bLinkEmptyPath = false;  // refused above, allowed through /proc
    return true;
}

// Copies src into a file without a name in dst's folder, and names it dst
// once it is complete (and, with bFlush, on the disk): there is no moment at
// which a part of it can be seen, and a copy cut off by a crash leaves
// nothing behind. An existing dst is replaced by a rename, as the named way
// does. None when this folder or system has no unnamed files, or the name
// could not be given: then nothing changed and src is where it was.
std::optional<CopyError> unnamedCopy(SourceFile& src, const fs::path& dst, bool bFlush, const CopyProgress& progress,
                                     FileStamp* pCopy) {
    if (!g_bLinkable) return std::nullopt;
    const fs::path folder = dst.parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          static_cast<mode_t>(src.mode()));
    if (fd < 0) return std::nullopt;  // the named way tells the reason when there is one

    CopyError err = bytesCopy(src, fd, dst, progress);
    if (!err && pCopy) *pCopy = fileStampOfHandle(fd);  // naming and closing keep the time
    if (!err && bFlush && ::fsync(fd) != 0) err = {CopyStep::WriteTemp, tempfiles::lastError(), dst};
    if (err) {
        tempfiles::fileCloseQuietly(fd);
        src.close();
        return err;
    }
    if (unnamedLink(fd, dst)) {
        // A new name: dst did not exist. When closing reports a failure
        // (a write the system could not complete), dst goes again.
        if (::close(fd) != 0) {
            err = {CopyStep::WriteTemp, tempfiles::lastError(), dst};
            fileRemoveQuietly(dst);
        }
        src.close();
        return err;
    }
    int iError = errno;
    if (iError == EEXIST) {
        // dst exists: the copy gets a temporary name of its own and is
        // renamed over dst.
        const tempfiles::TakenName tmp =
            tempfiles::nameTake([&] { return tempfiles::tempNameFor(dst, tempfiles::TempKind::Part); },
                                [&](const fs::path& p, bool& bExists) {
                                    if (unnamedLink(fd, p)) return true;
                                    bExists = errno == EEXIST;
                                    return false;
                                });
        if (!tmp.ec) {
            if (const std::error_code ec = tempfiles::fileFinish(fd, false)) {
                err = {CopyStep::WriteTemp, ec, tmp.path};
            } else if (const std::error_code ecMove = tempfiles::renameOver(tmp.path, dst, bFlush)) {
                err = {CopyStep::Replace, ecMove, dst};
            }
            if (err) fileRemoveQuietly(tmp.path);
            src.close();
            return err;
        }
        iError = tmp.ec.value();
    }
    // No name could be given this way: the copy is made again the named way,
    // which reports what stands in its way. A system that cannot name
    // unnamed files at all is not asked again.
    if (iError == ENOENT || iError == EPERM || iError == EACCES || iError == EOPNOTSUPP || iError == EXDEV)
        g_bLinkable = false;
    tempfiles::fileCloseQuietly(fd);
    if (::lseek(static_cast<int>(src.handle()), -static_cast<off_t>(src.size()), SEEK_CUR) < 0) {
        const std::error_code ec = tempfiles::lastError();
        src.close();
        return CopyError{CopyStep::ReadSource, ec, src.path()};
    }
    return std::nullopt;
}

#endif

#endif

}  // namespace

#ifdef _WIN32

bool SourceFile::open(const fs::path& p, std::error_code& ec) {
    close();
    m_stamp = {};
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
    m_stamp = fileStampOfHandle(m_h);
    m_path = p;
    return true;
}

void SourceFile::close() {
    if (m_h == kNone) return;
    m_stamp = fileStampOfHandle(m_h);
    CloseHandle(reinterpret_cast<HANDLE>(m_h));
    m_h = kNone;
}

bool folderFlush(const fs::path&) { return true; }

std::size_t openFilesLeft() { return std::size_t{1} << 24; }  // handles run out long after

#else

bool SourceFile::open(const fs::path& p, std::error_code& ec) {
    close();
    m_stamp = {};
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
    m_stamp = fileStampOfStat(st);
    m_path = p;
    return true;
}

void SourceFile::close() {
    if (m_h == kNone) return;
    m_stamp = fileStampOfHandle(m_h);
    ::close(static_cast<int>(m_h));
    m_h = kNone;
}

std::size_t openFilesLeft() {
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return std::size_t{1} << 24;
    // The descriptors open now, counted where the system lists them (the
    // listing's own one included, which is given back right after).
    std::size_t nOpen = 0;
    std::error_code ec;
    for (const char* szFds : {"/proc/self/fd", "/dev/fd"}) {
        nOpen = 0;
        for (fs::directory_iterator it(szFds, ec), end; !ec && it != end; it.increment(ec)) ++nOpen;
        if (!ec && nOpen > 0) break;
        ec.clear();
    }
    const auto nLimit = static_cast<std::size_t>(lim.rlim_cur);
    return nOpen < nLimit ? nLimit - nOpen : 0;
}

bool folderFlush(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

#endif

bool SourceFile::open(const fs::path& p) {
    std::error_code ec;
    return open(p, ec);
}

CopyError fileCopyReplacing(SourceFile& src, const fs::path& dst, bool bFlush, const CopyProgress& progress,
                            FileStamp* pCopy) {
    if (!src.isOpen()) return {CopyStep::OpenSource, std::make_error_code(std::errc::bad_file_descriptor), src.path()};

#ifdef __linux__
    if (std::optional<CopyError> unnamed = unnamedCopy(src, dst, bFlush, progress, pCopy)) {
        if (!*unnamed && bFlush && !folderFlush(dst.parent_path()))
            *unnamed = {CopyStep::FolderFlush, tempfiles::lastError(), dst.parent_path()};
        return *unnamed;
    }
#endif

    // The new file gets the source's permission bits (POSIX); the umask applies.
    const tempfiles::NewFile tmp =
        tempfiles::fileCreateNew([&] { return tempfiles::tempNameFor(dst, tempfiles::TempKind::Part); }, src.mode());
    if (tmp.h == kNoFile) {
        src.close();
        return {CopyStep::CreateTemp, tmp.ec, tmp.path};
    }

    CopyError err = bytesCopy(src, tmp.h, tmp.path, progress);
#ifndef _WIN32
    if (!err && pCopy) *pCopy = fileStampOfHandle(tmp.h);  // closing and renaming keep the time
#endif
    if (!err) {
        if (const std::error_code ec = tempfiles::fileFinish(tmp.h, bFlush)) err = {CopyStep::WriteTemp, ec, tmp.path};
    } else {
        tempfiles::fileCloseQuietly(tmp.h);
    }
    src.close();
    if (!err) {
        if (const std::error_code ec = tempfiles::renameOver(tmp.path, dst, bFlush)) err = {CopyStep::Replace, ec, dst};
    }
    if (err) {
        fileRemoveQuietly(tmp.path);
        return err;
    }
#ifdef _WIN32
    // Windows may set the time of last change when the file is closed.
    if (pCopy) *pCopy = fileStampOf(dst);
#endif
    if (bFlush && !folderFlush(dst.parent_path()))
        err = {CopyStep::FolderFlush, tempfiles::lastError(), dst.parent_path()};
    return err;
}

void fileCopyUnnamedAllow(bool bAllow) {
#ifdef __linux__
    g_bLinkable = bAllow;
#else
    (void)bAllow;
#endif
}

bool fileMoveReplacing(const fs::path& src, const fs::path& dst, std::error_code& ec) {
    ec.clear();
    if (!movable(src, ec)) return false;
    ec = tempfiles::renameOver(src, dst, true);
    return !ec;
}

namespace {

// True when the two paths differ in nothing but ASCII letter case.
bool sameButCase(const fs::path& a, const fs::path& b) {
    const NameText& sA = a.native();
    const NameText& sB = b.native();
    if (sA.size() != sB.size()) return false;
    const auto lower = [](NameText::value_type c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<NameText::value_type>(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < sA.size(); ++i)
        if (lower(sA[i]) != lower(sB[i])) return false;
    return true;
}

}  // namespace

std::error_code fileRename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    renameLeftoversRestore(from.parent_path());
    if (!sameButCase(from, to)) {
        fs::rename(from, to, ec);
        return ec;
    }
    // The temporary name is made ours by creating it; the file then moves
    // over that empty placeholder and on to its new name.
    const tempfiles::NewFile step =
        tempfiles::fileCreateNew([&] { return tempfiles::tempNameFor(from, tempfiles::TempKind::Rename); }, 0600);
    if (step.h == kNoFile) return step.ec;
    tempfiles::fileCloseQuietly(step.h);
    ec = tempfiles::renameOver(from, step.path, false);
    if (ec) {
        fileRemoveQuietly(step.path);
        return ec;
    }
    ec = tempfiles::renameOver(step.path, to, false);
    if (ec) (void)tempfiles::renameOver(step.path, from, false);
    return ec;
}

int partFilesRemove(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    std::vector<fs::path> found;
    const NameText sSuffix = fs::path(kPartFileSuffix).native();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (tempNamePid(p.filename().native(), sSuffix) != 0) found.push_back(p);
    }
    for (const fs::path& p : found) {
        // A copy of another running process is still being written.
        if (!tempfiles::ownerGone(tempNamePid(p.filename().native(), sSuffix))) continue;
        if (!ownPlainFile(p)) continue;
        if (fs::remove(p, ec)) ++n;
    }
    return n;
}

bool isRenameLeftoverName(const fs::path& name) {
    static const NameText sSuffix = fs::path(kRenameFileSuffix).native();
    const NameText& sName = name.native();
    // Most names end otherwise: a cheap look at the end first.
    if (sName.size() <= sSuffix.size() || sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
        return false;
    return tempNamePid(name.filename().native(), sSuffix) != 0;
}

int renameLeftoversRestore(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    const NameText sSuffix = fs::path(kRenameFileSuffix).native();
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (tempNamePid(p.filename().native(), sSuffix) != 0) found.push_back(p);
    }
    for (const fs::path& p : found) {
        const NameText sName = p.filename().native();
        if (!tempfiles::ownerGone(tempNamePid(sName, sSuffix)) || !ownPlainFile(p)) continue;
        // The name it had: all before the period of the process id.
        const NameText sStem =
            sName.substr(0, sName.rfind(static_cast<NameText::value_type>('.'), sName.size() - sSuffix.size() - 1));
        const fs::path named = p.parent_path() / sStem;
        const std::error_code ecMove = tempfiles::renameNoReplace(p, named);
        if (!ecMove) {
            ++n;
        } else if (ecMove == std::errc::file_exists && fs::file_size(p, ec) == 0 && !ec) {
            fileRemoveQuietly(p);
        }
    }
    return n;
}

}  // namespace vln

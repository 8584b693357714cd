// The safe copy on POSIX systems: descriptors, the kernel's copy, and on
// Linux copies made as files without a name.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "SafeCopyParts.h"

namespace vln {

namespace fs = std::filesystem;
using tempfiles::FileHandle;

namespace safecopy {

namespace {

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
#endif

}  // namespace

bool ownPlainFile(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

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

#else

std::optional<CopyError> unnamedCopy(SourceFile&, const fs::path&, bool, const CopyProgress&, FileStamp*) {
    return std::nullopt;
}

#endif

void copyStampWritten(FileHandle h, FileStamp& stCopy) { stCopy = fileStampOfHandle(h); }

void copyStampPlaced(const fs::path&, FileStamp&) {}

}  // namespace safecopy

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

void fileCopyUnnamedAllow(bool bAllow) {
#ifdef __linux__
    safecopy::g_bLinkable = bAllow;
#else
    (void)bAllow;
#endif
}

}  // namespace vln

// Copying and moving files into folders that others may also write: a target
// is replaced whole or not at all, a temporary file is never reached through a
// link planted beside the target, and a copy can be made to survive a power
// loss before its source is deleted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

#include "FileProbe.h"

namespace vln {

// Every temporary file that fileCopyReplacing writes ends in this suffix:
// "<target name>.<process id>-<hex digits>.vln-part".
inline constexpr const char* kPartFileSuffix = ".vln-part";

// The step of a copy that failed, and the path it failed on.
// FolderFlush alone leaves dst replaced: only its folder entry may not be on
// the disk yet.
enum class CopyStep { None, OpenSource, ReadSource, CreateTemp, WriteTemp, Incomplete, Replace, FolderFlush };
struct CopyError {
    CopyStep eStep = CopyStep::None;
    std::error_code ec;
    std::filesystem::path where;
    explicit operator bool() const { return eStep != CopyStep::None; }
};

// Called after each chunk of a large copy with the number of bytes copied.
using CopyProgress = std::function<void(std::uintmax_t)>;

// A regular file open for reading, the source of a copy.
class SourceFile {
public:
    SourceFile() = default;
    ~SourceFile() { close(); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Opens p for reading (Windows: shared reading) when it is a regular
    // file; a folder or FIFO gives false at once. Closes what was open.
    bool open(const std::filesystem::path& p);
    // The same, with the system's reason in ec when it gives false.
    bool open(const std::filesystem::path& p, std::error_code& ec);
    void close();
    bool isOpen() const { return m_h != kNone; }
    const std::filesystem::path& path() const { return m_path; }
    std::uintmax_t size() const { return m_iSize; }
    // POSIX permission bits (0777); 0 on Windows.
    unsigned mode() const { return m_iMode; }
    std::intptr_t handle() const { return m_h; }
    // The file's size and time of last change as last asked of the open
    // file: when it was opened, and again just before it was closed.
    const FileStamp& stamp() const { return m_stamp; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_h = kNone;
    std::uintmax_t m_iSize = 0;
    unsigned m_iMode = 0;
    FileStamp m_stamp;
    std::filesystem::path m_path;
};

// How many more files this process may open before the system refuses
// (POSIX: the open-file limit less the files open now); a large number where
// the system sets no such small limit (Windows).
std::size_t openFilesLeft();

// Copies the open file src into a new temporary file beside dst, created
// exclusively under a unique name (never through an existing name or link),
// checks that it got the source's size, and renames it over dst. On Linux,
// where the folder's file system allows it, the temporary file has no name
// at all until it is complete: it then takes dst's name when dst does not
// exist, or a unique temporary name that is renamed over dst. With bFlush
// the copy's data and then dst's folder entry are on the disk before it
// returns. On failure dst is as it was and the temporary file is removed.
// src is read from its current position, and closed. pCopy, when given,
// receives the copy's size and time of last change as it was completed.
CopyError fileCopyReplacing(SourceFile& src, const std::filesystem::path& dst, bool bFlush,
                            const CopyProgress& progress = {}, FileStamp* pCopy = nullptr);

// Linux: fileCopyReplacing writes a copy as a file without a name and names
// it once complete, where the file system allows it; elsewhere, and where it
// does not, through a temporary name. Tests turn the first way off to check
// the second (bAllow true gives it back).
void fileCopyUnnamedAllow(bool bAllow);

// Renames the regular file src over dst, when both lie on one volume: the
// file is at one of the two places at every moment. False, with nothing
// changed, when src is a link or not a regular file, or the system refuses
// (another volume, dst a folder, no right); a copy may then do what a rename
// could not.
bool fileMoveReplacing(const std::filesystem::path& src, const std::filesystem::path& dst, std::error_code& ec);

// Renames the file from to the name to, also when the two differ only in
// ASCII letter case: some file systems (Wine's among them) take such a rename
// for one onto the file itself and leave the name as it was, so that one goes
// by way of a temporary name of its own ("<name>.<pid>-<hex>.vln-rename",
// created exclusively beside from). Other renames are the system's plain
// rename. Returns the reason of a failure; the file then keeps its name.
std::error_code fileRename(const std::filesystem::path& from, const std::filesystem::path& to);

// Every file that fileRename moves by way of a temporary name has a name
// ending in this suffix while it is on its way.
inline constexpr const char* kRenameFileSuffix = ".vln-rename";

// Puts back under their names the files that a fileRename left under its
// temporary name when its process ended midway: regular files of this user
// in the folder named exactly as fileRename names them, whose process is
// gone, get the name before the suffix again, unless an entry holds it; an
// empty one whose name is held is the placeholder of a rename that had not
// begun, and goes. Returns how many files got their names back.
int renameLeftoversRestore(const std::filesystem::path& folder);

// Whether a folder entry's name has the form of a fileRename leftover, so
// that a caller that lists the folder anyway asks renameLeftoversRestore only
// when there is one.
bool isRenameLeftoverName(const std::filesystem::path& name);

// Puts the entries of a folder (new, renamed and removed names) on the disk.
// Windows writes them through at the rename, so there it does nothing.
bool folderFlush(const std::filesystem::path& folder);

// Removes the temporary files that copies left in the folder when their
// process ended before the rename: regular files (no links, no folders) of
// this user named exactly as fileCopyReplacing names them, whose process is
// gone. Any other name ending in kPartFileSuffix is not ours and stays.
// Returns how many.
int partFilesRemove(const std::filesystem::path& folder);

}  // namespace vln

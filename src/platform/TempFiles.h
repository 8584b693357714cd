// The temporary files of the platform layer's safe writes (AtomicFile, SafeCopy):
// their names, their exclusive creation, writing and finishing them, renaming
// them over their targets, and telling whether the process that made one
// still runs. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace vln::tempfiles {

// The kinds of temporary names, each with its own pattern beside its target:
// - Save:   "<target name>.<pid>.<16 hex digits>.vln.tmp" (writeFileAtomic)
// - Part:   "<target name>.<pid>-<hex digits>.vln-part" (fileCopyReplacing)
// - Rename: "<target name>.<pid>-<hex digits>.vln-rename" (fileRename)
enum class TempKind { Save, Part, Rename };

// The longest file name that a temporary name may have: NAME_MAX bytes
// (POSIX), 255 UTF-16 units (Windows).
inline constexpr std::size_t kNameMax = 255;

// A new name of that kind beside the target; when the target's name and the
// suffix together are longer than kNameMax, the target's name is cut (at a
// character's boundary) so that the whole fits. The name differs between
// calls, processes and moments. Only an exclusive creation makes it safe to use.
std::filesystem::path tempNameFor(const std::filesystem::path& target, TempKind eKind);

// The part of the file name sName that a temporary name of it keeps before
// a suffix of nSuffix units: the whole name, or its beginning when the two
// would be longer than kNameMax.
std::filesystem::path::string_type tempStem(const std::filesystem::path::string_type& sName, std::size_t nSuffix);

// This process's id (a child made by fork gets its own).
unsigned long long processId();

// True when a process of that id runs, or exists but may not be looked at.
// 0 and ids above 0x7FFFFFFF name no process.
bool processRunning(unsigned long long ulPid);

// True when the process that left a temporary file is gone: it is this
// process (which leaves none behind on its own) or no longer runs.
bool ownerGone(unsigned long long ulPid);

// An open file handle: a POSIX descriptor or a Windows HANDLE.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Makes one of the names that fnName gives ours, trying up to 16 of them:
// fnTake claims a name exclusively and gives true, or false with bExists
// telling that the name is taken already (the system's reason is then in
// lastError()). The name claimed, with no error; or the name tried last and
// the reason (file_exists when every name was taken).
struct TakenName {
    std::filesystem::path path;
    std::error_code ec;
};
TakenName nameTake(const std::function<std::filesystem::path()>& fnName,
                   const std::function<bool(const std::filesystem::path&, bool& bExists)>& fnTake);

// Creates a new file for writing, exclusively (never through an existing name
// or a symbolic link), under the names that fnName gives, trying up to 16 of
// them. uMode: POSIX permission bits (the umask applies; ignored on Windows).
// On success the handle and the name; otherwise kNoFile, the name tried last
// and the reason (file_exists when every name was taken).
struct NewFile {
    FileHandle h = kNoFile;
    std::filesystem::path path;
    std::error_code ec;
};
NewFile fileCreateNew(const std::function<std::filesystem::path()>& fnName, unsigned uMode);

// Writes all n bytes; false with the system's reason in ec (no_space_on_device
// for a write that wrote nothing).
bool fileWriteAll(FileHandle h, const char* p, std::size_t n, std::error_code& ec);

// Closes the handle; with bFlush its data is on the disk first. The reason of
// the first step that failed, or none.
std::error_code fileFinish(FileHandle h, bool bFlush);

// Closes the handle, whatever becomes of it.
void fileCloseQuietly(FileHandle h);

// Renames from over to, replacing an existing file of that name; with
// bWriteThrough (Windows) the rename is on the disk when it returns.
std::error_code renameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool bWriteThrough);

// Renames from to the name to, which must not exist: file_exists when it
// does, and nothing changed. bWriteThrough as for renameOver.
std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                bool bWriteThrough = false);

// The system's code for the call that just failed (errno, or GetLastError on
// Windows); an input/output error when the system gave none, so that a
// failure never reads as success.
std::error_code lastError();

}  // namespace vln::tempfiles

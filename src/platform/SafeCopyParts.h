// The pieces of the safe copy that differ between Windows and POSIX, shared
// by SafeCopy.cpp and the one of SafeCopy_posix.cpp / SafeCopy_win.cpp that
// the build takes. Not for use outside the platform layer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>

#include "FileProbe.h"
#include "SafeCopy.h"
#include "TempFiles.h"

namespace vln::safecopy {

// Large files are copied in chunks of this size, reporting progress after each.
inline constexpr std::size_t kChunk = std::size_t{1} << 20;

// A regular file of this user's: no folder, no link (on Windows no reparse
// point), and on POSIX owned by the process's user.
bool ownPlainFile(const std::filesystem::path& p);

// Copies the size that the source had when it was opened into out; a source
// that shrank meanwhile gives an incomplete copy.
CopyError bytesCopy(SourceFile& src, tempfiles::FileHandle out, const std::filesystem::path& tmp,
                    const CopyProgress& progress);

// src may be renamed: a regular file, not a link.
bool movable(const std::filesystem::path& src, std::error_code& ec);

void fileRemoveQuietly(const std::filesystem::path& p);

// Copies src to dst through a file without a name where the system has such
// files (see SafeCopy_posix.cpp); none where it has none, or where this copy
// could not be made that way: then nothing changed and src is where it was.
std::optional<CopyError> unnamedCopy(SourceFile& src, const std::filesystem::path& dst, bool bFlush,
                                     const CopyProgress& progress, FileStamp* pCopy);

// The copy's facts once its bytes are written to the open temporary file h
// (POSIX: closing and renaming keep its time); nothing where the system sets
// them only later.
void copyStampWritten(tempfiles::FileHandle h, FileStamp& stCopy);
// The copy's facts once it has its name dst (Windows may set the time of last
// change when the file is closed); nothing where copyStampWritten had them.
void copyStampPlaced(const std::filesystem::path& dst, FileStamp& stCopy);

}  // namespace vln::safecopy

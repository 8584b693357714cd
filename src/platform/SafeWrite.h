// Writing a new file whose bytes are made as it is written (an inflated
// download), with the guarantees of a copy: the target is never seen
// half-written, never reached through a link, and on the disk before it
// counts as done.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>

#include "SafeCopy.h"

namespace vln {

// Hands the next n bytes to the file being written; false when they could not
// be written (the write then fails with CopyStep::WriteTemp).
using ChunkPut = std::function<bool(const char* p, std::size_t n)>;

// Writes a new temporary file beside dst (created exclusively, named as
// fileCopyReplacing names its own, so that partFilesRemove clears what a
// crash leaves) with what fill hands to put, then gives it dst's name: over an
// existing file with bReplace, else only when dst does not exist
// (CopyStep::Replace with file_exists when it does, and nothing changed).
// fill returns false to give up (CopyStep::ReadSource, with the error it set
// in ec or none). With bFlush the file and then its folder entry are on the
// disk before it returns. On any failure dst is as it was and the temporary
// file is gone. uMode: POSIX permission bits (the umask applies).
CopyError fileWriteReplacing(const std::filesystem::path& dst, bool bFlush, bool bReplace,
                             const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill,
                             unsigned uMode = 0644);

// As fileWriteReplacing, but what follows the filling (the flush, the naming
// and the folder's flush, which mostly wait for the disk) runs on a thread of
// its own where the system gives one: the call returns once the file is
// filled, and the future gives the outcome. Until the future is ready the
// file has its temporary name only; a failure while filling is ready at once.
std::future<CopyError> fileWriteReplacingLater(
    const std::filesystem::path& dst, bool bFlush, bool bReplace,
    const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill, unsigned uMode = 0644);

}  // namespace vln

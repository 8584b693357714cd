/*
 * Writes a file in two stages: fileFill creates a temporary file beside the target and lets the
 * caller's function pour bytes into it, then fileName flushes, closes and renames it. The blocking
 * entry point runs both stages in the caller's thread, while the other fills there and hands the
 * second stage to std::async. The open handle travels between the stages inside Filled, and an
 * error in the first stage keeps the second from running.
 */
#include "SafeWrite.h"

#include <system_error>
#include <utility>

#include "TempFiles.h"

namespace vln {

namespace fs = std::filesystem;

namespace {

// A temporary file beside its target, filled; or the failure that ended it
// (the temporary file then gone).
struct Filled {
    tempfiles::NewFile tmp;
    CopyError err;
};

Filled fileFill(const fs::path& dst, const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill,
                unsigned uMode) {
    Filled f{tempfiles::fileCreateNew([&] { return tempfiles::tempNameFor(dst, tempfiles::TempKind::Part); }, uMode),
             {}};
    if (f.tmp.h == tempfiles::kNoFile) {
        f.err = {CopyStep::CreateTemp, f.tmp.ec, f.tmp.path};
        return f;
    }
    std::error_code ecWrite;
    // A failed write is noted in f.err, so the file is dropped even when fill ignores the false
    // and returns true. The lambda refers to locals, so fill must not keep a copy of it.
    const ChunkPut put = [&](const char* p, std::size_t n) {
        if (tempfiles::fileWriteAll(f.tmp.h, p, n, ecWrite)) return true;
        f.err = {CopyStep::WriteTemp, ecWrite, f.tmp.path};
        return false;
    };
    std::error_code ecFill;
    if (!fill(put, ecFill) && !f.err) f.err = {CopyStep::ReadSource, ecFill, {}};
    if (f.err) {
        // The handle was opened without sharing on Windows, so it has to be closed before the file
        // can be removed.
        tempfiles::fileCloseQuietly(f.tmp.h);
        std::error_code ec;
        fs::remove(f.tmp.path, ec);
    }
    return f;
}

// Flushes the filled file, names it dst and flushes dst's folder.
CopyError fileName(const tempfiles::NewFile& tmp, const fs::path& dst, bool bFlush, bool bReplace) {
    CopyError err;
    // The handle is closed here even when the flush fails, which lets the remove below work on
    // either system.
    if (const std::error_code ec = tempfiles::fileFinish(tmp.h, bFlush)) err = {CopyStep::WriteTemp, ec, tmp.path};
    if (!err) {
        const std::error_code ec =
            bReplace ? tempfiles::renameOver(tmp.path, dst, bFlush) : tempfiles::renameNoReplace(tmp.path, dst, bFlush);
        if (ec) err = {CopyStep::Replace, ec, dst};
    }
    if (err) {
        std::error_code ec;
        fs::remove(tmp.path, ec);
        return err;
    }
    if (bFlush && !folderFlush(dst.parent_path()))
        err = {CopyStep::FolderFlush, tempfiles::lastError(), dst.parent_path()};
    return err;
}

}  // namespace

CopyError fileWriteReplacing(const fs::path& dst, bool bFlush, bool bReplace,
                             const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill,
                             unsigned uMode) {
    const Filled f = fileFill(dst, fill, uMode);
    if (f.err) return f.err;
    return fileName(f.tmp, dst, bFlush, bReplace);
}

// The filling stays in the caller's thread, so fill may refer to the caller's locals. The caller
// has to get() or wait() on the future: a deferred task does not run otherwise.
std::future<CopyError> fileWriteReplacingLater(
    const fs::path& dst, bool bFlush, bool bReplace,
    const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill, unsigned uMode) {
    Filled f = fileFill(dst, fill, uMode);
    if (f.err) {
        std::promise<CopyError> done;
        done.set_value(f.err);
        return done.get_future();
    }
    // Without a thread to spare, the rest runs when the outcome is asked for.
    return std::async([tmp = std::move(f.tmp), dst, bFlush, bReplace] { return fileName(tmp, dst, bFlush, bReplace); });
}

}  // namespace vln

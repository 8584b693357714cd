#include "SafeWrite.h"

#include "TempFiles.h"

namespace vln {

namespace fs = std::filesystem;

CopyError fileWriteReplacing(const fs::path& dst, bool bFlush, bool bReplace,
                             const std::function<bool(const ChunkPut& put, std::error_code& ec)>& fill,
                             unsigned uMode) {
    const tempfiles::NewFile tmp =
        tempfiles::fileCreateNew([&] { return tempfiles::tempNameFor(dst, tempfiles::TempKind::Part); }, uMode);
    if (tmp.h == tempfiles::kNoFile) return {CopyStep::CreateTemp, tmp.ec, tmp.path};

    CopyError err;
    std::error_code ecWrite;
    const ChunkPut put = [&](const char* p, std::size_t n) {
        if (tempfiles::fileWriteAll(tmp.h, p, n, ecWrite)) return true;
        err = {CopyStep::WriteTemp, ecWrite, tmp.path};
        return false;
    };
    std::error_code ecFill;
    if (!fill(put, ecFill) && !err) err = {CopyStep::ReadSource, ecFill, {}};
    if (!err) {
        if (const std::error_code ec = tempfiles::fileFinish(tmp.h, bFlush)) err = {CopyStep::WriteTemp, ec, tmp.path};
    } else {
        tempfiles::fileCloseQuietly(tmp.h);
    }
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

}  // namespace vln

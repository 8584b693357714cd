/*
 * Replaces, moves and renames files through a rename of a finished file, and deals with the
 * temporary names that interrupted runs leave behind. A copy first tries the way without a name
 * and falls back to a named temporary file beside the target. Each temporary name carries the id
 * of its process; tempNamePid reads it back, and the two clean-up scans leave a file alone while
 * that process still runs. Both scans gather their finds first and change the folder only
 * afterwards.
 */
#include "SafeCopy.h"

#include <optional>
#include <vector>

#include "AsciiText.h"
#include "SafeCopyParts.h"
#include "TempFiles.h"

namespace vln {

namespace fs = std::filesystem;
using tempfiles::FileHandle;
using tempfiles::kNoFile;
using namespace safecopy;

namespace {

using NameText = fs::path::string_type;

// The process id that a temporary name of ours carries: a name, ".", the id
// in decimal, "-", 1 to 16 lower-case hex digits and sSuffix, as tempNameFor
// writes it. 0 for any other name.
unsigned long long tempNamePid(const NameText& sName, const NameText& sSuffix) {
    // At least one character must stand before the suffix, or iEnd - 1 below would wrap around.
    if (sName.size() <= sSuffix.size() || sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
        return 0;
    const std::size_t iEnd = sName.size() - sSuffix.size();
    // Searching backwards keeps periods in the target's own name out of it: in
    // "a.txt.123-4f.vln-part" iEnd is 12, iDot 5 and iDash 9, which gives 123.
    const std::size_t iDot = sName.rfind(static_cast<NameText::value_type>('.'), iEnd - 1);
    if (iDot == NameText::npos || iDot == 0) return 0;
    const std::size_t iDash = sName.find(static_cast<NameText::value_type>('-'), iDot + 1);
    // The suffix may hold a dash itself, as ".vln-part" does, so a dash found at or behind iEnd
    // means that the name has none of its own.
    if (iDash == NameText::npos || iDash + 1 >= iEnd) return 0;
    const auto isDigit = [](NameText::value_type c) { return c >= '0' && c <= '9'; };
    // Refusing a leading zero keeps 0 free to mean "not ours", and at most ten digits cannot
    // overflow pid.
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

}  // namespace

bool SourceFile::open(const fs::path& p) {
    std::error_code ec;
    return open(p, ec);
}

CopyError fileCopyReplacing(SourceFile& src, const fs::path& dst, bool bFlush, const CopyProgress& progress,
                            FileStamp* pCopy) {
    // The path survives close(), so the error can still name a source that was open before.
    if (!src.isOpen()) return {CopyStep::OpenSource, std::make_error_code(std::errc::bad_file_descriptor), src.path()};

    // Any value settles the copy, success or failure; only an empty optional goes on to the named
    // way below, which then reads src from the start position again.
    if (std::optional<CopyError> unnamed = unnamedCopy(src, dst, bFlush, progress, pCopy)) {
        if (!*unnamed && bFlush && !folderFlush(dst.parent_path()))
            *unnamed = {CopyStep::FolderFlush, tempfiles::lastError(), dst.parent_path()};
        return *unnamed;
    }

    // The new file gets the source's permission bits (POSIX); the umask applies.
    const tempfiles::NewFile tmp =
        tempfiles::fileCreateNew([&] { return tempfiles::tempNameFor(dst, tempfiles::TempKind::Part); }, src.mode());
    if (tmp.h == kNoFile) {
        // The source is closed on failure too, as callers are promised.
        src.close();
        return {CopyStep::CreateTemp, tmp.ec, tmp.path};
    }

    CopyError err = bytesCopy(src, tmp.h, tmp.path, progress);
    // This needs the handle still open, so it comes before fileFinish.
    if (!err && pCopy) copyStampWritten(tmp.h, *pCopy);
    if (!err) {
        // The data is finished before the rename below, so dst never names a half-written file.
        if (const std::error_code ec = tempfiles::fileFinish(tmp.h, bFlush)) err = {CopyStep::WriteTemp, ec, tmp.path};
    } else {
        tempfiles::fileCloseQuietly(tmp.h);
    }
    src.close();
    if (!err) {
        if (const std::error_code ec = tempfiles::renameOver(tmp.path, dst, bFlush)) err = {CopyStep::Replace, ec, dst};
    }
    // A failed copy, finish or rename ends here with dst untouched, so only the temporary file has
    // to go.
    if (err) {
        fileRemoveQuietly(tmp.path);
        return err;
    }
    if (pCopy) copyStampPlaced(dst, *pCopy);
    // By now dst is the new file, so a failed flush is reported but nothing is undone.
    if (bFlush && !folderFlush(dst.parent_path()))
        err = {CopyStep::FolderFlush, tempfiles::lastError(), dst.parent_path()};
    return err;
}

bool fileMoveReplacing(const fs::path& src, const fs::path& dst, std::error_code& ec) {
    // movable sets ec only when it refuses, so an old error must be cleared first.
    ec.clear();
    if (!movable(src, ec)) return false;
    ec = tempfiles::renameOver(src, dst, true);
    return !ec;
}

namespace {

// True when the two paths differ in nothing but ASCII letter case.
bool sameButCase(const fs::path& a, const fs::path& b) {
    // The whole path is compared, folder included. Equal paths count as well, while letters
    // outside ASCII that differ in case do not.
    const NameText& sA = a.native();
    const NameText& sB = b.native();
    if (sA.size() != sB.size()) return false;
    for (std::size_t i = 0; i < sA.size(); ++i)
        if (asciiLower(sA[i]) != asciiLower(sB[i])) return false;
    return true;
}

}  // namespace

std::error_code fileRename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // An earlier rename cut off midway may have left the file under its temporary name; it gets
    // its old name back before from is looked up.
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
    // The file still has its old name here, so only the empty placeholder is removed.
    if (ec) {
        fileRemoveQuietly(step.path);
        return ec;
    }
    ec = tempfiles::renameOver(step.path, to, false);
    // The file goes back to its old name, and the caller gets the reason of the failed second
    // step, not the result of this one.
    if (ec) (void)tempfiles::renameOver(step.path, from, false);
    return ec;
}

int partFilesRemove(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    // Removing entries during the listing would leave it open which ones the iterator still shows.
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
        // Only files really removed count; one that cannot be removed is passed over.
        if (fs::remove(p, ec)) ++n;
    }
    return n;
}

bool isRenameLeftoverName(const fs::path& name) {
    // Built once, because a caller may ask for every entry of a listing.
    static const NameText sSuffix = fs::path(kRenameFileSuffix).native();
    const NameText& sName = name.native();
    // Most names end otherwise: a cheap look at the end first.
    if (sName.size() <= sSuffix.size() || sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
        return false;
    // Only the form of the name is judged, so a rename still under way in a running process gives
    // true as well.
    return tempNamePid(name.filename().native(), sSuffix) != 0;
}

int renameLeftoversRestore(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    const NameText sSuffix = fs::path(kRenameFileSuffix).native();
    std::vector<fs::path> found;
    // A bare file name has an empty parent path, which stands for the current folder.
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
        // Another file may have taken the name meanwhile, and it must not be overwritten.
        const std::error_code ecMove = tempfiles::renameNoReplace(p, named);
        if (!ecMove) {
            ++n;
        } else if (ecMove == std::errc::file_exists && fs::file_size(p, ec) == 0 && !ec) {
            // A leftover with contents stays beside the file that holds its name, since it may be
            // the only copy.
            fileRemoveQuietly(p);
        }
    }
    // Placeholders removed above are not counted.
    return n;
}

}  // namespace vln

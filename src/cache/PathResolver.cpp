/*
 * Answers path lookups from one record per folder text. The first name not found as spelled loads
 * the folder's listing; from then on, new files are seen only if reported through created().
 */
#include "PathResolver.h"

#include "NativePath.h"
#include "SafeCopy.h"

namespace vln::cache {

namespace fs = std::filesystem;

fs::path PathResolver::file(const std::string& sFolderText, const std::string& sName) {
    Folder& f = folder(sFolderText);
    auto itKnown = f.resolved.find(sName);
    if (itKnown != f.resolved.end()) return itKnown->second;
    fs::path p = f.native / fsPathAsIs(sName);
    // A listed folder answers from its list, without asking the disk.
    std::error_code ec;
    // The "|| ec" belongs to the unlisted branch, so a failed status query also leads to the
    // listing.
    if (f.bListed ? !f.names.contains(sName) : fs::symlink_status(p, ec).type() == fs::file_type::not_found || ec) {
        if (!f.bListed) {
            f.names = FolderIndex(f.native);
            f.bListed = true;
        }
        if (const std::string* pFound = f.names.find(sName)) p = f.native / fsPathAsIs(*pFound);
    }
    f.resolved.emplace(sName, p);
    return p;
}

bool PathResolver::folderMake(const std::string& sFolderText, std::error_code& ec) {
    Folder& f = folder(sFolderText);
    if (f.bExists) return true;
    // create_directories replaces the error that is_directory may leave for a missing folder.
    if (!fs::is_directory(f.native, ec)) fs::create_directories(f.native, ec);
    f.bExists = !ec;
    if (f.bExists) partFilesRemove(f.native);
    return f.bExists;
}

void PathResolver::created(const std::string& sFolderText, const std::string& sName) {
    Folder& f = folder(sFolderText);
    // An unlisted folder needs no note, since its names are still looked up on disk.
    if (f.bListed) f.names.add(sName);
}

PathResolver::Folder& PathResolver::folder(const std::string& sText) {
    auto it = m_folders.find(sText);
    // Map insertion moves no elements, so Folder references handed out earlier stay valid.
    if (it == m_folders.end()) it = m_folders.emplace(sText, Folder{fsPath(sText), false, false, {}, {}}).first;
    return it->second;
}

}  // namespace vln::cache

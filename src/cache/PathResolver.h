// Native paths of the files that one extraction touches.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "FolderIndex.h"

namespace vln::cache {

// Resolves file names by the rules of nativePath: a name that exists as
// spelled is taken as it is, else the entry of its folder that matches it
// without regard to ASCII case (the first in sort order), else the name as
// written. nativePath would list a folder again for every file that is new
// there; this lists each folder once and notes the files it creates. The
// names are plain file names.
class PathResolver {
public:
    // The file sName in the folder sFolderText (a text path with Windows rules).
    std::filesystem::path file(const std::string& sFolderText, const std::string& sName);

    // Makes sure that the folder of a file exists; false with the reason when
    // it cannot be created. The first time, it removes what copies cut off
    // before their end left there.
    bool folderMake(const std::string& sFolderText, std::error_code& ec);

    const std::filesystem::path& folderPath(const std::string& sFolderText) { return folder(sFolderText).native; }

    // Notes a file that exists in the folder from now on.
    void created(const std::string& sFolderText, const std::string& sName);

private:
    struct Folder {
        std::filesystem::path native;
        bool bListed = false;
        bool bExists = false;                                   // known to exist as a folder
        FolderIndex names;                                      // its entries, once listed
        std::map<std::string, std::filesystem::path> resolved;  // names asked for -> their paths
    };

    Folder& folder(const std::string& sText);

    std::map<std::string, Folder> m_folders;
};

}  // namespace vln::cache

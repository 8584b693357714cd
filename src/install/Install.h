// Installing what players download: .uz2 files (inflated) and plain package
// files, each into the game folder that the conversion table names for its
// extension, with the installed version deciding what happens to a file of
// the same name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AppContext.h"

namespace vln {

enum class InstallOutcome {
    Installed,  // a new file
    Replaced,   // over another version, which the cache keeps when it has a GUID
    Skipped,    // the same version is there, or the player kept the installed file
    Refused,    // nothing was written for it: sText says why
    Cancelled,  // not installed: the player cancelled
};

struct InstallLine {
    std::string sFile;  // the file's name as given
    InstallOutcome e = InstallOutcome::Refused;
    std::string sText;  // where it went, or why not
};

// Installs the files one by one. A file is written as every copy is: under a
// temporary name beside its target, flushed, then named; a file that fails
// any check leaves nothing behind. Another version installed under the same
// name, or a file whose version cannot be compared, is replaced only when
// the player says Yes (No is the default); the replaced version goes into
// the game's cache under its GUID first. Many or large files show progress
// with Cancel, which stops between two pieces of a file: every file is then
// whole or absent.
std::vector<InstallLine> downloadsInstall(AppContext& ctx, const std::vector<std::filesystem::path>& vFiles);

// One box's text: what was installed where, what was skipped, and what was
// refused and why.
std::string installSummaryText(const std::vector<InstallLine>& vLines);

// Installs the files and shows the summary in one box.
void downloadsInstallShow(AppContext& ctx, const std::vector<std::filesystem::path>& vFiles);

}  // namespace vln

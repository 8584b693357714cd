// Replacing a file whole, so that a reader never sees it half-written.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vln {

// Writes sBytes to a new temporary file in the target's folder, flushes it to
// the disk and renames it over the target (an existing file is replaced).
//
// - A target that is a symbolic link is written through: the file the link
//   ends at is replaced, in its own folder, and the link stays.
// - An existing file that may not be written (no write permission, or the
//   read-only attribute) is refused, as is an empty path.
// - The temporary file is created exclusively under a name of its own, never
//   through a link; its name is the target's name, ".", the process id, ".",
//   sixteen hex digits and ".vln.tmp". Such files that a crashed run left
//   beside the target (their process is gone) are removed by the first save
//   of this process into that folder; nothing else is.
//
// Returns no error when the target holds sBytes. Otherwise the error says why,
// on every system (permission_denied for a refused read-only file,
// no_such_file_or_directory for an empty path, too_many_symbolic_link_levels
// for a chain of links without end, else the system's own code); the target
// is then left as it was and the temporary file is removed. Pass a native
// path (see fsPath).
std::error_code writeFileAtomic(const std::filesystem::path& target, std::string_view sBytes);

}  // namespace vln

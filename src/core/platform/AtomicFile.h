// Replacing a file whole, so that a reader never sees it half-written.
#pragma once

#include <filesystem>
#include <string_view>

namespace vln {

// Writes sBytes to a new temporary file in the target's folder, flushes it to
// the disk and renames it over the target (an existing file is replaced).
// Returns false when any step fails; the target is then left as it was and the
// temporary file is removed. Pass a native path (see fsPath).
bool writeFileAtomic(const std::filesystem::path& target, std::string_view sBytes);

}  // namespace vln

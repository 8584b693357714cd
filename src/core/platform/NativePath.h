// Paths in the settings keep the Windows text rules ("System\", "Cache\").
// Right before a path reaches the operating system it goes through nativePath.
#pragma once

#include <filesystem>
#include <string>

namespace vln {

// Windows: the path unchanged.
// POSIX: backslashes become "/", and each part of the path that does not exist
// as spelled is matched against its folder's entries without regard to case,
// as Windows and Wine do. A part that exists in no case is kept as written.
std::string nativePath(const std::string& sPath);

// True when the path ends in a separator: a backslash, or on POSIX also "/".
bool endsWithSeparator(const std::string& sPath);

// A filesystem path for an 8-bit path text (after nativePath), converted with
// the system code page where the platform needs a conversion.
std::filesystem::path fsPath(const std::string& sPath);

// A filesystem path for an 8-bit text that is already native, or a bare file
// name: converted as fsPath does, without matching its parts on the disk.
std::filesystem::path fsPathAsIs(const std::string& sPath);

// The 8-bit text of a filesystem path or file name, in the system code page.
std::string fsString(const std::filesystem::path& p);

}  // namespace vln

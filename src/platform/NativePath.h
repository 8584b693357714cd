// Paths in the settings keep the Windows text rules ("System\", "Cache\").
// Right before a path reaches the operating system it goes through nativePath.
#pragma once

#include <filesystem>
#include <string>

namespace vln {

// False when the text holds a NUL or another control byte (below 0x20, or
// 0x7F): the system would cut it at the NUL, and no path of the program's
// holds one.
bool pathTextUsable(const std::string& sPath);

// Windows: the path unchanged.
// POSIX: backslashes become "/", and each part of the path that does not exist
// as spelled is matched against its folder's entries without regard to case,
// as Windows and Wine do. A part that exists in no case is kept as written.
// A path that is not usable (see pathTextUsable) gives "", which names no
// file: the system is never handed a path that differs from its text.
std::string nativePath(const std::string& sPath);

// True when the path ends in a separator: a backslash, or on POSIX also "/".
bool endsWithSeparator(const std::string& sPath);

// A filesystem path for an 8-bit path text (after nativePath), converted with
// the system code page where the platform needs a conversion. Empty for a
// text that is not usable.
std::filesystem::path fsPath(const std::string& sPath);

// A filesystem path for an 8-bit text that is already native, or a bare file
// name: converted as fsPath does, without matching its parts on the disk.
std::filesystem::path fsPathAsIs(const std::string& sPath);

// The 8-bit text of a filesystem path or file name, in the system code page.
std::string fsString(const std::filesystem::path& p);

}  // namespace vln

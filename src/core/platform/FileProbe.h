// Whether a file can be opened for reading, asked of the operating system.
#pragma once

#include <string>

namespace vln {

// True when sNativePath names a regular file that this process can open for
// reading right now. Windows: opened with shared reading, so a file that another
// program holds open without sharing gives false. A folder gives false. The
// file is closed at once and never read or changed.
bool canOpenForReading(const std::string& sNativePath);

}  // namespace vln

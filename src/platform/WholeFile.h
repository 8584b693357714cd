// Reading a whole file that must be a regular one.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace vln {

// Reads the whole regular file p into sOut. The file is opened without
// waiting: a FIFO, a device or a folder in its place gives false at once
// (ec: invalid_argument), as does a file that cannot be opened or read (ec:
// the system's reason). sOut is changed only on success.
bool regularFileRead(const std::filesystem::path& p, std::string& sOut, std::error_code& ec);

}  // namespace vln

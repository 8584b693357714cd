// Reading a whole file that must be a regular one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace vln {

// Reads the whole regular file p into a buffer of its own, not zero-filled
// first: pOut holds iOut bytes. The file is opened without waiting: a FIFO, a
// device or a folder in its place gives false at once (ec: invalid_argument),
// as does a file that cannot be opened or read (ec: the system's reason).
// pOut and iOut are changed only on success.
bool regularFileRead(const std::filesystem::path& p, std::unique_ptr<char[]>& pOut, std::size_t& iOut,
                     std::error_code& ec);

// The same into a text.
bool regularFileRead(const std::filesystem::path& p, std::string& sOut, std::error_code& ec);

}  // namespace vln

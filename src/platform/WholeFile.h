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

// Reads the first bytes of the regular file p, at most iWant, into pOut (the
// caller's buffer); iGot tells how many were there. Opened as regularFileRead
// opens a file, with the same answers for what is not a regular file.
bool regularFileReadHead(const std::filesystem::path& p, char* pOut, std::size_t iWant, std::size_t& iGot,
                         std::error_code& ec);

}  // namespace vln

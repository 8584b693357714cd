// Reading a whole file that must be a regular one.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A regular file open for reading in pieces, opened as regularFileRead
// opens one (a FIFO, a device or a folder is refused at once).
class FileReader {
public:
    FileReader() = default;
    ~FileReader() { close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool open(const std::filesystem::path& p, std::error_code& ec);
    // Reads up to n bytes: how many (0 at the end), or -1 with the reason in
    // lastError().
    std::ptrdiff_t read(void* p, std::size_t n);
    void close();
    std::uintmax_t size() const { return m_iSize; }
    const std::error_code& lastError() const { return m_ec; }

private:
    std::intptr_t m_h = -1;
    std::uintmax_t m_iSize = 0;
    std::error_code m_ec;
};

}  // namespace vln

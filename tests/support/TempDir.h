// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace vln::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder as an 8-bit text, without a final separator.
    std::string str() const { return m_path.string(); }
    // The folder followed by the platform's separator, as settings hold it.
    std::string withSlash() const;

    // Writes a file below the folder (creating its folders), bytes as given.
    std::filesystem::path write(const std::string& sRel, const std::string& sBytes) const;
    // Reads a file's bytes; "" when it cannot be read.
    static std::string read(const std::filesystem::path& p);
    // The names of the entries of a folder, sorted.
    static std::set<std::string> names(const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};

}  // namespace vln::test

// Makes a folder the current folder for the life of the object and goes back
// afterwards: for tests of paths that must never be taken as relative ones.
#pragma once

#include <filesystem>

namespace vln::test {

class CurrentDir {
public:
    explicit CurrentDir(const std::filesystem::path& p) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(p);
    }
    ~CurrentDir() {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::filesystem::path m_old;
};

}  // namespace vln::test

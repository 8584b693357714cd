/*
 * Creates a uniquely named folder below the system's temporary directory and deletes it when the
 * object goes. The constructor settles m_path, from which write, withSlash and the destructor
 * work, while read and names are static and take a path of their own. Cleanup ignores errors, so a
 * leftover folder fails no test.
 */
#include "TempDir.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <random>

namespace vln::test {

TempDir::TempDir() {
    static std::atomic<unsigned> s_count{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("vln-test-" + std::to_string(rd()) + "-" + std::to_string(s_count++));
        std::error_code ec;
        // The answer is true only when this call made the folder, so a name already taken leads to
        // another draw.
        if (std::filesystem::create_directory(p, ec)) {
            m_path = p;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again so that a test that removed write rights
    // still cleans up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Rights are added before the increment descends, so a locked folder is opened up before
        // the walk enters it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    }
    std::filesystem::remove_all(m_path, ec);
}

std::set<std::string> TempDir::names(const std::filesystem::path& folder) {
    std::set<std::string> s;
    // Subfolders are listed by name but not entered.
    for (const auto& e : std::filesystem::directory_iterator(folder)) s.insert(e.path().filename().string());
    return s;
}

std::string TempDir::withSlash() const { return str() + static_cast<char>(std::filesystem::path::preferred_separator); }

std::filesystem::path TempDir::write(const std::string& sRel, const std::string& sBytes) const {
    auto p = m_path / sRel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    return p;
}

std::string TempDir::read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    // A missing file reads like an empty one, which lets waitForStubRecords poll before the log
    // exists.
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace vln::test

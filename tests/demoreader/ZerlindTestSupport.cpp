/*
 * Puts a PackEntry over buffers longer than the library's length constants and fills them with one
 * pattern, so that a write past those lengths shows afterwards.
 */
#include "ZerlindTestSupport.h"

#include <cstring>

namespace zt {

Entry::Entry() {
    std::memset(m_guid, 0x5A, sizeof m_guid);
    std::memset(m_pkg, 0x5A, sizeof m_pkg);
    std::memset(m_fname, 0x5A, sizeof m_fname);
    m_e.guid = m_guid;
    m_e.pkg = m_pkg;
    m_e.fname = m_fname;
    // Comes after the fills: each string then reads as empty while its other bytes keep the
    // pattern.
    m_guid[0] = m_pkg[0] = m_fname[0] = '\0';
}

void Entry::scribble() {
    std::strcpy(m_guid, "junk");
    std::strcpy(m_pkg, "junk");
    std::strcpy(m_fname, "junk");
    m_e.flags = m_e.size = m_e.gen = 77;
}

bool Entry::guardsIntact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
        // The guard begins at index LEN, the first byte beyond the caller's size.
        if (m_guid[ZERLIND_GUID_LEN + i] != 0x5A || m_pkg[ZERLIND_PKG_LEN + i] != 0x5A ||
            m_fname[ZERLIND_FNAME_LEN + i] != 0x5A)
            return false;
    }
    return true;
}

std::string save(const vln::test::TempDir& dir, const std::string& sName, const vln::demowriter::DemoWriter& w) {
    w.save((dir.path() / sName).string());
    return sName;
}

std::string folderOf(const vln::test::TempDir& dir) { return dir.withSlash(); }

}  // namespace zt

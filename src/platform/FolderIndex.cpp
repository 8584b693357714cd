/*
 * Keeps two tables of one folder's names, filled by a single listing and extended only through
 * add. Lookups read those tables and never the disk, so a change in the folder stays unseen until
 * add is told of it.
 */
#include "FolderIndex.h"

#include <system_error>

#include "AsciiText.h"
#include "NativePath.h"

namespace vln {

namespace fs = std::filesystem;

FolderIndex::FolderIndex(const fs::path& folder) : m_folder(folder) {
    if (m_folder.empty()) return;
    // Joining a dummy name and cutting it off leaves the separator in place, without doubling one
    // the folder already ends in.
    m_sPrefix = fsString(m_folder / fs::path("x"));
    m_sPrefix.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        add(fsString(it->path().filename()));
    }
}

const std::string* FolderIndex::find(const std::string& sName) const {
    const auto it = m_exact.find(sName);
    // The pointer leads into the index; a later add can change the text behind one from m_lowered.
    return it != m_exact.end() ? &*it : findNoCase(sName);
}

const std::string* FolderIndex::findNoCase(const std::string& sName) const {
    const auto it = m_lowered.find(asciiLowered(sName));
    return it == m_lowered.end() ? nullptr : &it->second;
}

std::string FolderIndex::firstNoCase(const fs::path& folder, const std::string& sName) {
    std::string sFirst;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string sEntry = fsString(it->path().filename());
        if (equalsNoCase(sEntry, sName) && (sFirst.empty() || sEntry < sFirst)) sFirst = std::move(sEntry);
    }
    return sFirst;
}

void FolderIndex::add(const std::string& sName) {
    m_exact.insert(sName);
    auto [it, bNew] = m_lowered.emplace(asciiLowered(sName), sName);
    // Keeps the smallest spelling whatever the listing order: "Maps" then "MAPS" leaves "MAPS", as
    // capitals sort first.
    if (!bNew && sName < it->second) it->second = sName;
}

fs::path FolderIndex::pathOf(const std::string& sEntry) const { return m_folder / fsPathAsIs(sEntry); }

}  // namespace vln

// The names in one folder, listed once, looked up as Windows looks a file
// name up: as spelled, and without regard to ASCII letter case.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vln {

class FolderIndex {
public:
    // An index of no folder: it finds nothing.
    FolderIndex() = default;
    // Lists the folder; one that cannot be listed gives an empty index.
    explicit FolderIndex(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return m_folder; }

    // True when an entry has exactly that name.
    bool contains(const std::string& sName) const { return m_exact.count(sName) != 0; }
    // The entry of exactly that name, else the first in sort order of those
    // equal to it without regard to ASCII case; nullptr when there is none.
    const std::string* find(const std::string& sName) const;
    // The first in sort order of the entries equal to the name without
    // regard to ASCII case (an exact one included); nullptr when none.
    const std::string* findNoCase(const std::string& sName) const;

    // The same as findNoCase for one name, by one pass over the folder without
    // keeping its names: for a folder that is asked once. "" when none.
    static std::string firstNoCase(const std::filesystem::path& folder, const std::string& sName);

    // Notes an entry that exists in the folder from now on.
    void add(const std::string& sName);

    // The path of an entry: the folder, then the name as it is.
    std::filesystem::path pathOf(const std::string& sEntry) const;
    // The text of that path, as fsString gives it.
    std::string textOf(const std::string& sEntry) const { return m_sPrefix + sEntry; }

private:
    std::filesystem::path m_folder;
    std::string m_sPrefix;  // the folder's text with the separator that a name follows
    std::unordered_set<std::string> m_exact;
    std::unordered_map<std::string, std::string> m_lowered;  // lowered name -> first name in sort order
};

}  // namespace vln

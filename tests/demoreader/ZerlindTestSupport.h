// Helpers for the demo reader's tests: a package entry with guarded buffers,
// demo files in a temporary folder, and the library's captured messages.
#pragma once

#include "DemoWriter.h"
#include "TempDir.h"
#include "Zerlind.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// A PackEntry whose three buffers have the caller's sizes, followed by guard
// bytes that the library must never touch.
class Entry {
public:
    Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    PackEntry* get() { return &m_e; }
    std::string guid() const { return m_guid; }
    std::string pkg() const { return m_pkg; }
    std::string fname() const { return m_fname; }
    std::int32_t flags() const { return m_e.flags; }
    std::int32_t size() const { return m_e.size; }
    std::int32_t gen() const { return m_e.gen; }
    // Fills every field with junk, to see that a call resets it.
    void scribble();
    // True while no guard byte after the three buffers has changed.
    bool guardsIntact() const;

private:
    static constexpr std::size_t kGuard = 32;
    char m_guid[ZERLIND_GUID_LEN + kGuard];
    char m_pkg[ZERLIND_PKG_LEN + kGuard];
    char m_fname[ZERLIND_FNAME_LEN + kGuard];
    PackEntry m_e{};
};

// The texts of the library's message boxes while an instance lives, each as
// "<caption>: <text>\n" in the order shown.
class Messages {
public:
    Messages();
    ~Messages();
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    // The messages so far; ends the capture.
    std::string take();

private:
    [[maybe_unused]] bool m_bTaken = false;  // used where the messages go to standard error
};

// Writes the demo into the folder; returns the file name (not the path).
std::string save(const vln::test::TempDir& dir, const std::string& sName, const vln::demowriter::DemoWriter& w);
// The folder as the library expects it: ending in a separator.
std::string folderOf(const vln::test::TempDir& dir);

// One "Zerlind: <text>\n" line of a message log.
inline std::string msg(const std::string& sText, const std::string& sCaption = "Zerlind") {
    return sCaption + ": " + sText + "\n";
}

}  // namespace zt

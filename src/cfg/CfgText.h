// A name or value of the settings store: a view into a text that the store
// keeps whole (a file it read), or a copy of its own for a text given alone.
// Reading a file thus copies none of its names and values.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vln::cfg {

class StoredText {
public:
    StoredText() = default;
    StoredText(const StoredText&) = delete;
    StoredText& operator=(const StoredText&) = delete;
    StoredText(StoredText&& o) noexcept : m_p(o.m_p), m_n(o.m_n) { o.clear(); }
    StoredText& operator=(StoredText&& o) noexcept {
        if (this != &o) {
            release();
            m_p = o.m_p;
            m_n = o.m_n;
            o.clear();
        }
        return *this;
    }
    ~StoredText() { release(); }

    // A view of s, which must outlive this object (text that the store keeps).
    static StoredText viewOf(std::string_view s) {
        StoredText t;
        t.m_p = s.data();
        t.m_n = s.size();
        return t;
    }
    // A copy of s.
    static StoredText copyOf(std::string_view s) {
        StoredText t;
        t.assignCopy(s);
        return t;
    }

    void assignView(std::string_view s) {
        release();
        m_p = s.data();
        m_n = s.size();
    }
    void assignCopy(std::string_view s) {
        // Copied before the old text goes: s may lie in it.
        const char* p = "";
        if (!s.empty()) {
            char* pCopy = new char[s.size()];
            std::memcpy(pCopy, s.data(), s.size());
            p = pCopy;
        }
        release();
        m_p = p;
        m_n = s.empty() ? 0 : (s.size() | kOwned);
    }

    std::string_view view() const { return {m_p, m_n & ~kOwned}; }
    size_t size() const { return m_n & ~kOwned; }

private:
    // The size's top bit marks a copy of its own; no text comes near that size.
    static constexpr size_t kOwned = ~(~size_t(0) >> 1);

    void release() {
        if (m_n & kOwned) delete[] m_p;
    }
    void clear() {
        m_p = "";
        m_n = 0;
    }

    const char* m_p = "";
    size_t m_n = 0;
};

}  // namespace vln::cfg

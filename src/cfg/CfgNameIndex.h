// A hash index from names, compared without regard to ASCII letter case, to
// their 1-based positions in a list that the caller owns. It stores no names:
// lookups ask the caller for the name at a candidate position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "AsciiText.h"

namespace vln::cfg {

// FNV-1a of the lowercased text.
inline uint32_t hashNoCase(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<unsigned char>(asciiLower(c));
        h *= 16777619u;
    }
    return h;
}

class NameIndex {
public:
    // The position stored for a name equal to sKey (letter case ignored), or 0.
    // nameAt(pos) gives the name at a stored position.
    template <class NameAt>
    int32_t find(std::string_view sKey, uint32_t hash, NameAt&& nameAt) const {
        if (m_slots.empty()) return 0;
        size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.pos == 0) return 0;
            if (s.hash == hash && equalsNoCase(nameAt(s.pos), sKey)) return s.pos;
        }
    }

    // Records a name's position; the caller has checked that the name is new.
    void insert(uint32_t hash, int32_t pos) {
        if ((m_used + 1) * 2 > m_slots.size()) grow();
        place(hash, pos);
        ++m_used;
    }

    // Forgets position iPos and moves every later position one down, as when
    // the list closes the gap left by a removed entry.
    void removeAndShift(int32_t iPos) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.size(), Slot{});
        m_used = 0;
        for (const Slot& s : old) {
            if (s.pos == 0 || s.pos == iPos) continue;
            place(s.hash, s.pos > iPos ? s.pos - 1 : s.pos);
            ++m_used;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        int32_t pos = 0;  // 0: empty
    };

    static constexpr size_t kMinSlots = 8;

    void place(uint32_t hash, int32_t pos) {
        size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].pos != 0) i = (i + 1) & mask;
        m_slots[i] = Slot{hash, pos};
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? kMinSlots : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.pos != 0) place(s.hash, s.pos);
    }

    std::vector<Slot> m_slots;  // size 0 or a power of two, at most half full
    size_t m_used = 0;
};

}  // namespace vln::cfg

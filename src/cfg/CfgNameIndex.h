// A hash index from names, compared without regard to ASCII letter case, to
// their 1-based positions in a list that the caller owns. It stores no names:
// lookups ask the caller for the name at a candidate position.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "AsciiText.h"

namespace vln::cfg {

// Eight bytes with ASCII A-Z lowered, all at once; every other byte
// unchanged.
inline uint64_t asciiLower8(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t low7 = x & (kOnes * 0x7F);
    const uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');    // top bit set where the low 7 bits >= 'A'
    const uint64_t aboveZ = low7 + kOnes * (0x80 - 'Z' - 1);  // top bit set where they are > 'Z'
    const uint64_t upper = atLeastA & ~aboveZ & ~x & (kOnes * 0x80);
    return x | (upper >> 2);  // 0x80 >> 2 is the bit that lowers a letter
}

// A hash of the lowercased text, eight bytes a step.
inline uint32_t hashNoCase(std::string_view s) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15u;
    uint64_t h = s.size() * kMul;
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = std::rotl((h ^ asciiLower8(w)) * kMul, 31);
    }
    if (n != 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = std::rotl((h ^ asciiLower8(w)) * kMul, 31);
    }
    // Every bit of the input reaches the low bits that pick a slot.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53u;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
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

    // Room for n positions in all without growing.
    void reserve(size_t n) {
        if (n * 2 > m_slots.size()) rehash(std::bit_ceil(n * 2));
    }

    // Gives back the room beyond what the stored positions need.
    void fit() {
        size_t want = std::bit_ceil(std::max(m_used * 2, kMinSlots));
        if (want < m_slots.size()) rehash(want);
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

    void grow() { rehash(m_slots.empty() ? kMinSlots : m_slots.size() * 2); }

    void rehash(size_t nSlots) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(nSlots, Slot{});
        for (const Slot& s : old)
            if (s.pos != 0) place(s.hash, s.pos);
    }

    std::vector<Slot> m_slots;  // size 0 or a power of two, at most half full
    size_t m_used = 0;
};

}  // namespace vln::cfg

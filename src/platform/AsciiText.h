// Letter case the way Windows file names and the settings file compare it:
// only ASCII A-Z and a-z are letters. Bytes 0x80-0xFF stay as they are,
// whatever the locale, so that a UTF-8 or code-page name never changes.
#pragma once

#include <string>
#include <string_view>

namespace vln {

// ASCII A-Z to a-z; every other character unchanged. For 8-bit text and
// for the wide characters of Windows paths alike.
template <class CharT>
constexpr CharT asciiLower(CharT c) {
    return (c >= CharT('A') && c <= CharT('Z')) ? static_cast<CharT>(c - CharT('A') + CharT('a')) : c;
}

// The text with ASCII A-Z lowered.
inline std::string asciiLowered(std::string s) {
    for (char& c : s) c = asciiLower(c);
    return s;
}

// ASCII a-z to A-Z; every other character unchanged.
template <class CharT>
constexpr CharT asciiUpper(CharT c) {
    return (c >= CharT('a') && c <= CharT('z')) ? static_cast<CharT>(c - CharT('a') + CharT('A')) : c;
}

// The text with ASCII a-z raised.
inline std::string asciiUppered(std::string s) {
    for (char& c : s) c = asciiUpper(c);
    return s;
}

// True when both texts are equal once ASCII-lowered.
constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

constexpr bool startsWithNoCase(std::string_view s, std::string_view sPrefix) {
    return s.size() >= sPrefix.size() && equalsNoCase(s.substr(0, sPrefix.size()), sPrefix);
}

constexpr bool endsWithNoCase(std::string_view s, std::string_view sSuffix) {
    return s.size() >= sSuffix.size() && equalsNoCase(s.substr(s.size() - sSuffix.size()), sSuffix);
}

// The order of every list of names that the program shows (demos, profile
// and configuration copies): byte by byte with ASCII letters raised to upper
// case, as Windows lists a folder ("Zed" before "_beta"); names equal in that
// order (possible on Linux) then by their bytes, so the order is always the same.
constexpr bool listOrderLess(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(asciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(asciiUpper(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace vln

// The classic faces the window is laid out for, as a Linux machine may lack
// them: the files that hold each in Wine's font folder (Debian's fonts-wine),
// and where that folder lies. Both front ends register these files when the
// system lists no such family: the Linux program from the folder itself, the
// Windows program under Wine through the folder's drive path.
#pragma once

#include <array>
#include <string_view>

namespace vln::window {

struct ClassicFace {
    const char* family;
    std::array<const char*, 2> files;  // Tahoma has a separate bold file; nullptr: none
    // The face's bitmap font file there: Windows' font loader (Wine's own,
    // too) takes no TrueType file without outlines, as these two are.
    const char* bitmapFile;
};

inline constexpr std::array<ClassicFace, 3> kClassicFaces{{
    {"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}, nullptr},
    {"MS Sans Serif", {"ms_sans_serif.ttf", nullptr}, "sserife.fon"},
    {"Small Fonts", {"small_fonts.ttf", nullptr}, "smalle.fon"},
}};

// Whether a face that a front end draws is one the window is laid out for:
// one of the classic faces, or the scalable MS Sans Serif that Windows draws
// for its default dialog font. Texts set a little smaller on other faces
// (kSmallerFont) keep their full size on these. Any case of letters.
inline bool isClassicFace(std::string_view sFamily) {
    const auto same = [sFamily](std::string_view s) {
        if (s.size() != sFamily.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            if (lower(s[i]) != lower(sFamily[i])) return false;
        }
        return true;
    };
    for (const ClassicFace& face : kClassicFaces) {
        if (same(face.family)) return true;
    }
    return same("Microsoft Sans Serif");
}

// Where Wine's own fonts lie on the common Linux systems.
inline constexpr std::array<const char*, 4> kWineFontFolders{
    "/usr/share/wine/fonts", "/usr/lib/wine/fonts", "/usr/local/share/wine/fonts", "/opt/wine-stable/share/wine/fonts"};

}  // namespace vln::window

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "AsciiText.h"

namespace vln {
namespace {

// Only ASCII letters fold; bytes 0x80-0xFF (UTF-8 or code-page letters) stay
// as they are, also under a locale whose tolower would change them.
TEST(AsciiText, FoldsOnlyAsciiLetters) {
    const char* szOld = std::setlocale(LC_CTYPE, nullptr);
    const std::string sOld = szOld ? szOld : "C";
    std::setlocale(LC_CTYPE, "");
    EXPECT_EQ(asciiLowered("User.Clan.INI"), "user.clan.ini");
    EXPECT_EQ(asciiLowered("\xC4@[`{Z"), "\xC4@[`{z");
    EXPECT_EQ(asciiLowered("\xC3\x84rger"), "\xC3\x84rger");
    std::setlocale(LC_CTYPE, sOld.c_str());
}

// The same fold for the wide characters of Windows paths: only A-Z and a-z
// change, whatever the width, and nothing beyond ASCII (the fullwidth
// letters, Latin-1 letters, a byte that wraps into 'A' when cut to 8 bits).
TEST(AsciiText, FoldsWideCharactersAsItFoldsBytes) {
    struct Case {
        wchar_t c, lower, upper;
    } cases[] = {
        {L'A', L'a', L'A'},
        {L'z', L'z', L'Z'},
        {L'@', L'@', L'@'},
        {L'[', L'[', L'['},
        {L'`', L'`', L'`'},
        {L'{', L'{', L'{'},
        {L'\u00C4', L'\u00C4', L'\u00C4'},
        {L'\u00E4', L'\u00E4', L'\u00E4'},
        {L'\uFF21', L'\uFF21', L'\uFF21'},
        {L'\u0141', L'\u0141', L'\u0141'},
        {L'\u0161', L'\u0161', L'\u0161'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(asciiLower(c.c), c.lower);
        EXPECT_EQ(asciiUpper(c.c), c.upper);
        EXPECT_EQ(asciiLower(c.c), static_cast<wchar_t>(asciiLower(static_cast<char32_t>(c.c))));
    }
    static_assert(asciiLower('Q') == 'q' && asciiLower(u'Q') == u'q' && asciiUpper(U'q') == U'Q');
}

TEST(AsciiText, ComparesWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        bool bEqual, bStarts, bEnds;
    };
    const Case cases[] = {
        {"Game.EXE", "game.exe", true, true, true},
        {"Game.EXE", ".exe", false, false, true},
        {"MAILTO:x", "mailto:", false, true, false},
        {"\xC4", "\xE4", false, false, false},  // Latin-1 Ä and ä are not ASCII letters
        {"ab", "abc", false, false, false},
        {"", "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.bEqual);
        EXPECT_EQ(startsWithNoCase(c.a, c.b), c.bStarts);
        EXPECT_EQ(endsWithNoCase(c.a, c.b), c.bEnds);
    }
}

// The lists' order: letters as upper case, so the six characters between "Z"
// and "a" ([ \ ] ^ _ `) come after every letter; bytes above 0x7F last; a
// shorter name before a longer one it begins; names equal but for case by
// their bytes.
TEST(AsciiText, ListOrderIsUpperCaseOrder) {
    const std::vector<std::string> vExpected = {"",    "1",   "A-b", "a.b",   "ab", "AB~", "FOO", "Foo",
                                                "foo", "Zed", "[x",  "_beta", "`q", "~",   "\xC4"};
    for (bool bReverse : {false, true}) {
        std::vector<std::string> v = vExpected;
        if (bReverse)
            std::reverse(v.begin(), v.end());
        else
            std::rotate(v.begin(), v.begin() + 7, v.end());
        std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return listOrderLess(a, b); });
        EXPECT_EQ(v, vExpected);
    }
    for (const std::string& s : vExpected) EXPECT_FALSE(listOrderLess(s, s)) << s;
}

}  // namespace
}  // namespace vln

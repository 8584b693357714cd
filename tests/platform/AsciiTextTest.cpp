#include <gtest/gtest.h>

#include <clocale>
#include <string>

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

}  // namespace
}  // namespace vln

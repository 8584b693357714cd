#include <gtest/gtest.h>

#include "MCore.h"

namespace vln {
namespace {

TEST(PathAddSlash, AddsOneBackslashOnlyWhenMissing) {
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"C:\\Games", "C:\\Games\\"},
        {"C:\\Games\\", "C:\\Games\\"},
        {"", "\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(pathAddSlash(c.szIn), c.szOut) << c.szIn;
}

}  // namespace
}  // namespace vln

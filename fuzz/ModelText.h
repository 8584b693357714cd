// Text rules that the plain models of the fuzz target share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace model_text {

// A decimal number as the C library's atoi reads it, held within 32 bits:
// leading white space, a sign, digits up to the first other character.
inline std::int32_t toInt(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool bNeg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNeg = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (s[i] - '0'), std::int64_t{INT32_MAX} + 1);
    return static_cast<std::int32_t>(bNeg ? -v : std::min<std::int64_t>(v, INT32_MAX));
}

}  // namespace model_text

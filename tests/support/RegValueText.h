// A registry value as a text that a test compares and prints: "text:<s>",
// "number:<n>" or "nothing".
#pragma once

#include <string>
#include <variant>

#include "EasyReg.h"

namespace vln::test {

inline std::string regValueText(const RegValue& v) {
    if (const auto* ps = std::get_if<std::string>(&v)) return "text:" + *ps;
    if (const auto* pn = std::get_if<uint32_t>(&v)) return "number:" + std::to_string(*pn);
    return "nothing";
}

}  // namespace vln::test

// Runs every entry point of the demo reader over the bytes of one demo: the
// fuzz target and the regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zerlind_drive {

// The realignment as the plain byte-wise carry loop, the reference for the
// library's: false (bytes unchanged) when the last byte is no end marker.
bool carryLoop(std::vector<std::uint8_t>& b);

// Writes the bytes as a demo into sFolder (ending in a separator), enumerates
// its packages, dumps it and realigns its first bytes as one packet. Aborts
// when a result breaks the library's contract.
void drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder);

}  // namespace zerlind_drive

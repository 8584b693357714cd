// Runs the program's demo details reader over the bytes of one demo and
// compares what it gives with a plain model of it: the fuzz target and the
// regression tests of the details share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DemoDetails.h"

namespace details_drive {

// The details by a plain reading of the bytes: each frame word by word, every
// packet before the welcome line realigned by the byte-wise carry loop.
vln::DemoDetails model(const std::uint8_t* pData, std::size_t n);

// What tells two details apart, one field a line; "" when they are the same.
std::string difference(const vln::DemoDetails& got, const vln::DemoDetails& want);

// Writes the bytes as a demo into sFolder (ending in a separator), reads its
// details with the program's reader and compares them with the model's.
// Returns the difference, "" when there is none.
std::string drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder);

}  // namespace details_drive

// Only where the library's messages arrive through the host hook (Linux).
#pragma once

#include <vector>

namespace zt {
// The MB_ flags of the messages of the last capture, in order.
std::vector<unsigned> messageTypes();
}  // namespace zt

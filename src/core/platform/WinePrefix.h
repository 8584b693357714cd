// A Wine prefix as seen from Linux: its registry file and its drive links.
#pragma once

#include <string>

namespace vln {

// The prefix in use: $WINEPREFIX, else ~/.wine (no final "/").
std::string winePrefixPath();

// A Windows path ("C:\UT2003\System") as a Linux path, through the prefix's
// dosdevices/ links; "" when no drive of the prefix covers it.
std::string wineToLinuxPath(const std::string& sPrefix, const std::string& sWinPath);

// An absolute Linux path in its Windows form: the drive whose link covers it
// (the longest match), else Z:.
std::string linuxToWinePath(const std::string& sPrefix, const std::string& sLinuxPath);

}  // namespace vln

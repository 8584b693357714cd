// A Wine prefix as seen from Linux: its registry file and its drive links.
#pragma once

#include <string>

#include "EasyReg.h"

namespace vln {

// The prefix in use: $WINEPREFIX, else ~/.wine (no final "/").
std::string winePrefixPath();

// A Windows path ("C:\UT2003\System") as a Linux path, through the prefix's
// dosdevices/ links (drive letters in any case); "" when no drive of the
// prefix covers it. ".." never climbs above the drive's root, as on Windows; a
// final separator is kept as "/".
std::string wineToLinuxPath(const std::string& sPrefix, const std::string& sWinPath);

// An absolute Linux path in its Windows form: the drive whose link covers it
// (the longest match), else Z:. A relative path comes back unchanged.
std::string linuxToWinePath(const std::string& sPrefix, const std::string& sLinuxPath);

// Opens a key of the prefix's registry file for reading: "system.reg" for
// LocalMachine, "user.reg" for CurrentUser. Key names match without regard to
// case. The 32-bit view of a key under "Software\" is the same path under
// "Software\Wow6432Node\".
RegKey wineRegKeyOpen(const std::string& sPrefix, RegRoot eRoot, const std::string& sKey,
                      RegView eView = RegView::Default);

// regValueGet against a given prefix (regValueGet uses winePrefixPath()).
RegValue wineRegValueGet(const std::string& sPrefix, RegRoot eRoot, const std::string& sKey, const std::string& sValue);

}  // namespace vln

// A sample installation of the game for trying Vorlane and for its tests.
//
// Layout under the sample folder ROOT:
//   wine/                      a Wine prefix with a registry file that records
//     system.reg               the game folder C:\UT2003
//     dosdevices/c: -> ../drive_c
//     drive_c/UT2003/          the game folder
//       System/                UT2003.ini, User.ini, packages, demos, and the
//                              stand-in game programs (ut2003-bin, UnrealEd-bin)
//       Maps/ Textures/ ...    package folders, partly filled
//       Cache/                 Cache.ini and .uxx files of every extension
//   home/                      a program folder: VLN.cfg and Data/ copies
//   Downloads/                 downloaded .uz2 and package files to install
#pragma once

#include <string>

namespace vln::sample {

struct Options {
    std::string sRoot;  // the sample folder; must not exist yet
    std::string sStub;  // the recording game stand-in to copy as the game; "" for none
};

// Where the sample put its parts.
struct Layout {
    std::string sGame;    // the game folder, ending in "/"
    std::string sHome;    // the program folder, ending in "/"
    std::string sPrefix;  // the Wine prefix, without a final "/"
};

// Writes the sample. Returns "" on success, else a message saying what failed.
std::string writeSample(const Options& opt, Layout* pLayout = nullptr);

}  // namespace vln::sample

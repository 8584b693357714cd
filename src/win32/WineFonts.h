// The classic faces under Wine.
#pragma once

namespace vln::win32 {

// Under Wine, a prefix can lack Wine's own copies of the classic faces
// (Tahoma, MS Sans Serif, Small Fonts): a prefix made by a Wine without its
// 32-bit half leaves them out, and the window then falls back to wider faces
// that cut its texts. Registers, for this process only, each of them that no
// font family provides, from Wine's font folder. Does nothing on Windows,
// where they are part of the system. Returns how many files it registered.
int wineClassicFontsRegister();

}  // namespace vln::win32

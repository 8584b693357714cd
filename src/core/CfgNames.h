// The names in the program's settings file, VLN.cfg, and the other files the
// program names in the program folder. Every module spells them from here.
#pragma once

#include <array>

namespace vln::cfgnames {

// The settings file in the program folder.
inline constexpr const char* kFile = "VLN.cfg";

// The demo exec file written beside the settings for a demo playback, and
// removed at shutdown.
inline constexpr const char* kTempExecFile = "Vorlane.temp.exec";

// Section of the folders and the game's programs.
inline constexpr const char* kPaths = "VLN.Paths";
inline constexpr const char* kGameFolder = "UPath";
inline constexpr const char* kGameExec = "UExec";
inline constexpr const char* kEditorExec = "UEdExec";
inline constexpr const char* kGameParms = "UParms";
inline constexpr const char* kDataFolderBase = "VLNPath";
// The Wine prefix in which the game was found, for later starts without
// WINEPREFIX.
inline constexpr const char* kWinePrefix = "WinePrefix";

// Section of the remembered choices: the list positions and the demo options.
inline constexpr const char* kDefault = "VLN.Default";
inline constexpr const char* kProfilePosition = "Profile";
inline constexpr const char* kConfigPosition = "Config";
// The four demo option boxes, in the order of their index on the window.
inline constexpr std::array<const char*, 4> kDemoOptions = {"DemoNoFrameCap", "DemoTimeDemo", "Demo3rdPerson",
                                                            "DemoLoop"};

// Section that maps a package's extension to its game folder.
inline constexpr const char* kCacheExtensions = "VLN.Cache.Extensions";

}  // namespace vln::cfgnames

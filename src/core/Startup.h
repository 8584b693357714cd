// The program's start (Main) and its end (appExit). Both act on the main
// window through IMainWindow, so that the order of the steps and the bytes
// saved can be checked without a window toolkit.
#pragma once

#include <cstdint>
#include <string>

#include "AppContext.h"
#include "Platform.h"

namespace vln {

// The main window as startup and shutdown use it.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // Builds the window without showing it.
    virtual void load() = 0;
    // The caption of the version label lblVer.
    virtual void setVersionCaption(const std::string& sCaption) = 0;
    // The Click of tab button optTab element iIdx.
    virtual void optTabClick(int16_t iIdx) = 0;
    // Ticks or clears demo option box chkDemo element iIdx; a change of state
    // raises the box's Click, as a click of the user would.
    virtual void setChkDemo(int16_t iIdx, bool bOn) = 0;
    virtual bool chkDemo(int16_t iIdx) const = 0;
    virtual void show() = 0;
    // Closes the window; the program ends once it is gone.
    virtual void unload() = 0;
};

// "v" major "." minor "  build " revision.
std::string versionCaption(const Version& ver);

// True when the text reads as the number 1 (" 1", "1.0", "01" do; "", "0",
// "2", "yes" do not).
bool readsAsOne(const std::string& sValue);

// The settings file in the program folder.
std::string cfgFilePath(IPlatform& platform);

// Loads the settings or, when the program folder has no settings file, builds
// the defaults and says so; then prepares and shows the window.
//
// sGameFolder, when not empty, is a game folder named on the command line: it
// replaces "UPath" (and is saved with the settings); when it holds the native
// version's game program and no Windows one, that program becomes "UExec".
// A Wine prefix kept in the settings is used from then on unless the
// environment names one. Without such a folder, when the settings name no
// game folder ("UPath" empty or a lone separator), the game is looked for
// again as on the first run (gameFind), and the first one found is kept as the
// first run keeps it; a folder that "UPath" names is never replaced.
void Main(AppContext& ctx, IMainWindow& frm, const std::string& sGameFolder = {});

// Deletes a leftover exec file of demo playback, saves the settings and
// unloads the window. A failure of either file step is shown in a message
// box; the remaining steps still run. A settings file that Main could not
// read is not replaced; a message says so. Runs once per run: the Close button's
// call unloads the window, whose close event calls again, and that call (and
// any later one) does nothing.
void appExit(AppContext& ctx, IMainWindow& frm);

}  // namespace vln

// Playback of the selected demo with the four replay options.
#include <filesystem>
#include <string>
#include <system_error>

#include "AtomicFile.h"
#include "CfgNames.h"
#include "DemoShared.h"
#include "MCore.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"
#include "ProfilePaths.h"

namespace vln {

namespace {

// The texts that the option boxes add to the demo's name, in the order of the
// boxes (their keys are cfgnames::kDemoOptions).
constexpr const char* kOptionTexts[] = {"?noframecap", "?timebased", "?3rdperson", "?loop"};

}  // namespace

void demoOptionClick(AppContext& ctx, int16_t iIdx, int iValue) {
    if (iIdx < 0 || iIdx > 3) return;
    ctx.gCfg.valueSet(cfgnames::kDefault, cfgnames::kDemoOptions[static_cast<size_t>(iIdx)], iValue != 0 ? "1" : "0");
}

void demoPlayClick(AppContext& ctx, const IList& lstDemos, const IList& lstProfiles, const IList& lstConfig,
                   const std::array<int, 4>& aOptions) {
    const int32_t iSel = lstDemos.currentIndex();
    const std::filesystem::path file = demo::listedDemo(ctx, lstDemos, iSel);
    if (file.empty()) {
        // No demo listed (an empty list): the game gets the row's text.
        demoRun(ctx, lstDemos.text(iSel), lstProfiles, lstConfig, aOptions);
        return;
    }
    const auto [sName, sExt] = demo::demoNameSplit(file);
    demoRun(ctx, sName, lstProfiles, lstConfig, aOptions, sExt);
}

bool demoRun(AppContext& ctx, const std::string& sDemo, const IList& lstProfiles, const IList& lstConfig,
             const std::array<int, 4>& aOptions, const std::string& sExt) {
    // A line break in the name would end the console command and start
    // another one of the name's choosing.
    if (!pathTextUsable(sDemo)) {
        warn(ctx, "The demo \"" + sDemo +
                      "\" cannot be played: its name holds a line break or another control character.\r\n"
                      "Rename the demo file, then play it.");
        return false;
    }
    // The console runs several commands separated by "|", and a double quote
    // changes how it reads the words of a line: either would let the name give
    // the game commands of its own. Windows names never hold them.
    if (const size_t iBad = sDemo.find_first_of("|\""); iBad != std::string::npos) {
        warn(ctx, "The demo \"" + sDemo + "\" cannot be played: its name holds the character " +
                      std::string(1, sDemo[iBad]) +
                      ", which the game's console would take as part of a command.\r\n"
                      "Rename the demo file, then play it.");
        return false;
    }
    // The game reads a separator in the name as a folder, and would play
    // another file than the one listed (a Linux file name may hold "\").
    if (const size_t iSep = sDemo.find_first_of("\\/"); iSep != std::string::npos) {
        warn(ctx, "The demo \"" + sDemo + "\" cannot be played: its name holds the character " +
                      std::string(1, sDemo[iSep]) +
                      ", which the game would read as a folder and play another file.\r\n"
                      "Rename the demo file, then play it.");
        return false;
    }

    std::string sT = sDemo;
    for (size_t i = 0; i < aOptions.size(); ++i)
        if (aOptions[i] != 0) sT += kOptionTexts[i];
    const std::string sContent = "say [VLN] Starting demo '" + sT + "'...\r\n" + "demoPlay " + sT + sExt + "\r\n";

    // The program folder itself, not the "VLNPath" setting: shutdown deletes
    // the file from there, and a moved program folder keeps an old setting.
    const std::string sFolder = pathAddSlash(ctx.platform.programFolder());
    const std::string sExec = sFolder + cfgnames::kTempExecFile;

    // Written whole or not at all, through a temporary file of its own: the
    // game never reads half the commands.
    const std::error_code ec = writeFileAtomic(fsPath(sExec), sContent);
    if (ec) {
        warn(ctx, "The exec file for the demo could not be written, so the game was not started:\r\n" + sExec + "\r\n" +
                      systemText(ec));
        return false;
    }

    const std::string sIni = profilePathGet(ctx, lstConfig, ProfileSet::Config);
    const std::string sUserIni = profilePathGet(ctx, lstProfiles, ProfileSet::User);

    // Only the folder is shortened; the file name keeps its long form. The
    // short form keeps the folder's final separator (on Linux a "/", which a
    // native game needs); without one, a backslash joins the two.
    const std::string sShort = ctx.platform.shortPath(sFolder);
    const std::string sExtra =
        " -exec=\"" + sShort + (endsWithSeparator(sShort) ? "" : "\\") + cfgnames::kTempExecFile + "\"";

    gameRun(ctx, sIni, sUserIni, GameProgram::Game, sExtra);
    return true;
}
}  // namespace vln

#include "AppContext.h"
#include "CfgNames.h"
#include "MCore.h"

namespace vln {

namespace {
constexpr int16_t kShellFileNotFound = 2;
}  // namespace

// The program is the game folder joined with "UExec" (or "UEdExec"), as plain
// text. The parameter text is "UParms", then the configuration after -ini= and
// the profile after -userini=, each in double quotes, one blank, and the
// caller's extra text. The settings are read at every call, so an edit of
// "VLN.cfg" applies to the next start; the paths are passed as they come.
// Without a game folder there is no program to start: the answer is the
// shell's "file not found".
int16_t gameRun(AppContext& ctx, const std::string& sIniPath, const std::string& sUserIniPath, GameProgram eProgram,
                const std::string& sExtra) {
    const std::string sUPath = gameFolderGet(ctx);
    if (sUPath.empty()) return kShellFileNotFound;
    const std::string sExec = ctx.gCfg.valueGet(
        cfgnames::kPaths, eProgram == GameProgram::Editor ? cfgnames::kEditorExec : cfgnames::kGameExec);
    const std::string sParms = ctx.gCfg.valueGet(cfgnames::kPaths, cfgnames::kGameParms) + " -ini=\"" + sIniPath +
                               "\" -userini=\"" + sUserIniPath + "\" " + sExtra;
    return ctx.platform.shellOpen(sUPath + sExec, sParms);
}

}  // namespace vln

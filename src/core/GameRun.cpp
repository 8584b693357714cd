#include "AppContext.h"
#include "MCore.h"

namespace vln {

int16_t gameRun(AppContext& ctx, const std::string& sIniPath, const std::string& sUserIniPath, int16_t iEditor,
                const std::string& sExtra) {
    const std::string sUPath = ctx.gCfg.valueGet("VLN.Paths", "UPath");
    const std::string sExec = ctx.gCfg.valueGet("VLN.Paths", iEditor != 0 ? "UEdExec" : "UExec");
    const std::string sParms = ctx.gCfg.valueGet("VLN.Paths", "UParms") + " -ini=\"" + sIniPath + "\" -userini=\"" +
                               sUserIniPath + "\" " + sExtra;
    return ctx.platform.shellOpen(sUPath + sExec, sParms);
}

}  // namespace vln

#include "ProgramStart.h"

#include "CCfgIO.h"
#include "Platform.h"

namespace vln::window {

int programRun(int argc, char** argv, IProgramFront& front, const ClaimClock& clock) {
    const CommandStyle& style = front.style();
    const CommandOptions opt = parseCommandLine(argc, argv, style);
    if (opt.bHelp) {
        front.print(usageText(style), false);
        return 0;
    }
    if (opt.bVersion) {
        front.print(versionText(), false);
        return 0;
    }
    if (!opt.sError.empty()) {
        front.print(errorText(style, opt.sError), true);
        return kExitUsage;
    }
    // Details of demos on the command line, without a window or a display:
    // the lines go out together, then the messages, so that a program without
    // a console shows at most two boxes.
    if (opt.bDemoInfo) {
        auto platform = makeSystemPlatform(opt.sHome);
        std::string sOut;
        std::string sErr;
        const int iStatus = demoInfoRun(style, *platform, opt.vDemoFiles,
                                        [&](const std::string& s, bool bError) { (bError ? sErr : sOut) += s; });
        if (!sOut.empty()) front.print(sOut, false);
        if (!sErr.empty()) front.print(sErr, true);
        return iStatus;
    }

    if (const std::string sError = front.startToolkit(argc, argv, opt); !sError.empty()) {
        front.print(errorText(style, sError), true);
        return kExitUsage;
    }
    auto platform = makeSystemPlatform(opt.sHome);
    const std::string sFolder = platform->programFolder();

    // One window per program folder: a later start hands the files it was
    // given to install to the running one, which comes to the front and
    // installs them, and ends, so that two windows never save over each
    // other's settings. When it cannot reach that window, nothing is
    // installed.
    const std::vector<std::string>& vHandOver = opt.vInstallFiles;
    std::unique_ptr<FolderLock> pLock;
    const StartClaim eClaim = claimOrWake(
        sFolder, pLock,
        [&front](const std::string& sKey, const std::vector<std::string>& vArgs, int iMs) {
            return front.wake(sKey, vArgs, iMs);
        },
        vHandOver, kClaimTimeoutMs, clock);
    switch (eClaim) {
        case StartClaim::Go:
            break;
        case StartClaim::Woken:
            return 0;
        case StartClaim::NoAnswer:
        case StartClaim::Refused:
            front.dialogs().msgBox(claimFailedText(sFolder, eClaim == StartClaim::Refused), "", MsgButtons::Ok,
                                   MsgIcon::Critical);
            return kExitNoClaim;
    }
    // The window comes to the front for a later start, and installs the files
    // it hands over.
    std::unique_ptr<IInstanceListener> pListener;
    if (pLock->state() == FolderLock::State::Held) {
        pListener = front.listen(pLock->key(), [&front](const std::vector<std::string>& vFiles) {
            front.raise();
            if (!vFiles.empty()) front.install(vFiles);
        });
        if (!pListener || !pListener->isListening())
            front.note(std::string(style.szName) + ": later starts on this program folder cannot reach this one\n");
    }

    CCfgIO gCfg(sFolder);
    AppContext ctx{gCfg, *platform, front.dialogs(), nullptr, nullptr};
    const std::unique_ptr<IMainWindow> pFrm = front.makeWindow(ctx);
    Main(ctx, *pFrm, opt.sGame);
    if (!opt.vInstallFiles.empty()) front.install(opt.vInstallFiles);
    const int iStatus = front.loop();
    // No later start reaches a window on its way out.
    pListener.reset();
    return iStatus;
}

}  // namespace vln::window

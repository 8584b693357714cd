// The program: reads its few options, then starts the window through Main.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "AppContext.h"
#include "CCfgIO.h"
#include "CommandOptions.h"
#include "MainWindowHost.h"
#include "ModuleActions.h"
#include "Platform.h"
#include "QtDialogs.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "vln_version.h"

int main(int argc, char** argv) {
    const auto& style = vln::window::kQtProgram;
    const vln::window::CommandOptions opt = vln::window::parseCommandLine(argc, argv, style);
    if (opt.bHelp) {
        std::fputs(vln::window::usageText(style).c_str(), stdout);
        return 0;
    }
    if (opt.bVersion) {
        std::fputs(vln::window::versionText().c_str(), stdout);
        return 0;
    }
    if (!opt.sError.empty()) {
        std::fputs(vln::window::errorText(style, opt.sError).c_str(), stderr);
        return 2;
    }
    // Details of demos on the command line: no window, no display needed.
    if (opt.bDemoInfo) {
        auto platform = vln::makeSystemPlatform(opt.sHome);
        return vln::window::demoInfoRun(style, *platform, opt.vDemoFiles, [](const std::string& s, bool bError) {
            std::fputs(s.c_str(), bError ? stderr : stdout);
        });
    }

    // What is left is for the toolkit (-platform, -style, ...).
    std::vector<char*> vQtArgs{argv[0]};
    for (int i : opt.vToolkitArgs) vQtArgs.push_back(argv[i]);
    int iQtArgc = static_cast<int>(vQtArgs.size());
    vQtArgs.push_back(nullptr);
    QApplication app(iQtArgc, vQtArgs.data());
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationVersion(QStringLiteral(VLN_VERSION_TEXT));
    // Options the toolkit did not take are ours to refuse.
    const QStringList rest = QApplication::arguments().mid(1);
    if (!rest.isEmpty()) {
        const std::string sError = "unknown option " + std::string(rest.first().toLocal8Bit().constData());
        std::fputs(vln::window::errorText(style, sError).c_str(), stderr);
        return 2;
    }

    auto platform = vln::makeSystemPlatform(opt.sHome);
    vln::ui::QtDialogs dialogs;
    // One window per program folder: a second start brings the running one to
    // the front and ends, so that two windows never save over each other's
    // settings.
    std::unique_ptr<vln::FolderLock> pLock;
    const vln::ui::StartClaim eClaim = vln::ui::claimOrWake(platform->programFolder(), pLock);
    switch (eClaim) {
        case vln::ui::StartClaim::Go:
            break;
        case vln::ui::StartClaim::Woken:
            return 0;
        case vln::ui::StartClaim::NoAnswer:
        case vln::ui::StartClaim::Refused:
            dialogs.msgBox(
                vln::window::claimFailedText(platform->programFolder(), eClaim == vln::ui::StartClaim::Refused), "",
                vln::MsgButtons::Ok, vln::MsgIcon::Critical);
            return vln::window::kExitNoClaim;
    }
    std::unique_ptr<vln::ui::InstanceServer> pServer;
    if (pLock->state() == vln::FolderLock::State::Held) {
        pServer = std::make_unique<vln::ui::InstanceServer>(vln::ui::instanceSocketName(pLock->key()));
        // Later starts cannot reach this one; they say so when they end.
        if (!pServer->isListening())
            std::fputs("vorlane: later starts on this program folder cannot reach this one\n", stderr);
    }

    vln::CCfgIO gCfg(platform->programFolder());
    vln::AppContext ctx{gCfg, *platform, dialogs, nullptr, nullptr};

    vln::ui::MainWindowHost frm(ctx, dialogs, vln::window::moduleActions(ctx),
                                QString::fromLocal8Bit(qgetenv("VLN_STATE_FILE")));
    if (pServer) pServer->onWake = [&frm] { frm.bringToFront(); };
    vln::Main(ctx, frm, opt.sGame);
    return QApplication::exec();
}

// The program: reads its few options, then starts the window through Main.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "AppContext.h"
#include "CCfgIO.h"
#include "MainWindowHost.h"
#include "Platform.h"
#include "QtDialogs.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "WindowWiring.h"
#include "vln_version.h"

namespace {

constexpr const char* kUsage =
    "Usage: vorlane [--home DIR] [--game DIR]\n"
    "A toolbox for players of Unreal Tournament 2003: settings profiles, demos\n"
    "and the download cache.\n"
    "\n"
    "Options:\n"
    "  --home DIR   use DIR as the program folder (it holds VLN.cfg and Data)\n"
    "  --game DIR   use DIR as the game folder, and keep it in VLN.cfg\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Environment:\n"
    "  WINEPREFIX      the Wine prefix whose registry names the game folder and\n"
    "                  in which the game starts (default: the one kept in\n"
    "                  VLN.cfg when the game was found, else ~/.wine)\n"
    "  VLN_STATE_FILE  a file that receives the pressed tab and the focused\n"
    "                  control after startup and after every tab switch\n";

struct Options {
    std::string sHome;
    std::string sGame;
    bool bHelp = false;
    bool bVersion = false;
    std::string sError;
    std::vector<char*> vQtArgs;  // what is left for the toolkit
};

Options parseOptions(int argc, char** argv) {
    Options o;
    o.vQtArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.bHelp = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.bVersion = true;
        } else if (std::strcmp(a, "--home") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                o.sError = "--home needs a folder";
            } else {
                o.sHome = argv[++i];
            }
        } else if (std::strncmp(a, "--home=", 7) == 0) {
            o.sHome = a + 7;
            if (o.sHome.empty()) o.sError = "--home needs a folder";
        } else if (std::strcmp(a, "--game") == 0 || std::strncmp(a, "--game=", 7) == 0) {
            const bool bJoined = a[6] == '=';
            if (!bJoined && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
                o.sError = "--game needs a folder";
            } else {
                o.sGame = bJoined ? a + 7 : argv[++i];
                std::error_code ec;
                if (o.sGame.empty()) {
                    o.sError = "--game needs a folder";
                } else if (!std::filesystem::is_directory(o.sGame, ec)) {
                    o.sError = "--game: there is no folder " + o.sGame;
                } else {
                    o.sGame = std::filesystem::absolute(o.sGame, ec).lexically_normal().string();
                }
            }
        } else if (std::strncmp(a, "--", 2) == 0) {
            o.sError = std::string("unknown option ") + a;
        } else {
            o.vQtArgs.push_back(argv[i]);  // the toolkit's own options (-platform, -style, ...)
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt = parseOptions(argc, argv);
    if (opt.bHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (opt.bVersion) {
        std::printf("Vorlane %s\n", VLN_VERSION_TEXT);
        return 0;
    }
    if (!opt.sError.empty()) {
        std::fprintf(stderr, "vorlane: %s\n%s", opt.sError.c_str(), kUsage);
        return 2;
    }

    int iQtArgc = static_cast<int>(opt.vQtArgs.size());
    opt.vQtArgs.push_back(nullptr);
    QApplication app(iQtArgc, opt.vQtArgs.data());
    QApplication::setApplicationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationVersion(QStringLiteral(VLN_VERSION_TEXT));
    // Options the toolkit did not take are ours to refuse.
    const QStringList rest = QApplication::arguments().mid(1);
    if (!rest.isEmpty()) {
        std::fprintf(stderr, "vorlane: unknown option %s\n%s", rest.first().toLocal8Bit().constData(), kUsage);
        return 2;
    }

    auto platform = vln::makeSystemPlatform(opt.sHome);
    // One window per program folder: a second start brings the running one to
    // the front and ends, so that two windows never save over each other's
    // settings.
    std::unique_ptr<vln::FolderLock> pLock;
    switch (vln::ui::claimOrWake(platform->programFolder(), pLock)) {
        case vln::ui::StartClaim::Go:
            break;
        case vln::ui::StartClaim::Woken:
            return 0;
        case vln::ui::StartClaim::NoAnswer:
            std::fprintf(stderr, "vorlane: Vorlane is already running on the program folder %s but does not answer\n",
                         platform->programFolder().c_str());
            return 0;
    }
    std::unique_ptr<vln::ui::InstanceServer> pServer;
    if (pLock->state() == vln::FolderLock::State::Held)
        pServer = std::make_unique<vln::ui::InstanceServer>(vln::ui::instanceSocketName(pLock->key()));

    vln::CCfgIO gCfg(platform->programFolder());
    vln::ui::QtDialogs dialogs;
    vln::AppContext ctx{gCfg, *platform, dialogs, nullptr, nullptr};

    vln::ui::MainWindowHost frm(ctx, dialogs, vln::window::moduleActions(ctx),
                                QString::fromLocal8Bit(qgetenv("VLN_STATE_FILE")));
    if (pServer) pServer->onWake = [&frm] { frm.bringToFront(); };
    vln::Main(ctx, frm, opt.sGame);
    return QApplication::exec();
}

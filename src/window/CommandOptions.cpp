/*
 * Reads the command line into a CommandOptions, builds the texts that answer it and prints demo
 * details. parseCommandLine walks the arguments with one index, which takeFolder and the file
 * loops also move, so a value that was taken is not read again as a file. A bad argument does not
 * end the walk: the first error is kept in the result for the caller to act on. The CommandStyle
 * decides the program's name, whether "/?" and toolkit options are accepted, and whether the Wine
 * help is shown.
 */
#include "CommandOptions.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "FolderLock.h"
#include "MDemo.h"
#include "NativePath.h"
#include "vln_version.h"

namespace vln::window {

namespace {

// The folder of --home or --game, joined ("--home=DIR") or as the next
// argument; an empty folder is an error.
bool takeFolder(int argc, const char* const* argv, int& i, const char* szOption, std::string& sFolder,
                std::string& sError) {
    const char* a = argv[i];
    // Relies on isOption having matched: in "--home=DIR" the character at index 6 is "=", in a
    // plain "--home" it is the terminating zero.
    const bool bJoined = a[std::strlen(szOption)] == '=';
    // The count is tested first, so nothing past the last argument is read. The next argument is
    // taken as it stands, even one that begins with "-".
    if (!bJoined && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
        sError = std::string(szOption) + " needs a folder";
        return false;
    }
    // Moving i, the caller's own index, keeps the main loop from reading the folder again as a
    // file to install.
    sFolder = bJoined ? a + std::strlen(szOption) + 1 : argv[++i];
    // Reached with an empty folder by the joined form "--home=".
    if (sFolder.empty()) {
        sError = std::string(szOption) + " needs a folder";
        return false;
    }
    return true;
}

bool isOption(const char* a, const char* szOption) {
    const size_t n = std::strlen(szOption);
    // The name must end there or go on with "=", so "--homes" is not taken for "--home".
    return std::strncmp(a, szOption, n) == 0 && (a[n] == '\0' || a[n] == '=');
}

// The toolkit's options that take no value: an argument after one of them is
// a file, after any other toolkit option it is that option's value.
bool toolkitFlag(const char* a) {
    for (const char* szFlag : {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount", "-testability"})
        if (std::strcmp(a, szFlag) == 0) return true;
    return false;
}

// True when argument i is the value of the toolkit option before it.
bool toolkitValue(const CommandOptions& o, const char* const* argv, int i) {
    // In "-style fusion a.uz2", "fusion" follows a kept option and is its value. It is kept too,
    // but does not begin with "-", so "a.uz2" after it is a file. In "-sync a.uz2" the option
    // takes no value and the file is one at once.
    return !o.vToolkitArgs.empty() && o.vToolkitArgs.back() == i - 1 && argv[i - 1][0] == '-' &&
           !toolkitFlag(argv[i - 1]);
}

// A relative name is resolved against the current folder now, since another running Vorlane, which
// may have a different one, can be the one to install the file. If that fails, the name stays as
// typed.
std::string absoluteFile(const char* a) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(fsPathAsIs(a), ec);
    return ec ? std::string(a) : fsString(p.lexically_normal());
}

}  // namespace

CommandOptions parseCommandLine(int argc, const char* const* argv, const CommandStyle& style) {
    CommandOptions o;
    std::string sError;
    // Every argument is read, so that --help or --version anywhere goes
    // before an error; the first error is the one reported.
    auto fail = [&o](std::string s) {
        if (o.sError.empty()) o.sError = std::move(s);
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
            (style.bSlashHelp && std::strcmp(a, "/?") == 0)) {
            o.bHelp = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.bVersion = true;
        } else if (std::strcmp(a, "--demo-info") == 0) {
            // The rest are file names, also those that begin with "-".
            o.bDemoInfo = true;
            // Runs i to the end, which also ends the outer loop; a "--help" after this option is
            // therefore a file name, not a request for help.
            for (++i; i < argc; ++i) o.vDemoFiles.emplace_back(argv[i]);
            if (o.vDemoFiles.empty()) fail("--demo-info needs at least one demo file");
        } else if (std::strcmp(a, "--install") == 0) {
            // The rest are file names, also those that begin with "-".
            const std::size_t nBefore = o.vInstallFiles.size();
            for (++i; i < argc; ++i) o.vInstallFiles.push_back(absoluteFile(argv[i]));
            // Files named before the option are already in the list, so its size is compared
            // rather than tested for empty: "a.uz2 --install" is still an error.
            if (o.vInstallFiles.size() == nBefore) fail("--install needs at least one file");
        } else if (isOption(a, "--home")) {
            if (!takeFolder(argc, argv, i, "--home", o.sHome, sError)) fail(sError);
        } else if (isOption(a, "--game")) {
            std::error_code ec;
            if (!takeFolder(argc, argv, i, "--game", o.sGame, sError)) {
                fail(sError);
            } else if (!std::filesystem::is_directory(o.sGame, ec)) {
                // The game folder must exist already; --home is not checked here.
                fail("--game: there is no folder " + o.sGame);
            } else {
                o.sGame = std::filesystem::absolute(o.sGame, ec).lexically_normal().string();
            }
        } else if (a[0] != '-' && a[0] != '\0' && !(style.bToolkitArgs && toolkitValue(o, argv, i))) {
            // A file to install: "Open with" and a drop on the program's icon
            // name files alone.
            o.vInstallFiles.push_back(absoluteFile(a));
        } else if (std::strncmp(a, "--", 2) == 0 || !style.bToolkitArgs) {
            fail(std::string("unknown option ") + a);
        } else {
            // The index is kept, not the text: toolkitValue compares it with i - 1 to see whether
            // the argument just before was the toolkit's.
            o.vToolkitArgs.push_back(i);
        }
    }
    return o;
}

std::string usageText(const CommandStyle& style) {
    std::string s = std::string("Usage: ") + style.szName + " [--home DIR] [--game DIR] [FILE...]\n";
    s += std::string("       ") + style.szName + " [--home DIR] --install FILE...\n";
    s += std::string("       ") + style.szName + " --demo-info FILE...\n";
    s += "A toolbox for players of Unreal Tournament 2003: settings profiles, demos\n"
         "and the download cache.\n"
         "\n"
         "Options:\n"
         "  --home DIR   use DIR as the program folder (it holds VLN.cfg and Data)\n"
         "  --game DIR   use DIR as the game folder, and keep it in VLN.cfg\n"
         "  FILE..., --install FILE...\n"
         "               install each downloaded FILE (.uz2 or package file) into\n"
         "               the game folder that the conversion table names; with\n"
         "               Vorlane running on the program folder, that window\n"
         "               installs them\n"
         "  --demo-info FILE...\n"
         "               print the details of each demo FILE (map, kind of\n"
         "               recording, length, frames, packages, tick rate), one\n"
         "               line each, and exit\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Environment:\n";
    // Shown only for a style that works with a Wine prefix.
    if (style.bWinePrefix) {
        s += "  WINEPREFIX      the Wine prefix whose registry names the game folder and\n"
             "                  in which the game starts (default: the one kept in\n"
             "                  VLN.cfg when the game was found, else ~/.wine)\n";
    }
    s += "  VLN_STATE_FILE  a file that receives the pressed tab and the focused\n"
         "                  control after startup and after every tab switch\n";
    return s;
}

std::string versionText() { return std::string("Vorlane ") + VLN_VERSION_TEXT + "\n"; }

std::string errorText(const CommandStyle& style, const std::string& sError) {
    return std::string(style.szName) + ": " + sError + "\n" + usageText(style);
}

// Tells apart a claim file that was refused, which the user has to remove, from a running program
// that does not answer. The lines end in "\r\n", unlike the "\n" of the usage text.
std::string claimFailedText(const std::string& sFolder, bool bRefused) {
    if (bRefused) {
        return "Vorlane cannot start on the program folder\r\n" + sFolder + "\r\nbecause \"" + kClaimFileName +
               "\" in it is not a file of yours.\r\nRemove that file, then start Vorlane again.";
    }
    return "Vorlane is already running on the program folder\r\n" + sFolder +
           "\r\nbut does not answer.\r\nClose or end that Vorlane, then start it again.";
}

// A file that fails does not stop the others. With the second of three unreadable, two lines go to
// the output, the reason that demoInfoLine left in sLine goes to the error output, and the status
// is 1.
int demoInfoRun(const CommandStyle& style, IPlatform& platform, const std::vector<std::string>& vFiles,
                const std::function<void(const std::string& sText, bool bError)>& fnPrint) {
    int iStatus = 0;
    for (const std::string& sFile : vFiles) {
        std::string sLine;
        if (demoInfoLine(platform, sFile, sLine)) {
            fnPrint(sLine + "\n", false);
        } else {
            fnPrint(std::string(style.szName) + ": " + sLine + "\n", true);
            iStatus = 1;
        }
    }
    return iStatus;
}

}  // namespace vln::window

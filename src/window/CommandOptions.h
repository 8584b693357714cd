// The program's command line: its options, their errors and the help text.
// Both programs read it here; what sets them apart is their CommandStyle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform.h"

namespace vln::window {

// What one program does differently with its command line.
struct CommandStyle {
    const char* szName;  // the name in the usage line and before an error
    bool bToolkitArgs;   // arguments that do not start with "--" are left to the
                         // toolkit (-platform, -style, ...) instead of refused
    bool bSlashHelp;     // "/?" asks for the help, as on Windows
    bool bWinePrefix;    // the help describes WINEPREFIX (the game runs under Wine)
};

inline constexpr CommandStyle kQtProgram{"vorlane", true, false, true};
inline constexpr CommandStyle kWin32Program{"Vorlane", false, true, false};

struct CommandOptions {
    std::string sHome;
    std::string sGame;  // an existing folder, absolute and normalised
    bool bHelp = false;
    bool bVersion = false;
    // --demo-info: the demo files named after it (every argument that
    // follows is one), whose details are printed instead of opening a window.
    bool bDemoInfo = false;
    std::vector<std::string> vDemoFiles;
    // Downloaded files to install (.uz2 and package files): those named after
    // --install (every argument that follows is one) and every argument that
    // is no option, each made absolute, so that a running window that
    // receives them finds the same files.
    std::vector<std::string> vInstallFiles;
    // The first error met; the help and the version go before it.
    std::string sError;
    // The positions in argv of the arguments left to the toolkit.
    std::vector<int> vToolkitArgs;
};

CommandOptions parseCommandLine(int argc, const char* const* argv, const CommandStyle& style);

// The help text, shown by --help and after an error.
std::string usageText(const CommandStyle& style);
// "Vorlane <version>\n".
std::string versionText();
// An error as the program reports it: its name, the error, then the help.
std::string errorText(const CommandStyle& style, const std::string& sError);

// The exit status of a start that can neither claim its program folder nor
// wake the program that holds it.
inline constexpr int kExitNoClaim = 1;

// What such a start shows before it ends. bRefused: something that is not
// the user's own stands in the claim's place; otherwise the program holding
// the folder does not answer.
std::string claimFailedText(const std::string& sFolder, bool bRefused);
// --demo-info: for each file a line "<file>: <details>" through fnPrint (bError
// false), or "<program>: cannot read the demo <file>: <reason>" (bError true)
// for a file that cannot be read. Needs no window. 0 when every file was
// read, 1 otherwise.
int demoInfoRun(const CommandStyle& style, IPlatform& platform, const std::vector<std::string>& vFiles,
                const std::function<void(const std::string& sText, bool bError)>& fnPrint);

}  // namespace vln::window

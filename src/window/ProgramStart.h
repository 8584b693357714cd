// The program's start, the same for both programs: read the command line,
// claim the program folder or hand the arguments to the running window,
// build the settings store and the window, show it through Main and run the
// message loop. A front end supplies only its native pieces (IProgramFront).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"
#include "CommandOptions.h"
#include "IDialogs.h"
#include "InstanceClaim.h"
#include "Startup.h"

namespace vln::window {

// Hears later starts on the program folder; made by the holder of its claim.
class IInstanceListener {
public:
    virtual ~IInstanceListener() = default;
    // False when later starts cannot reach this one.
    virtual bool isListening() const = 0;
};

// Called with the arguments that a later start handed over.
using WakeHandler = std::function<void(const std::vector<std::string>& vArgs)>;

// The native pieces of one program.
class IProgramFront {
public:
    virtual ~IProgramFront() = default;

    virtual const CommandStyle& style() const = 0;
    // Text for the user (the help, the version, errors, demo details): to
    // standard output (bError false) or standard error, or where the program
    // has no console, in a box.
    virtual void print(const std::string& sText, bool bError) = 0;
    // A note for whoever started the program from a terminal; never a box.
    virtual void note(const std::string& sText) = 0;
    // Starts the toolkit with the arguments the command line left to it
    // (opt.vToolkitArgs); an option the toolkit did not take either comes
    // back as the error ("unknown option ..."), else "".
    virtual std::string startToolkit(int argc, char** argv, const CommandOptions& opt) = 0;
    // The boxes and input boxes, once the toolkit has started.
    virtual IDialogs& dialogs() = 0;
    // The channel to a running program: see WakeFn.
    virtual bool wake(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs) = 0;
    // Listens for later starts on the claim named sKey; each one calls onWake.
    virtual std::unique_ptr<IInstanceListener> listen(const std::string& sKey, WakeHandler onWake) = 0;
    // Builds the main window over ctx, not shown yet (Main shows it).
    virtual std::unique_ptr<IMainWindow> makeWindow(AppContext& ctx) = 0;
    // Brings the window built by makeWindow to the front; nothing before.
    virtual void raise() = 0;
    // Has the window built by makeWindow install the files (its wiring's
    // filesInstall) once the message being handled now is done: a later
    // start that handed them over is never kept waiting for the install's
    // questions. Nothing before the window is built.
    virtual void install(const std::vector<std::string>& vFiles) = 0;
    // Runs the message loop until the window is gone: the exit status.
    virtual int loop() = 0;
};

// The exit status of a start with a command-line error.
inline constexpr int kExitUsage = 2;

// Runs the program: returns its exit status.
int programRun(int argc, char** argv, IProgramFront& front, const ClaimClock& clock = steadyClaimClock());

}  // namespace vln::window

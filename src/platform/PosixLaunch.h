// Starting programs, documents and addresses on POSIX systems: how a target
// and its parameter text become a program and its arguments, and the detached
// start itself. No shell ever parses any of the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vln {

// Answers in the manner of the Windows shell: greater than 32 is success.
inline constexpr int16_t kLaunchStarted = 42;
inline constexpr int16_t kLaunchOutOfResources = 0;  // fork failed, or another failure of exec
inline constexpr int16_t kLaunchFileNotFound = 2;    // SE_ERR_FNF: the target or program is missing
inline constexpr int16_t kLaunchAccessDenied = 5;    // SE_ERR_ACCESSDENIED: no right to run it
inline constexpr int16_t kLaunchOutOfMemory = 8;     // SE_ERR_OOM
inline constexpr int16_t kLaunchBadFormat = 11;      // ERROR_BAD_FORMAT: not a program the system can run
inline constexpr int16_t kLaunchNoAssociation = 31;  // SE_ERR_NOASSOC: "wine" or "xdg-open" is not installed

// What to start: the program (argv[0], a bare name is looked up on PATH), its
// arguments, and settings added to the inherited environment ("NAME=value").
// When iError is not 0 nothing is to be started and iError is the answer.
struct LaunchPlan {
    std::vector<std::string> argv;
    std::vector<std::string> env;
    int16_t iError = 0;
};

// Decides how to open sTarget with sParams (split by the Windows rules):
// - a target ending in ".exe" (any case) runs under "wine" with WINEPREFIX set
//   to sWinePrefix; each argument that is an absolute Linux path, or has the
//   form <name>=<absolute Linux path>, gets that path in its Windows form;
// - "notepad" (any case) opens its parameter file with "xdg-open", the
//   desktop's choice of editor for it;
// - "mailto:", "http:" and "https:" addresses open with "xdg-open";
// - an existing regular file with execute permission runs directly;
// - anything else that exists (a document, a folder) opens with "xdg-open";
// - a missing target (or notepad's missing file) gives kLaunchFileNotFound.
// Nothing is started and PATH is not searched.
LaunchPlan launchPlan(const std::string& sTarget, const std::string& sParams, const std::string& sWinePrefix);

// The full path of an executable program of that name in the folders of PATH
// (a name with a "/" is taken as it is); "" when there is none.
std::string findOnPath(const std::string& sName);

// Starts the plan's program detached from this process (its own session, the
// standard streams on /dev/null, not waited for, no zombie left) and returns
// kLaunchStarted, or at once the answer for a failure: a missing program
// gives kLaunchNoAssociation for "wine" and "xdg-open", else the mapped error
// of the failed exec (ENOENT 2, EACCES 5, ENOMEM 8, ENOEXEC 11, others 0).
int16_t launchStart(const LaunchPlan& plan);

}  // namespace vln

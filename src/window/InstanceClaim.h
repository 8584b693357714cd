// One window per program folder. The first start claims the folder (a
// FolderLock) and listens on a channel named after it; a later start on the
// same folder hands its arguments over that channel to the running program,
// which comes to the front, and ends. This is the rule both programs follow;
// each front end supplies only its channel (a local socket, a message window).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FolderLock.h"

namespace vln::window {

enum class StartClaim {
    Go,        // this start goes on (it holds the claim, or no claim can be had)
    Woken,     // the running program took the arguments; this start ends
    NoAnswer,  // the folder stays claimed by a program that does not answer
    Refused,   // something not the user's own stands in the claim's place
};

// How long a later start waits for a holder that is just starting or just
// ending, and the pause between two tries.
inline constexpr int kClaimTimeoutMs = 5000;
inline constexpr int kClaimPauseMs = 100;

// Asks the program that holds the claim named sKey to take vArgs; true once
// it has answered, false when nobody answers within iTimeoutMs.
using WakeFn = std::function<bool(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs)>;

// Time as claimOrWake sees it: a monotonic clock in milliseconds and a pause.
struct ClaimClock {
    std::function<int64_t()> nowMs;
    std::function<void(int iMs)> sleepMs;
};
const ClaimClock& steadyClaimClock();

// What claimOrWake needs from the system.
struct ClaimSeams {
    // One try at the claim, never waiting: its state, and the folder's key in
    // sKey. A try that ends HeldElsewhere or Refused holds nothing afterwards.
    std::function<FolderLock::State(std::string& sKey)> tryClaim;
    // Asks the holder named sKey to come to the front (with the start's
    // arguments); true once it answered within iTimeoutMs.
    std::function<bool(const std::string& sKey, int iTimeoutMs)> wake;
    ClaimClock clock;
};

// Claims the folder, or wakes the program that holds it. A holder that is
// just starting (not listening yet) or just ending (the claim is on its way
// out) is tried again after a pause, each ask waiting no longer than the
// time left of iTimeoutMs; a claim given up meanwhile is taken. At least one
// ask is made, however short the time.
StartClaim claimOrWake(const ClaimSeams& seams, int iTimeoutMs);

// The same over the folder's FolderLock, which ends up in pLock while this
// start goes on (null otherwise); wake hands vArgs to the holder.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, const WakeFn& wake,
                       const std::vector<std::string>& vArgs = {}, int iTimeoutMs = kClaimTimeoutMs,
                       const ClaimClock& clock = steadyClaimClock());

// The channel's message: "front <n>\n", then n bytes that hold each argument
// followed by a NUL. Arguments cannot hold a NUL themselves, as on any
// command line. A receiver takes at most kMaxWakeArgs arguments of at most
// kMaxWakeArgBytes bytes each, kMaxWakeBytes in all, and refuses anything
// else whole; the holder answers kWakeAnswer once it has taken the list.
inline constexpr size_t kMaxWakeArgs = 1024;
inline constexpr size_t kMaxWakeArgBytes = 4096;
inline constexpr size_t kMaxWakeBytes = 256 * 1024;
inline constexpr std::string_view kWakeAnswer = "ok\n";

// True when a receiver takes vArgs: within the limits, and no NUL inside.
bool wakeArgsFit(const std::vector<std::string>& vArgs);
// The message for vArgs; vArgs must fit (wakeArgsFit).
std::string wakeMessage(const std::vector<std::string>& vArgs);

// Reads one message as its bytes arrive, in pieces of any size. Nothing in
// it is trusted beyond "a list of strings within the limits".
class WakeReader {
public:
    enum class Result {
        More,  // the message is not whole yet
        Done,  // the message is whole: args() holds its list
        Bad,   // not such a message, beyond the limits, or bytes after its end
    };

    Result add(std::string_view sBytes);
    // Everything must have arrived: a message still short is Bad.
    Result finish();
    const std::vector<std::string>& args() const { return m_vArgs; }

private:
    Result fail();

    Result m_eResult = Result::More;
    std::string m_sBuffer;
    size_t m_nBody = 0;  // the body's length once the first line is read
    bool m_bHeader = false;
    std::vector<std::string> m_vArgs;
};

// The list in a message that arrived whole in sBytes; false when it is not a
// good message (WakeReader's Bad, or short).
bool wakeMessageRead(std::string_view sBytes, std::vector<std::string>& vArgs);

}  // namespace vln::window

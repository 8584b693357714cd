// One running program per program folder. A FolderLock claims a folder for
// the process that holds it; the system gives the claim up by itself when the
// process ends, however it ends, so a crash or a kill never leaves anything
// behind that could block the next start. Windows: a named mutex named after
// the folder's identity (its volume and file index); POSIX: an flock on the
// claim file, a file of the user's own (mode 0600) in the folder, named
// kClaimFileName.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

// The claim file in a claimed folder (POSIX).
inline constexpr const char* kClaimFileName = "Vorlane.lock";

class FolderLock {
public:
    enum class State {
        Held,           // this object holds the claim
        HeldElsewhere,  // another holder has it (another process, or another object)
        Unavailable,    // no claim can be made here (a missing folder, a folder this user may not
                        // write, a file system without locks)
        Refused,        // something not this user's own stands in the claim's place (POSIX: the
                        // claim file is a link, not a regular file, or another user's)
    };

    // Tries once to claim the folder; never waits.
    explicit FolderLock(const std::string& sFolder);
    // Gives the claim up.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_eState; }

    // A name for the folder made of letters, digits and '-', the same for
    // every spelling of the folder and for all the user's processes; fit to
    // name a local socket or a named object. "" when Unavailable.
    const std::string& key() const { return m_sKey; }

private:
    State m_eState = State::Unavailable;
    std::string m_sKey;
    intptr_t m_hLock = -1;  // the open claim file (POSIX) or the mutex (Windows)
};

// POSIX: a folder of this user's alone (its owner, mode 0700 or stricter) for
// local sockets: $XDG_RUNTIME_DIR when it is such a folder, else "vorlane-"
// and the user id in the system's folder for temporary files ($TMPDIR or
// /tmp), made so when missing. "" when neither is private: another user may
// have taken the name.
std::string privateRuntimeFolder();

// POSIX: true when the process at the other end of the connected local
// socket runs as this user.
bool socketPeerIsThisUser(intptr_t hSocket);

}  // namespace vln

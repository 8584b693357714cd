// One running program per program folder. A FolderLock claims a folder for
// the process that holds it; the system gives the claim up by itself when the
// process ends, however it ends, so a crash or a kill never leaves anything
// behind that could block the next start. Windows: a named mutex; POSIX: an
// flock on the folder itself.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

class FolderLock {
public:
    enum class State {
        Held,           // this object holds the claim
        HeldElsewhere,  // another holder has it (another process, or another object)
        Unavailable,    // no claim can be made here (a missing folder, a file system without locks)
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
    intptr_t m_hLock = -1;  // the open folder (POSIX) or the mutex (Windows)
};

}  // namespace vln

// One window per program folder. The first start claims the folder (a
// FolderLock) and keeps a hidden message window named after it; a later
// start on the same folder asks that one to come to the front and ends.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "FolderLock.h"

namespace vln::win32 {

// Waits for later starts on a folder; each one raises onWake.
class InstanceListener {
public:
    explicit InstanceListener(const std::string& sKey);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    bool isListening() const { return m_hWnd != nullptr; }

    std::function<void()> onWake;

private:
    static LRESULT CALLBACK wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};

// Asks the program listening for sKey to come to the front; true once it
// has answered, false when nobody answers within uTimeoutMs.
bool wakeRunningInstance(const std::string& sKey, DWORD uTimeoutMs);

enum class StartClaim {
    Go,        // this start goes on (it holds the claim, or no claim can be had)
    Woken,     // the running program came to the front; this start ends
    NoAnswer,  // the folder stays claimed by a program that does not answer
    Refused,   // something not the user's own stands in the claim's place
};

// Claims sFolder into pLock, or wakes the program that holds it. A holder
// that is just starting or just ending is given up to uTimeoutMs: a claim
// given up meanwhile is taken.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, DWORD uTimeoutMs = 5000);

}  // namespace vln::win32

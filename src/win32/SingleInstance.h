// The channel between two starts of the Windows program on one program
// folder: a hidden message window named after the folder's claim, which takes
// the later start's arguments as WM_COPYDATA. The rule that uses it
// (InstanceClaim.h) is the same for both programs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "InstanceClaim.h"
#include "ProgramStart.h"

namespace vln::win32 {

using window::StartClaim;

// Marks a WM_COPYDATA block as a wake message ("VLNW").
inline constexpr ULONG_PTR kWakeData = 0x564C4E57;

// Waits for later starts on a folder; each one raises onWake with the
// arguments it handed over. Data that is not a wake message within the
// limits is refused unread.
class InstanceListener : public window::IInstanceListener {
public:
    explicit InstanceListener(const std::string& sKey);
    ~InstanceListener() override;
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    bool isListening() const override { return m_hWnd != nullptr; }

    window::WakeHandler onWake;

private:
    static LRESULT CALLBACK wndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};

// Hands vArgs to the program listening for sKey; true once it has answered,
// false when nobody answers within uTimeoutMs (or vArgs do not fit a
// message). Also the program's channel for window::claimOrWake (wakeHolder).
bool wakeRunningInstance(const std::string& sKey, DWORD uTimeoutMs, const std::vector<std::string>& vArgs = {});
bool wakeHolder(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs);

// window::claimOrWake over this program's channel.
StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock,
                       DWORD uTimeoutMs = window::kClaimTimeoutMs, const std::vector<std::string>& vArgs = {});

}  // namespace vln::win32

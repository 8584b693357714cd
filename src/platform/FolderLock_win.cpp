// The folder claim on Windows: a named mutex per folder, in the session's
// namespace, named after the folder's identity (its volume's serial number
// and its file index), which every spelling of the folder shares: a link, a
// junction, a short name, another drive letter or share for the same folder.
// The system destroys the mutex when its last handle closes, which it does
// for a process that ends in any way; the handle is not inherited by the
// programs started from here.
#include <windows.h>

#include <cstdio>

#include "FolderLock.h"
#include "NativePath.h"

namespace vln {
namespace {

// The identity of the folder sFolder as a key; "" when it is no folder or
// cannot be opened.
std::string folderKey(const std::string& sFolder) {
    const std::filesystem::path p = fsPath(sFolder);
    if (p.empty()) return {};
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder; a link or junction on the
    // way is followed to the folder it names.
    HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool bInfo = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!bInfo || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    char szKey[48];
    std::snprintf(szKey, sizeof szKey, "v%08lx-i%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    return szKey;
}

}  // namespace

FolderLock::FolderLock(const std::string& sFolder) {
    const std::string sKey = folderKey(sFolder);
    if (sKey.empty()) return;

    const std::string sName = "Local\\Vorlane-" + sKey;
    HANDLE h = CreateMutexA(nullptr, FALSE, sName.c_str());
    if (!h) {
        // A name taken by an object of another kind, or no right to it: no
        // claim to be had, and the start goes on.
        return;
    }
    m_sKey = sKey;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        m_eState = State::HeldElsewhere;
        return;
    }
    m_eState = State::Held;
    m_hLock = reinterpret_cast<intptr_t>(h);
}

FolderLock::~FolderLock() {
    if (m_hLock != -1) CloseHandle(reinterpret_cast<HANDLE>(m_hLock));
}

}  // namespace vln

// The folder claim on Windows: a named mutex per folder, in the session's
// namespace. The system destroys it when its last handle closes, which it
// does for a process that ends in any way; the handle is not inherited by the
// programs started from here.
#include <windows.h>

#include <cstdio>

#include "FolderLock.h"

namespace vln {
namespace {

// The folder's full path in upper case without a final separator: one text
// for every spelling of a folder on a file system that ignores case.
std::string folderIdentity(const std::string& sFolder) {
    char szFull[32768];
    const DWORD n = GetFullPathNameA(sFolder.c_str(), sizeof szFull, szFull, nullptr);
    std::string s = (n > 0 && n < sizeof szFull) ? std::string(szFull, n) : sFolder;
    for (char& c : s)
        if (c == '/') c = '\\';
    while (s.size() > 3 && s.back() == '\\') s.pop_back();
    if (!s.empty()) CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// FNV-1a, 64 bits.
unsigned long long textHash(const std::string& s) {
    unsigned long long h = 1469598103934665603ULL;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace

FolderLock::FolderLock(const std::string& sFolder) {
    const std::string sId = folderIdentity(sFolder);
    if (sId.empty()) return;
    const DWORD dwAttr = GetFileAttributesA(sId.c_str());
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY)) return;
    char szKey[40];
    std::snprintf(szKey, sizeof szKey, "f%016llx", textHash(sId));

    const std::string sName = std::string("Local\\Vorlane-") + szKey;
    HANDLE h = CreateMutexA(nullptr, FALSE, sName.c_str());
    if (!h) {
        // A name taken by an object of another kind, or no right to it: no
        // claim to be had, and the start goes on.
        return;
    }
    m_sKey = szKey;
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

#include "DynLib.h"

#include "AsciiText.h"
#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace vln {

DynLib::~DynLib() { close(); }

void DynLib::close() {
    if (!m_pHandle) return;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(m_pHandle));
#else
    dlclose(m_pHandle);
#endif
    m_pHandle = nullptr;
}

bool DynLib::open(const std::string& sPath) {
    close();
    m_sError.clear();
#ifdef _WIN32
    m_pHandle = reinterpret_cast<void*>(LoadLibraryA(sPath.c_str()));
    if (!m_pHandle) m_sError = "error " + std::to_string(GetLastError());
#else
    // A bare name is looked for beside the program, and where an installed
    // program keeps its libraries (../lib/vorlane), before the system's
    // search. The run path alone is not enough: under a sanitizer the system
    // sees the sanitizer's library, not the program, as the caller.
    if (sPath.find('/') == std::string::npos) {
        const std::string sExe = executableFolder();
        for (const std::string& sTry : {sExe + "/" + sPath, sExe + "/../lib/vorlane/" + sPath}) {
            if (sExe.empty() || access(sTry.c_str(), F_OK) != 0) continue;
            m_pHandle = dlopen(sTry.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (m_pHandle) break;
        }
    }
    if (!m_pHandle) m_pHandle = dlopen(sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        const char* szErr = dlerror();
        m_sError = szErr ? szErr : "unknown error";
    }
#endif
    return m_pHandle != nullptr;
}

void* DynLib::symbol(const char* szName) const {
    if (!m_pHandle) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_pHandle), szName));
#else
    return dlsym(m_pHandle, szName);
#endif
}

std::string DynLib::fileName(const std::string& sBase) {
#ifdef _WIN32
    return sBase + ".dll";
#else
    return "lib" + asciiLowered(sBase) + ".so";
#endif
}

}  // namespace vln

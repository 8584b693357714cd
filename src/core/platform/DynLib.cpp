#include "DynLib.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cctype>

namespace vln {

DynLib::~DynLib() {
#ifdef _WIN32
    if (m_pHandle) FreeLibrary(static_cast<HMODULE>(m_pHandle));
#else
    if (m_pHandle) dlclose(m_pHandle);
#endif
}

bool DynLib::open(const std::string& sPath) {
#ifdef _WIN32
    m_pHandle = reinterpret_cast<void*>(LoadLibraryA(sPath.c_str()));
    if (!m_pHandle) m_sError = "error " + std::to_string(GetLastError());
#else
    m_pHandle = dlopen(sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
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
    std::string s;
    for (char c : sBase) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "lib" + s + ".so";
#endif
}

}  // namespace vln

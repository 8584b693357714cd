/*
 * Wraps one shared library handle of the operating system, which the object owns from a successful
 * open until close, the next open or destruction. Symbol addresses are valid only while that
 * handle stays loaded.
 */
#include "DynLib.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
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
    // Cleared so that a second close, such as the destructor's, does not release the handle twice.
    m_pHandle = nullptr;
}

bool DynLib::open(const std::string& sPath) {
    close();
    m_sError.clear();
#ifdef _WIN32
    m_pHandle = reinterpret_cast<void*>(LoadLibraryA(sPath.c_str()));
    if (!m_pHandle) m_sError = "error " + std::to_string(GetLastError());
#else
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    m_pHandle = dlopen(sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle) {
        // Read once into a variable, because dlerror clears its message when called.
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
    // "Core" becomes "libcore.so".
    for (char c : sBase) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return "lib" + s + ".so";
#endif
}

}  // namespace vln

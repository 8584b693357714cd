// A shared library loaded at run time by file name, and its functions bound by
// name.
#pragma once

#include <cstring>
#include <string>

namespace vln {

class DynLib {
public:
    DynLib() = default;
    ~DynLib();
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // Loads the library at sPath (a full path, or a bare name for the system's
    // search), after unloading one loaded before. False, with error() set,
    // when it cannot be loaded.
    bool open(const std::string& sPath);
    void close();
    void* symbol(const char* szName) const;
    // The function of that name as a pointer of type Fn; nullptr when the
    // library is not loaded or has no such function.
    template <typename Fn>
    Fn symbolAs(const char* szName) const {
        void* pSym = symbol(szName);
        Fn fn = nullptr;
        static_assert(sizeof(fn) == sizeof(pSym));
        std::memcpy(&fn, &pSym, sizeof(fn));  // a function pointer of another type, without a cast warning
        return fn;
    }
    bool isOpen() const { return m_pHandle != nullptr; }
    const std::string& error() const { return m_sError; }

    // The library's file name on this platform: "Zerlind.dll" / "libzerlind.so".
    static std::string fileName(const std::string& sBase);

private:
    void* m_pHandle = nullptr;
    std::string m_sError;
};

}  // namespace vln

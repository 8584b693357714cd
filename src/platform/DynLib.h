// A shared library loaded at run time by file name, and its functions bound by
// name.
#pragma once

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
    bool isOpen() const { return m_pHandle != nullptr; }
    const std::string& error() const { return m_sError; }

    // The library's file name on this platform: "Zerlind.dll" / "libzerlind.so".
    static std::string fileName(const std::string& sBase);

private:
    void* m_pHandle = nullptr;
    std::string m_sError;
};

}  // namespace vln

// Sets (or, with nullptr, removes) an environment variable for the life of
// the object and restores the old value afterwards: the one way a test
// changes the environment. Programs the test starts inherit the change.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vln::test {

class EnvSet {
public:
    EnvSet(const char* szName, const char* szValue) : m_sName(szName) {
        if (const char* sz = std::getenv(szName)) m_old = sz;
        put(szName, szValue);
    }
    EnvSet(const char* szName, const std::string& sValue) : EnvSet(szName, sValue.c_str()) {}
    ~EnvSet() { put(m_sName.c_str(), m_old ? m_old->c_str() : nullptr); }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    // Sets the variable, or removes it for nullptr (EnvSet_posix.cpp,
    // EnvSet_win.cpp).
    static void put(const char* szName, const char* szValue);

    std::string m_sName;
    std::optional<std::string> m_old;
};

}  // namespace vln::test

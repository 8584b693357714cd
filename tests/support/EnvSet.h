// Sets (or, with nullptr, removes) an environment variable for the life of
// the object and restores the old value afterwards. POSIX tests only.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vln::test {

class EnvSet {
public:
    EnvSet(const char* szName, const char* szValue) : m_sName(szName) {
        if (const char* sz = std::getenv(szName)) m_old = sz;
        if (szValue) setenv(szName, szValue, 1);
        else unsetenv(szName);
    }
    EnvSet(const char* szName, const std::string& sValue) : EnvSet(szName, sValue.c_str()) {}
    ~EnvSet() {
        if (m_old) setenv(m_sName.c_str(), m_old->c_str(), 1);
        else unsetenv(m_sName.c_str());
    }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    std::string m_sName;
    std::optional<std::string> m_old;
};

}  // namespace vln::test

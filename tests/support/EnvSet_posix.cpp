/*
 * On POSIX systems nullptr unsets the variable, while an empty text stays set.
 */
#include "EnvSet.h"

#include <stdlib.h>

namespace vln::test {

void EnvSet::put(const char* szName, const char* szValue) {
    if (szValue) {
        setenv(szName, szValue, 1);
    } else {
        unsetenv(szName);
    }
}

}  // namespace vln::test

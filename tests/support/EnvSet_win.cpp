#include "EnvSet.h"

#include <stdlib.h>

namespace vln::test {

// The C runtime's copy and the process environment that started programs
// inherit both take the change; an empty value removes the variable.
void EnvSet::put(const char* szName, const char* szValue) { _putenv_s(szName, szValue ? szValue : ""); }

}  // namespace vln::test

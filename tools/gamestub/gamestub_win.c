/*
 * Returns the process's ANSI command line, and cuts the module path after its last backslash.
 */
#include <windows.h>

#include <string.h>

#include "gamestub_os.h"

const char* stubRawCommandLine(void) { return GetCommandLineA(); }

int stubOwnFolder(char* buf, size_t size) {
    DWORD n = GetModuleFileNameA(NULL, buf, (DWORD)size);
    char* slash;
    /* A result equal to size means the path was cut short. */
    if (n == 0 || n >= size) return 0;
    slash = strrchr(buf, '\\');
    if (!slash) return 0;
    slash[1] = '\0';
    return 1;
}

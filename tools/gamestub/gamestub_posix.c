/*
 * Cuts the running program's path, read from the /proc/self/exe link, after its last slash.
 */
#include <string.h>
#include <unistd.h>

#include "gamestub_os.h"

const char* stubRawCommandLine(void) { return NULL; }

int stubOwnFolder(char* buf, size_t size) {
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    char* slash;
    if (n <= 0) return 0;
    /* readlink writes no terminator; the size - 1 above keeps room for it. */
    buf[n] = '\0';
    slash = strrchr(buf, '/');
    if (!slash) return 0;
    slash[1] = '\0';
    return 1;
}

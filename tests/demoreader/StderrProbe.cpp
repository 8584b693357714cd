// Calls the library in a program that offers no message-box hook: the
// library's message must then reach standard error.
#include "Zerlind.h"

int main() {
    // A folder that does not exist: the open fails and the library says so.
    const int r = kv_GetFileInfo("none.dem", "/nonexistent-zerlind-folder/");
    return r == ZERLIND_FILE_ERROR ? 0 : 1;
}

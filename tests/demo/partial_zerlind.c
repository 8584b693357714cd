/* A library with the demo reader's file name that exports only one of its
 * functions: the program must refuse it instead of calling through a null
 * pointer. */
#include <stdint.h>

/* Built with the default visibility: the one function is exported as it
 * stands (a DLL without export marks exports all of its functions). */
int32_t FindFirstPack(const char* szFileName, const char* szFolder, void* pEntry) {
    (void)szFileName;
    (void)szFolder;
    (void)pEntry;
    return 0;
}

/* A library with the demo reader's file name that exports only one of its
 * functions: the program must refuse it instead of calling through a null
 * pointer. */
#include <stdint.h>

#if defined(_WIN32)
#define PARTIAL_EXPORT __declspec(dllexport)
#else
#define PARTIAL_EXPORT __attribute__((visibility("default")))
#endif

PARTIAL_EXPORT int32_t FindFirstPack(const char* szFileName, const char* szFolder, void* pEntry) {
    (void)szFileName;
    (void)szFolder;
    (void)pEntry;
    return 0;
}

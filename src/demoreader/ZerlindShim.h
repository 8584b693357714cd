/* The library's own thin layer over the operating system: open, read, create,
 * write and close a file, and show a message box. Windows and POSIX versions
 * live in ZerlindShim.c; nothing else in the library knows the platform. */
#ifndef ZERLIND_SHIM_H
#define ZERLIND_SHIM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Windows' MessageBox flags, used on every platform. */
#define ZL_MB_OK 0x00000000u
#define ZL_MB_ICONWARNING 0x00000030u
#define ZL_MB_ICONINFORMATION 0x00000040u

/* An open file; ZL_NO_FILE when none. */
typedef void* ZlFile;
#define ZL_NO_FILE ((ZlFile)0)

/* Opens an existing file for reading, shared with other readers. */
ZlFile zlOpenRead(const char* szPath);
/* Creates or replaces a file for writing, shared with nobody. */
ZlFile zlCreateWrite(const char* szPath);
/* Reads up to n bytes; returns the count delivered (0 at the end of the file
 * or on a read error). Short only at the end of the file. */
size_t zlRead(ZlFile f, void* pDst, size_t n);
/* Writes all n bytes; 1 on success, 0 on failure. */
int zlWrite(ZlFile f, const void* pSrc, size_t n);
/* Closes a file; ZL_NO_FILE is ignored. */
void zlClose(ZlFile f);
/* Removes a file (a half-written output). */
void zlRemove(const char* szPath);
/* Shows a message box with only an OK button and no owner window, modal to
 * the calling thread (its windows take no input meanwhile). */
void zlMessage(const char* szText, const char* szCaption, unsigned int uType);

#ifdef __cplusplus
}
#endif

#endif

/* Platform layer of the demo reader: Windows file calls and MessageBoxA, or
 * POSIX file calls and the host program's message-box hook. */
#include "ZerlindShim.h"

#include "Zerlind.h"

#include <stdio.h>
#include <stdlib.h>

/* Fallback for hosts without a window: the caption, the text and a line end. */
static void zlMessageToStderr(const char* szText, const char* szCaption) {
    fprintf(stderr, "%s: %s\n", szCaption, szText);
    fflush(stderr);
}

#if defined(_WIN32)

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

ZlFile zlOpenRead(const char* szPath) {
    HANDLE h = CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    return h == INVALID_HANDLE_VALUE ? ZL_NO_FILE : (ZlFile)h;
}

ZlFile zlCreateWrite(const char* szPath) {
    HANDLE h = CreateFileA(szPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? ZL_NO_FILE : (ZlFile)h;
}

size_t zlRead(ZlFile f, void* pDst, size_t n) {
    size_t total = 0;
    if (f == ZL_NO_FILE) return 0;
    while (total < n) {
        DWORD chunk = (n - total) > 0x40000000u ? 0x40000000u : (DWORD)(n - total);
        DWORD got = 0;
        if (!ReadFile((HANDLE)f, (char*)pDst + total, chunk, &got, NULL) || got == 0) break;
        total += got;
    }
    return total;
}

int zlWrite(ZlFile f, const void* pSrc, size_t n) {
    size_t total = 0;
    if (f == ZL_NO_FILE) return 0;
    while (total < n) {
        DWORD chunk = (n - total) > 0x40000000u ? 0x40000000u : (DWORD)(n - total);
        DWORD put = 0;
        if (!WriteFile((HANDLE)f, (const char*)pSrc + total, chunk, &put, NULL) || put == 0) return 0;
        total += put;
    }
    return 1;
}

void zlClose(ZlFile f) {
    if (f != ZL_NO_FILE) CloseHandle((HANDLE)f);
}

void zlRemove(const char* szPath) { DeleteFileA(szPath); }

void zlMessage(const char* szText, const char* szCaption, unsigned int uType) {
    if (getenv("ZERLIND_NO_MSGBOX") != NULL) {
        zlMessageToStderr(szText, szCaption);
        return;
    }
    /* No owner, and modal to the whole thread: the caller's windows take no
     * input while the box is up, so that no click can start a second call of
     * the library inside this one. */
    MessageBoxA(NULL, szText, szCaption, MB_OK | MB_TASKMODAL | uType);
}

#else

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

/* A descriptor travels in the pointer shifted by one, so that 0 stays "none". */
static ZlFile zlFromFd(int fd) { return fd < 0 ? ZL_NO_FILE : (ZlFile)(intptr_t)(fd + 1); }

static int zlFd(ZlFile f) { return (int)(intptr_t)f - 1; }

ZlFile zlOpenRead(const char* szPath) {
    struct stat st;
    int fd = open(szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ZL_NO_FILE;
    /* Files only, as on Windows, where a folder cannot be opened this way. */
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return ZL_NO_FILE;
    }
    return zlFromFd(fd);
}

ZlFile zlCreateWrite(const char* szPath) {
    return zlFromFd(open(szPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

size_t zlRead(ZlFile f, void* pDst, size_t n) {
    size_t total = 0;
    if (f == ZL_NO_FILE) return 0;
    while (total < n) {
        ssize_t got = read(zlFd(f), (char*)pDst + total, n - total);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += (size_t)got;
    }
    return total;
}

int zlWrite(ZlFile f, const void* pSrc, size_t n) {
    size_t total = 0;
    if (f == ZL_NO_FILE) return 0;
    while (total < n) {
        ssize_t put = write(zlFd(f), (const char*)pSrc + total, n - total);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return 0;
        total += (size_t)put;
    }
    return 1;
}

void zlClose(ZlFile f) {
    if (f != ZL_NO_FILE) close(zlFd(f));
}

void zlRemove(const char* szPath) { unlink(szPath); }

void zlMessage(const char* szText, const char* szCaption, unsigned int uType) {
    /* The host program offers its own message box when it exports the hook. */
    PFN_ZerlindHostMessageBox pfn = NULL;
    void* pSym = dlsym(RTLD_DEFAULT, ZERLIND_HOST_MESSAGEBOX_SYMBOL);
    /* A data pointer to a function pointer: the way dlsym's result is used. */
    *(void**)(&pfn) = pSym;
    if (pfn != NULL) {
        pfn(szText, szCaption, ZL_MB_OK | uType);
        return;
    }
    zlMessageToStderr(szText, szCaption);
}

#endif

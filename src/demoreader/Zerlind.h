/* Zerlind, the demo reader: lists the packages that a recorded demo announces.
 * A plain C interface; on 32-bit Windows the functions use stdcall and are
 * exported under their undecorated names. */
#ifndef ZERLIND_H
#define ZERLIND_H

#include <stdint.h>

#if defined(_WIN32)
#define ZERLIND_CALL __stdcall
#else
#define ZERLIND_CALL
#endif

/* The five functions are the library's only exports (a .def file on Windows,
 * default visibility over hidden on other systems). */
#if defined(__GNUC__) && !defined(_WIN32)
#define ZERLIND_API __attribute__((visibility("default")))
#else
#define ZERLIND_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One package entry. The caller owns the record and its three text buffers
 * (64, 255 and 255 bytes); the library writes NUL-terminated texts into them. */
typedef struct PackEntry {
    char* guid;    /* 64 bytes: key GUI */
    char* pkg;     /* 255 bytes: key PKG */
    int32_t flags; /* key FLA */
    int32_t size;  /* key SIZ, bytes */
    int32_t gen;   /* key GEN */
    char* fname;   /* 255 bytes: key FNA */
} PackEntry;

#define ZERLIND_GUID_LEN 64
#define ZERLIND_PKG_LEN 255
#define ZERLIND_FNAME_LEN 255

/* What the five functions return (an int32_t of one of these values). */
enum ZerlindResult {
    ZERLIND_ENTRY = 1,        /* FindFirstPack, FindNextPack: an entry was filled */
    ZERLIND_NO_ENTRY = 0,     /* FindFirstPack, FindNextPack: no entry (LEV met, packet too large or undecodable) */
    ZERLIND_FILE_ERROR = -2,  /* FindFirstPack, kv_GetFileInfo: a file could not be opened, created or written */
    ZERLIND_END_OF_FILE = -3, /* FindFirstPack, FindNextPack: the end of the file was reached */
    ZERLIND_CLOSED = 1,       /* FindClosePack, always */
    ZERLIND_DONE = 0,         /* kv_GetFileInfo, kv_DecodeSinglePacket: done */
    ZERLIND_NOT_A_PACKET = -2 /* kv_DecodeSinglePacket: no end marker, or a length below 1 */
};

/* ZERLIND_ENTRY, ZERLIND_NO_ENTRY, ZERLIND_FILE_ERROR (the demo could not be
 * opened, or folder + file name exceed 259 characters) or ZERLIND_END_OF_FILE.
 * An enumeration still open is closed first. */
ZERLIND_API int32_t ZERLIND_CALL FindFirstPack(const char* szFileName, const char* szFolder, PackEntry* pEntry);
/* ZERLIND_ENTRY, ZERLIND_NO_ENTRY or ZERLIND_END_OF_FILE, as FindFirstPack. */
ZERLIND_API int32_t ZERLIND_CALL FindNextPack(PackEntry* pEntry);
/* Ends the enumeration; always ZERLIND_CLOSED. */
ZERLIND_API int32_t ZERLIND_CALL FindClosePack(void);
/* Writes every token of every line of the demo to <folder><file>packs.txt.
 * ZERLIND_DONE when done (also when a packet of 512 bytes or more ends the dump
 * early); ZERLIND_FILE_ERROR when the demo could not be opened, or the output
 * file not created or written. */
ZERLIND_API int32_t ZERLIND_CALL kv_GetFileInfo(const char* szFileName, const char* szFolder);
/* Realigns one packet in place: ZERLIND_DONE; ZERLIND_NOT_A_PACKET when its
 * last byte is no end marker or iLength is below 1 (the buffer is then left
 * unchanged). */
ZERLIND_API int32_t ZERLIND_CALL kv_DecodeSinglePacket(unsigned char* pBuffer, int32_t iLength);

typedef int32_t(ZERLIND_CALL* PFN_FindFirstPack)(const char*, const char*, PackEntry*);
typedef int32_t(ZERLIND_CALL* PFN_FindNextPack)(PackEntry*);
typedef int32_t(ZERLIND_CALL* PFN_FindClosePack)(void);

/* Message boxes. On Windows the library shows them with MessageBoxA, without an
 * owner window; when the environment variable ZERLIND_NO_MSGBOX is set (to any
 * value) it writes "<caption>: <text>" and a line end to standard error instead,
 * so that tests under Wine never wait for a box. On Linux the library shows them
 * through the function below when the host program exports it (looked up with
 * dlsym(RTLD_DEFAULT, ...); uType holds the Windows MB_ flags), and writes them
 * to standard error in the same form otherwise. The function is looked up in
 * the host, not exported here. */
typedef int (*PFN_ZerlindHostMessageBox)(const char* szText, const char* szCaption, unsigned int uType);
#define ZERLIND_HOST_MESSAGEBOX_SYMBOL "ZerlindHostMessageBox"

#ifdef __cplusplus
}
#endif

#endif

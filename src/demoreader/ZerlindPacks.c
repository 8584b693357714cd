/* The library's exports: the enumeration of a demo's package entries and the
 * dump of every line of a demo into a text file. */
#include "Zerlind.h"
#include "ZerlindShim.h"
#include "ZerlindStream.h"

#include <stdio.h>
#include <string.h>

#define ZL_PATH_BUF 260      /* folder + file name + NUL */
#define ZL_MESSAGE_BUF 1024  /* a message with a path in it */
#define ZL_WRITE_BLOCK 65536 /* the dump is written in blocks of this size */

static const char kCaption[] = "Zerlind";
static const char kTooLarge[] = "Dimensione pacchetto troppo grande.";
static const char kSeparator[] = "--------------------------------------------------\r\n";

/* The enumeration: one per process. */
static ZlReader gDemo;                       /* the open demo, hFile ZL_NO_FILE when none */
static unsigned char gPacket[ZL_PACKET_BUF]; /* the realigned packet, NUL after it */
static uint32_t gPacketLen;                  /* its length L; 0 when no line is pending */
static char gLine[ZL_PACKET_BUF];            /* copy of the line being split */
static uint32_t gCursor;                     /* position of the next line's prefix */

/* The dump's own buffers, apart from the enumeration's. */
static ZlReader gDumpDemo;
static unsigned char szPacket[ZL_PACKET_BUF];
static char szTmp[ZL_PACKET_BUF];
static struct {
    ZlFile hFile;
    size_t iUsed;
    int bFailed;
    unsigned char block[ZL_WRITE_BLOCK];
} gDumpOut;

/* ---- messages and paths ---- */

/* "<szWhat>.\n\nFullPath: <szPath>" */
static void zlMessagePath(const char* szWhat, const char* szPath, unsigned int uType) {
    char szText[ZL_MESSAGE_BUF];
    snprintf(szText, sizeof szText, "%s.\n\nFullPath: %s", szWhat, szPath);
    zlMessage(szText, kCaption, uType);
}

static void zlMessageCount(const char* szCaption, long dwReaded) {
    char szText[64];
    snprintf(szText, sizeof szText, "Letti: %ld", dwReaded);
    zlMessage(szText, szCaption, ZL_MB_ICONINFORMATION);
}

/* Joins the pieces as they stand into szFullPath (ZL_PATH_BUF bytes); 0 when
 * they do not fit, with szFullPath left empty. */
static int zlPathJoin(char* szFullPath, const char* a, const char* b, const char* c) {
    size_t na = strlen(a), nb = strlen(b), nc = strlen(c);
    szFullPath[0] = '\0';
    if (na >= ZL_PATH_BUF || nb >= ZL_PATH_BUF - na || nc >= ZL_PATH_BUF - na - nb) return 0;
    memcpy(szFullPath, a, na);
    memcpy(szFullPath + na, b, nb);
    memcpy(szFullPath + na + nb, c, nc);
    szFullPath[na + nb + nc] = '\0';
    return 1;
}

/* The message for a path too long for the path buffer; names the whole path. */
static void zlMessagePathTooLong(const char* szWhat, const char* a, const char* b, const char* c) {
    char szText[ZL_MESSAGE_BUF];
    snprintf(szText, sizeof szText, "%s: the path is longer than %d characters.\n\nFullPath: %s%s%s", szWhat,
             ZL_PATH_BUF - 1, a, b, c);
    zlMessage(szText, kCaption, ZL_MB_ICONWARNING);
}

/* Opens folder + file name; shows the library's message and returns ZL_NO_FILE
 * on failure. szFullPath receives the joined path. */
static ZlFile zlOpenDemo(char* szFullPath, const char* szFileName, const char* szFolder) {
    ZlFile f;
    if (!zlPathJoin(szFullPath, szFolder, szFileName, "")) {
        zlMessagePathTooLong("Unable to open specified file", szFolder, szFileName, "");
        return ZL_NO_FILE;
    }
    f = zlOpenRead(szFullPath);
    if (f == ZL_NO_FILE) zlMessagePath("Unable to open specified file", szFullPath, ZL_MB_ICONWARNING);
    return f;
}

/* ---- lines and tokens ---- */

/* A line exists at c when its two prefix bytes lie within the packet and the
 * first is not NUL; the length is tested first, so nothing past L is read. */
static int zlLineAt(const unsigned char* pPacket, uint32_t L, uint32_t c) { return c + 2 <= L && pPacket[c] != 0; }

/* Copies the NUL-terminated text at pSrc into pDst (ZL_PACKET_BUF bytes);
 * returns its length. The packet's own NUL bounds the text. */
static size_t zlLineCopy(char* pDst, const unsigned char* pSrc) {
    size_t n = strlen((const char*)pSrc);
    memcpy(pDst, pSrc, n + 1);
    return n;
}

/* The next token of a line split on spaces (runs count as one); NULL when the
 * line has no more. *pLen receives the token's length, *ppNext where to go on. */
static const char* zlToken(const char* p, size_t* pLen, const char** ppNext) {
    const char* pEnd;
    while (*p == ' ') ++p;
    if (*p == '\0') return NULL;
    pEnd = p;
    while (*pEnd != ' ' && *pEnd != '\0') ++pEnd;
    *pLen = (size_t)(pEnd - p);
    *ppNext = pEnd;
    return p;
}

static char zlUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

/* Whether the token's first three characters are sKey, in any case. */
static int zlKeyIs(const char* pTok, size_t n, const char* sKey) {
    return n >= 3 && zlUpper(pTok[0]) == sKey[0] && zlUpper(pTok[1]) == sKey[1] && zlUpper(pTok[2]) == sKey[2];
}

/* Copies a value into a caller's text field of iCap bytes, cut to fit. */
static void zlCopyValue(char* pField, size_t iCap, const char* pVal, size_t n) {
    if (n > iCap - 1) n = iCap - 1;
    memcpy(pField, pVal, n);
    pField[n] = '\0';
}

/* Decimal conversion: leading white space, an optional sign, digits up to the
 * first other character; no digits give 0. Values beyond 32 bits are held at
 * the nearest limit. */
static int32_t zlToInt(const char* p, size_t n) {
    const char* pEnd = p + n;
    int bNeg = 0;
    int64_t v = 0;
    while (p < pEnd && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    if (p < pEnd && (*p == '+' || *p == '-')) {
        bNeg = *p == '-';
        ++p;
    }
    for (; p < pEnd && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > (int64_t)INT32_MAX + 1) v = (int64_t)INT32_MAX + 1;
    }
    if (bNeg) return (int32_t)-v;
    return v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

/* ---- the enumeration ---- */

static void zlNoLinePending(void) {
    gPacket[0] = 0;
    gPacketLen = 0;
    gCursor = 0;
}

static void zlEntryReset(PackEntry* e) {
    e->guid[0] = '\0';
    e->pkg[0] = '\0';
    e->fname[0] = '\0';
    e->flags = 0;
    e->size = 0;
    e->gen = 0;
}

ZERLIND_API int32_t ZERLIND_CALL FindFirstPack(const char* szFileName, const char* szFolder, PackEntry* pEntry) {
    char szFullPath[ZL_PATH_BUF];
    ZlFile f;
    /* An enumeration that was never closed would leak its file. */
    FindClosePack();
    f = zlOpenDemo(szFullPath, szFileName, szFolder);
    if (f == ZL_NO_FILE) return ZERLIND_FILE_ERROR;
    zlReaderStart(&gDemo, f);
    zlNoLinePending();
    return FindNextPack(pEntry);
}

ZERLIND_API int32_t ZERLIND_CALL FindNextPack(PackEntry* pEntry) {
    const char* p;
    const char* pTok;
    size_t n;
    size_t iLen;

    zlEntryReset(pEntry);
    while (!zlLineAt(gPacket, gPacketLen, gCursor)) {
        long dwReaded = 0;
        ZlOutcome o = zlPacketRead(&gDemo, gPacket, &gPacketLen, &dwReaded);
        gCursor = ZL_LINE_OFFSET;
        if (o == ZL_END_OF_FILE) {
            zlMessageCount(kCaption, dwReaded);
            return ZERLIND_END_OF_FILE;
        }
        if (o == ZL_TOO_LARGE) {
            zlMessage(kTooLarge, kCaption, ZL_MB_ICONINFORMATION);
            return ZERLIND_NO_ENTRY;
        }
        if (o == ZL_UNDECODABLE) return ZERLIND_NO_ENTRY;
    }

    gCursor += 2;
    iLen = zlLineCopy(gLine, gPacket + gCursor);
    p = gLine;
    while ((pTok = zlToken(p, &n, &p)) != NULL) {
        const char* pEq = memchr(pTok, '=', n);
        const char* pVal = pEq ? pEq + 1 : NULL;
        size_t nVal = pEq ? n - (size_t)(pVal - pTok) : 0;
        if (zlKeyIs(pTok, n, "LEV")) return ZERLIND_NO_ENTRY; /* the line stays unconsumed */
        if (pVal == NULL) continue;
        if (zlKeyIs(pTok, n, "GUI"))
            zlCopyValue(pEntry->guid, ZERLIND_GUID_LEN, pVal, nVal);
        else if (zlKeyIs(pTok, n, "PKG"))
            zlCopyValue(pEntry->pkg, ZERLIND_PKG_LEN, pVal, nVal);
        else if (zlKeyIs(pTok, n, "FLA"))
            pEntry->flags = zlToInt(pVal, nVal);
        else if (zlKeyIs(pTok, n, "SIZ"))
            pEntry->size = zlToInt(pVal, nVal);
        else if (zlKeyIs(pTok, n, "GEN"))
            pEntry->gen = zlToInt(pVal, nVal);
        else if (zlKeyIs(pTok, n, "FNA"))
            zlCopyValue(pEntry->fname, ZERLIND_FNAME_LEN, pVal, nVal);
    }
    gCursor += (uint32_t)iLen + 1;
    return ZERLIND_ENTRY;
}

ZERLIND_API int32_t ZERLIND_CALL FindClosePack(void) {
    zlClose(gDemo.hFile);
    zlReaderStart(&gDemo, ZL_NO_FILE);
    zlNoLinePending();
    return ZERLIND_CLOSED;
}

/* ---- the dump ---- */

static void zlDumpFlush(void) {
    if (gDumpOut.iUsed > 0 && !gDumpOut.bFailed)
        gDumpOut.bFailed = !zlWrite(gDumpOut.hFile, gDumpOut.block, gDumpOut.iUsed);
    gDumpOut.iUsed = 0;
}

static void zlDumpPut(const void* p, size_t n) {
    if (gDumpOut.iUsed + n > sizeof gDumpOut.block) zlDumpFlush();
    memcpy(gDumpOut.block + gDumpOut.iUsed, p, n);
    gDumpOut.iUsed += n;
}

/* Writes each token of the line followed by CR LF, then the separator. */
static void zlDumpLine(const char* szLine) {
    const char* p = szLine;
    const char* pTok;
    size_t n;
    while ((pTok = zlToken(p, &n, &p)) != NULL) {
        zlDumpPut(pTok, n);
        zlDumpPut("\r\n", 2);
    }
    zlDumpPut(kSeparator, sizeof kSeparator - 1);
}

ZERLIND_API int32_t ZERLIND_CALL kv_GetFileInfo(const char* szFileName, const char* szFolder) {
    char szFullPath[ZL_PATH_BUF];
    char szOutPath[ZL_PATH_BUF];
    ZlFile hDemo;
    ZlOutcome o;
    long dwReaded = 0;
    uint32_t L = 0;

    hDemo = zlOpenDemo(szFullPath, szFileName, szFolder);
    if (hDemo == ZL_NO_FILE) return ZERLIND_FILE_ERROR;
    /* The dump of a.dem lies beside it as a.dempacks.txt. */
    if (!zlPathJoin(szOutPath, szFullPath, "packs.txt", "")) {
        zlClose(hDemo);
        zlMessagePathTooLong("Unable to create output file", szFullPath, "packs.txt", "");
        return ZERLIND_FILE_ERROR;
    }
    gDumpOut.hFile = zlCreateWrite(szOutPath);
    if (gDumpOut.hFile == ZL_NO_FILE) {
        zlClose(hDemo);
        zlMessagePath("Unable to create output file", szOutPath, ZL_MB_ICONWARNING);
        return ZERLIND_FILE_ERROR;
    }
    gDumpOut.iUsed = 0;
    gDumpOut.bFailed = 0;
    zlReaderStart(&gDumpDemo, hDemo);

    while ((o = zlPacketRead(&gDumpDemo, szPacket, &L, &dwReaded)) == ZL_READY) {
        uint32_t c = ZL_LINE_OFFSET;
        while (zlLineAt(szPacket, L, c)) {
            size_t n = zlLineCopy(szTmp, szPacket + c + 2);
            zlDumpLine(szTmp);
            c += 2 + (uint32_t)n + 1;
        }
    }

    /* The dump is complete on disk before the closing message shows. */
    zlDumpFlush();
    zlClose(gDumpOut.hFile);
    gDumpOut.hFile = ZL_NO_FILE;
    zlClose(hDemo);
    zlReaderStart(&gDumpDemo, ZL_NO_FILE);
    if (gDumpOut.bFailed) {
        /* A dump cut short by a full disk would pass for a whole one. */
        zlRemove(szOutPath);
        zlMessagePath("Unable to write output file", szOutPath, ZL_MB_ICONWARNING);
        return ZERLIND_FILE_ERROR;
    }
    if (o == ZL_END_OF_FILE)
        zlMessageCount("FINE...", dwReaded);
    else if (o == ZL_TOO_LARGE)
        zlMessage(kTooLarge, kCaption, ZL_MB_ICONINFORMATION);
    return ZERLIND_DONE;
}

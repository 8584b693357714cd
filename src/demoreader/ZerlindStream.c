/* Frames and packets of a demo file.
 *
 * A frame is three 32-bit little-endian words and a packet: the first two words
 * (a time delta and a frame number) are read and dropped, the third is the
 * packet's length. A packet ends in a marker byte with one bit k set (2..7);
 * realigning moves every bit up by 8 - k so that the marker drops out. */
#include "ZerlindStream.h"

#include "Zerlind.h"

#include <string.h>

void zlReaderStart(ZlReader* pReader, ZlFile hFile)
{
    pReader->hFile = hFile;
    pReader->iPos = 0;
    pReader->iEnd = 0;
}

/* Delivers up to n bytes as one read of the file would, served from the read
 * block; returns the count delivered (short only at the end of the file). */
static size_t zlReaderRead(ZlReader* r, unsigned char* pDst, size_t n)
{
    size_t iDone = 0;
    while (iDone < n) {
        size_t iAvail = r->iEnd - r->iPos;
        size_t iTake;
        if (iAvail == 0) {
            r->iPos = 0;
            r->iEnd = zlRead(r->hFile, r->block, sizeof r->block);
            if (r->iEnd == 0)
                break;
            iAvail = r->iEnd;
        }
        iTake = n - iDone < iAvail ? n - iDone : iAvail;
        memcpy(pDst + iDone, r->block + r->iPos, iTake);
        r->iPos += iTake;
        iDone += iTake;
    }
    return iDone;
}

static uint32_t zlWordAt(const unsigned char* b)
{
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

/* Reads one 32-bit little-endian word; *pReaded receives the bytes delivered. */
static uint32_t zlReadWord(ZlReader* r, long* pReaded)
{
    unsigned char b[4] = {0, 0, 0, 0};
    size_t iGot = zlReaderRead(r, b, 4);
    *pReaded = (long)iGot;
    return zlWordAt(b);
}

/* How far a packet's bits move up for its last byte m: 8 - k for the marker
 * bit k (2..7); 0 when m is no end marker. */
static unsigned zlMarkerShift(unsigned char m)
{
    switch (m) {
    case 4: return 6;
    case 8: return 5;
    case 16: return 4;
    case 32: return 3;
    case 64: return 2;
    case 128: return 1;
    default: return 0;
    }
}

/* Realigns while copying: each byte moves up by iUp (1..6) and receives the
 * top bits of the byte before it; byte 0 receives zeros. Eight bytes at a time
 * as one little-endian word, whose low bits come from the word before it. */
static void zlShiftCopy(unsigned char* restrict pDst, const unsigned char* restrict pSrc, size_t n, unsigned iUp)
{
    const unsigned iDown = 8u - iUp;
    size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n >= 8) {
        uint64_t w, wPrev;
        memcpy(&w, pSrc, 8);
        w <<= iUp;
        memcpy(pDst, &w, 8);
        i = 8;
#if defined(__GNUC__)
        {
            /* Two words at once; each takes its low bits from the word before. */
            typedef uint64_t ZlWords __attribute__((vector_size(16)));
            for (; i + 16 <= n; i += 16) {
                ZlWords v, vPrev;
                memcpy(&v, pSrc + i, 16);
                memcpy(&vPrev, pSrc + i - 8, 16);
                v = (v << iUp) | (vPrev >> (64u - iUp));
                memcpy(pDst + i, &v, 16);
            }
        }
#endif
        for (; i + 8 <= n; i += 8) {
            memcpy(&w, pSrc + i, 8);
            memcpy(&wPrev, pSrc + i - 8, 8);
            w = (w << iUp) | (wPrev >> (64u - iUp));
            memcpy(pDst + i, &w, 8);
        }
    }
#endif
    for (; i < n; ++i)
        pDst[i] = (unsigned char)((pSrc[i] << iUp) | ((i > 0 ? pSrc[i - 1] : 0u) >> iDown));
}

ZlOutcome zlPacketRead(ZlReader* pReader, unsigned char* pPacket, uint32_t* pLength, long* pReaded)
{
    *pLength = 0;
    for (;;) {
        uint32_t dwPacketSize;
        long dwReaded;
        size_t iGot;

        if (pReader->iEnd - pReader->iPos >= 12) {
            /* The whole frame head lies in the read block. */
            dwPacketSize = zlWordAt(pReader->block + pReader->iPos + 8);
            pReader->iPos += 12;
            *pReaded = 4;
        } else {
            /* All three words go through the same variable; only the length is kept. */
            int bShort = 0;
            dwPacketSize = zlReadWord(pReader, &dwReaded);
            bShort |= dwReaded < 4;
            dwPacketSize = zlReadWord(pReader, &dwReaded);
            bShort |= dwReaded < 4;
            dwPacketSize = zlReadWord(pReader, &dwReaded);
            bShort |= dwReaded < 4;
            *pReaded = dwReaded;
            if (bShort)
                return ZL_END_OF_FILE;
        }
        if (dwPacketSize >= ZL_PACKET_BUF)
            return ZL_TOO_LARGE;
        /* The game records a frame of length 0 for every tick in which nothing
         * was sent: there is no packet to decode, so read on. */
        if (dwPacketSize == 0)
            continue;

        if (pReader->iEnd - pReader->iPos >= dwPacketSize) {
            /* The packet lies in the read block: realign it on the way into
             * the packet buffer, as kv_DecodeSinglePacket would in place. */
            const unsigned char* pSrc = pReader->block + pReader->iPos;
            const unsigned iUp = zlMarkerShift(pSrc[dwPacketSize - 1]);
            pReader->iPos += dwPacketSize;
            *pReaded = (long)dwPacketSize;
            if (iUp == 0)
                memcpy(pPacket, pSrc, dwPacketSize);
            else
                zlShiftCopy(pPacket, pSrc, dwPacketSize, iUp);
            pPacket[dwPacketSize] = 0;
            if (iUp == 0)
                return ZL_UNDECODABLE;
            *pLength = dwPacketSize;
            return ZL_READY;
        }

        iGot = zlReaderRead(pReader, pPacket, dwPacketSize);
        *pReaded = (long)iGot;
        if (iGot < dwPacketSize)
            return ZL_END_OF_FILE;
        pPacket[dwPacketSize] = 0;
        if (kv_DecodeSinglePacket(pPacket, (int32_t)dwPacketSize) < 0)
            return ZL_UNDECODABLE;
        *pLength = dwPacketSize;
        return ZL_READY;
    }
}

/* Realigns p[0..n) in place, as zlShiftCopy does; works from the end, so
 * that each word still sees the original bytes before it. */
static void zlShiftUp(unsigned char* p, size_t n, unsigned iUp)
{
    const unsigned iDown = 8u - iUp;
    size_t i = n;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (i >= 16) {
        uint64_t w, wPrev;
        i -= 8;
        memcpy(&w, p + i, 8);
        memcpy(&wPrev, p + i - 8, 8);
        w = (w << iUp) | (wPrev >> (64u - iUp));
        memcpy(p + i, &w, 8);
    }
#endif
    while (i > 1) {
        --i;
        p[i] = (unsigned char)((p[i] << iUp) | (p[i - 1] >> iDown));
    }
    p[0] = (unsigned char)(p[0] << iUp);
}

ZERLIND_API int32_t ZERLIND_CALL kv_DecodeSinglePacket(unsigned char* pBuffer, int32_t iLength)
{
    unsigned iUp;
    if (iLength < 1)
        return -2;
    /* The byte-wise carry loop t = ((b << s) + carry) >> 8, with s = 9..14 for
     * the markers 128..4, equals a shift of the whole packet by s - 8. */
    iUp = zlMarkerShift(pBuffer[iLength - 1]);
    if (iUp == 0)
        return -2;
    zlShiftUp(pBuffer, (size_t)iLength, iUp);
    return 0;
}

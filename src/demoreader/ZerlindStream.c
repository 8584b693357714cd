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

/* Reads one 32-bit little-endian word; *pReaded receives the bytes delivered. */
static uint32_t zlReadWord(ZlReader* r, long* pReaded)
{
    unsigned char b[4] = {0, 0, 0, 0};
    size_t iGot = zlReaderRead(r, b, 4);
    *pReaded = (long)iGot;
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

ZlOutcome zlPacketRead(ZlReader* pReader, unsigned char* pPacket, uint32_t* pLength, long* pReaded)
{
    *pLength = 0;
    for (;;) {
        uint32_t dwPacketSize;
        long dwReaded;
        int bShort = 0;
        size_t iGot;

        /* All three words go through the same variable; only the length is kept. */
        dwPacketSize = zlReadWord(pReader, &dwReaded);
        bShort |= dwReaded < 4;
        dwPacketSize = zlReadWord(pReader, &dwReaded);
        bShort |= dwReaded < 4;
        dwPacketSize = zlReadWord(pReader, &dwReaded);
        bShort |= dwReaded < 4;
        *pReaded = dwReaded;
        if (bShort)
            return ZL_END_OF_FILE;
        if (dwPacketSize >= ZL_PACKET_BUF)
            return ZL_TOO_LARGE;
        /* The game records a frame of length 0 for every tick in which nothing
         * was sent: there is no packet to decode, so read on. */
        if (dwPacketSize == 0)
            continue;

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

/* Moves the bits of p[0..n) up by iUp (1..6) as one little-endian number;
 * the bits shifted out of the last byte are lost and byte 0 receives zeros.
 * Works from the end, eight bytes at a time, so each byte still sees the
 * original value of the byte before it. */
static void zlShiftUp(unsigned char* p, size_t n, unsigned iUp)
{
    const unsigned iDown = 8u - iUp;
    size_t i = n;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (i > 8) {
        uint64_t w;
        i -= 8;
        memcpy(&w, p + i, 8);
        w = (w << iUp) | (uint64_t)(p[i - 1] >> iDown);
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
    unsigned iShift; /* s of the byte-wise form: t = ((b << s) + carry) >> 8 */
    if (iLength < 1)
        return -2;
    switch (pBuffer[iLength - 1]) {
    case 4: iShift = 14; break;
    case 8: iShift = 13; break;
    case 16: iShift = 12; break;
    case 32: iShift = 11; break;
    case 64: iShift = 10; break;
    case 128: iShift = 9; break;
    default: return -2;
    }
    /* The byte-wise carry loop equals a shift of the whole packet by s - 8. */
    zlShiftUp(pBuffer, (size_t)iLength, iShift - 8u);
    return 0;
}

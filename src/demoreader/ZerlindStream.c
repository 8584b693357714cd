/* Frames and packets of a demo file.
 *
 * A frame is three 32-bit little-endian words and a packet: the first two words
 * (a time delta and a frame number) are read and dropped, the third is the
 * packet's length. A packet ends in a marker byte with one bit k set (2..7);
 * realigning moves every bit up by 8 - k so that the marker drops out. */
#include "ZerlindStream.h"

#include "Zerlind.h"

#include <string.h>

void zlReaderStart(ZlReader* pReader, ZlFile hFile) {
    pReader->hFile = hFile;
    pReader->iPos = 0;
    pReader->iEnd = 0;
}

/* Walking the frames is a chain of loads, each frame's length telling where
 * the next one starts, and every load that misses the nearest cache stalls
 * it. So for each frame the walk asks for the cache lines a little ahead of
 * it, about as many as an average frame spans. A hint only: without it the
 * walk is the same, just slower. */
#if defined(__GNUC__)
#define ZL_PREFETCH(p) __builtin_prefetch(p)
#else
#define ZL_PREFETCH(p) ((void)(p))
#endif
#define ZL_PREFETCH_AHEAD 2048
#define ZL_CACHE_LINE 64
#define ZL_PREFETCH_SPAN (4 * ZL_CACHE_LINE)

/* Makes the read block hold at least ZL_FRAME_MAX bytes from iPos, unless the
 * file ends first: the bytes left are moved to the block's start and the rest
 * of the block is read. Returns the bytes available from iPos. */
static size_t zlReaderFill(ZlReader* r) {
    size_t iAvail = r->iEnd - r->iPos;
    memmove(r->block, r->block + r->iPos, iAvail);
    r->iPos = 0;
    r->iEnd = iAvail;
    while (r->iEnd < ZL_FRAME_MAX) {
        size_t iGot = zlRead(r->hFile, r->block + r->iEnd, sizeof r->block - r->iEnd);
        if (iGot == 0) break;
        r->iEnd += iGot;
    }
    return r->iEnd;
}

static uint32_t zlWordAt(const unsigned char* b) {
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

/* How far a packet's bits move up for its last byte m: 8 - k for the marker
 * bit k (2..7); 0 when m is no end marker. */
static const unsigned char kMarkerShift[256] = {
    [4] = 6, [8] = 5, [16] = 4, [32] = 3, [64] = 2, [128] = 1,
};

/* Realigns while copying: each byte moves up by iUp (1..6) and receives the
 * top bits of the byte before it; byte 0 receives zeros. Eight bytes at a time
 * as one little-endian word, whose low bits come from the word before it. */
static void zlShiftCopy(unsigned char* restrict pDst, const unsigned char* restrict pSrc, size_t n, unsigned iUp) {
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
        pDst[i] = (unsigned char)(((unsigned int)pSrc[i] << iUp) | ((i > 0 ? pSrc[i - 1] : 0u) >> iDown));
}

/* The next frame from *piPos of the read block: its three words and where its
 * packet lies. *piPos and *piEnd are the caller's copies of the block's
 * position and end, kept in registers across frames; a refill resets both.
 * On ZL_READY *piPos is past the frame. The other outcomes leave
 * pReader->iPos where the reading stopped. */
static inline ZlOutcome zlFrameNext(ZlReader* pReader, size_t* piPos, size_t* piEnd, ZlFrame* pFrame, long* pReaded) {
    const unsigned char* const pBlock = pReader->block;
    size_t iPos = *piPos;
    size_t iEnd = *piEnd;
    uint32_t dwPacketSize;

    if (iEnd - iPos < ZL_FRAME_MAX) {
        /* Near the block's end: refill, and find out whether the file ends
         * within this frame. Elsewhere a whole frame is at hand. */
        pReader->iPos = iPos;
        iEnd = zlReaderFill(pReader);
        iPos = 0;
        *piPos = 0;
        *piEnd = iEnd;
        if (iEnd < ZL_FRAME_MAX) {
            /* The words are read one by one, then the packet: the count
             * shown is what the last of these reads delivered. */
            pReader->iPos = iEnd;
            if (iEnd < ZL_FRAME_HEAD) {
                *pReaded = iEnd > 8 ? (long)(iEnd - 8) : 0;
                return ZL_END_OF_FILE;
            }
            dwPacketSize = zlWordAt(pBlock + 8);
            if (dwPacketSize < ZL_PACKET_BUF && iEnd - ZL_FRAME_HEAD < dwPacketSize) {
                *pReaded = (long)(iEnd - ZL_FRAME_HEAD);
                return ZL_END_OF_FILE;
            }
        }
    }

    if (iEnd - iPos > ZL_PREFETCH_AHEAD + ZL_PREFETCH_SPAN) {
        const unsigned char* pAhead = pBlock + iPos + ZL_PREFETCH_AHEAD;
        ZL_PREFETCH(pAhead);
        ZL_PREFETCH(pAhead + ZL_CACHE_LINE);
        ZL_PREFETCH(pAhead + 2 * ZL_CACHE_LINE);
        ZL_PREFETCH(pAhead + 3 * ZL_CACHE_LINE);
    }
    dwPacketSize = zlWordAt(pBlock + iPos + 8);
    if (dwPacketSize >= ZL_PACKET_BUF) {
        pReader->iPos = iPos + ZL_FRAME_HEAD;
        *pReaded = 4;
        return ZL_TOO_LARGE;
    }
    pFrame->dwTime = zlWordAt(pBlock + iPos);
    pFrame->dwNumber = zlWordAt(pBlock + iPos + 4);
    pFrame->dwLength = dwPacketSize;
    pFrame->pPacket = pBlock + iPos + ZL_FRAME_HEAD;
    *piPos = iPos + ZL_FRAME_HEAD + dwPacketSize;
    return ZL_READY;
}

/* Whether a packet as the game wrote it holds a line, and its shift: 0 when
 * it holds none, -1 when its last byte is no end marker, else the shift.
 * A packet holds a line only when its realigned byte at the first line's
 * offset is not NUL; that byte comes from the bytes 6 and 7 alone. */
static inline int zlPacketShift(const unsigned char* pSrc, uint32_t dwPacketSize) {
    const unsigned iUp = kMarkerShift[pSrc[dwPacketSize - 1]];
    if (iUp == 0) return -1;
    if (dwPacketSize < ZL_LINE_OFFSET + 2 ||
        (unsigned char)((pSrc[ZL_LINE_OFFSET] << iUp) | (pSrc[ZL_LINE_OFFSET - 1] >> (8u - iUp))) == 0)
        return 0;
    return (int)iUp;
}

ZlOutcome zlPacketRead(ZlReader* pReader, unsigned char* pPacket, uint32_t* pLength, long* pReaded) {
    size_t iPos = pReader->iPos;
    size_t iEnd = pReader->iEnd;

    *pLength = 0;
    for (;;) {
        ZlFrame frame;
        int iUp;
        const ZlOutcome o = zlFrameNext(pReader, &iPos, &iEnd, &frame, pReaded);
        if (o != ZL_READY) return o;
        /* The game records a frame of length 0 for every tick in which nothing
         * was sent: there is no packet to decode, so read on. */
        if (frame.dwLength == 0) continue;

        /* Most game packets hold no line and are passed over unrealigned. */
        iUp = zlPacketShift(frame.pPacket, frame.dwLength);
        if (iUp < 0) {
            pReader->iPos = iPos;
            *pReaded = (long)frame.dwLength;
            return ZL_UNDECODABLE;
        }
        if (iUp == 0) continue;

        pReader->iPos = iPos;
        zlShiftCopy(pPacket, frame.pPacket, frame.dwLength, (unsigned)iUp);
        pPacket[frame.dwLength] = 0;
        *pLength = frame.dwLength;
        *pReaded = (long)frame.dwLength;
        return ZL_READY;
    }
}

ZlOutcome zlFrameRead(ZlReader* pReader, ZlFrame* pFrame, size_t* pLeft) {
    size_t iPos = pReader->iPos;
    size_t iEnd = pReader->iEnd;
    long dwReaded = 0;
    const ZlOutcome o = zlFrameNext(pReader, &iPos, &iEnd, pFrame, &dwReaded);
    if (o == ZL_READY) pReader->iPos = iPos;
    /* At the end of the file the block holds what is left of the last frame. */
    *pLeft = o == ZL_END_OF_FILE ? pReader->iEnd : 0;
    return o;
}

int zlPacketLines(const unsigned char* pSrc, uint32_t dwLength, unsigned char* pPacket) {
    int iUp;
    if (dwLength == 0 || dwLength >= ZL_PACKET_BUF) return 0;
    iUp = zlPacketShift(pSrc, dwLength);
    if (iUp <= 0) return iUp;
    zlShiftCopy(pPacket, pSrc, dwLength, (unsigned)iUp);
    pPacket[dwLength] = 0;
    return 1;
}

#ifndef ZL_NO_EXPORTS

/* Realigns p[0..n) in place, as zlShiftCopy does; works from the end, so
 * that each word still sees the original bytes before it. */
static void zlShiftUp(unsigned char* p, size_t n, unsigned iUp) {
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

ZERLIND_API int32_t ZERLIND_CALL kv_DecodeSinglePacket(unsigned char* pBuffer, int32_t iLength) {
    unsigned iUp;
    if (iLength < 1) return ZERLIND_NOT_A_PACKET;
    /* The byte-wise carry loop t = ((b << s) + carry) >> 8, with s = 9..14 for
     * the markers 128..4, equals a shift of the whole packet by s - 8. */
    iUp = kMarkerShift[pBuffer[iLength - 1]];
    if (iUp == 0) return ZERLIND_NOT_A_PACKET;
    zlShiftUp(pBuffer, (size_t)iLength, iUp);
    return ZERLIND_DONE;
}

#endif

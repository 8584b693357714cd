/* The demo stream: buffered reading of a demo file, the frame reader and the
 * bit realignment of a packet. */
#ifndef ZERLIND_STREAM_H
#define ZERLIND_STREAM_H

#include "ZerlindShim.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A packet buffer holds a packet of at most 511 bytes and the NUL after it. */
#define ZL_PACKET_BUF 512
/* Lines of a realigned packet start at this offset. */
#define ZL_LINE_OFFSET 7
/* A frame's three words before its packet. */
#define ZL_FRAME_HEAD 12
/* A whole frame: its three words and the largest packet that it may carry. */
#define ZL_FRAME_MAX (ZL_FRAME_HEAD + ZL_PACKET_BUF - 1)
/* The demo is read in blocks of this size and frames are parsed in the block:
 * large enough that the calls into the system cost little beside the copy,
 * small enough to stay in the processor's second-level cache. A build may
 * choose a smaller block (down to one frame of the largest packet) so that
 * short inputs reach the block's end too. */
#ifndef ZL_READ_BLOCK
#define ZL_READ_BLOCK 262144
#endif

/* An open demo and its read block. */
typedef struct ZlReader {
    ZlFile hFile;
    size_t iPos;
    size_t iEnd;
    unsigned char block[ZL_READ_BLOCK];
} ZlReader;

/* What reading one frame gave. */
typedef enum ZlOutcome {
    ZL_READY,       /* a packet of 1 to 511 bytes, realigned, NUL after it */
    ZL_END_OF_FILE, /* the file ended before a whole frame was read */
    ZL_TOO_LARGE,   /* the frame announced 512 bytes or more; nothing stored */
    ZL_UNDECODABLE  /* the packet's last byte is no end marker */
} ZlOutcome;

#ifdef __cplusplus
static_assert(ZL_READ_BLOCK >= ZL_FRAME_MAX, "a read block holds a whole frame");
#else
_Static_assert(ZL_READ_BLOCK >= ZL_FRAME_MAX, "a read block holds a whole frame");
#endif

/* One frame as it stands in the file: its three words and its packet, which
 * lies in the read block until the next read. */
typedef struct ZlFrame {
    uint32_t dwTime;   /* first word: the time the frame stands for, float bits */
    uint32_t dwNumber; /* second word: the frame number */
    uint32_t dwLength; /* third word: the packet's length, below ZL_PACKET_BUF */
    const unsigned char* pPacket;
} ZlFrame;

/* Starts reading hFile (or nothing, for ZL_NO_FILE) from its current position. */
void zlReaderStart(ZlReader* pReader, ZlFile hFile);

/* Reads frames up to the next packet that holds a line and stores it in
 * pPacket (ZL_PACKET_BUF bytes), realigned, with a NUL after it. Frames of
 * length 0 (ticks without a packet) and packets whose realigned byte at
 * ZL_LINE_OFFSET is NUL, or that are too short to hold a line, are passed
 * over; an undecodable packet ends the reading as it always does. *pLength
 * receives the packet's length on ZL_READY and 0 otherwise; *pReaded the count
 * that the last read of the frame would have delivered had the words and the
 * packet been read one by one. pPacket is written only on ZL_READY. */
ZlOutcome zlPacketRead(ZlReader* pReader, unsigned char* pPacket, uint32_t* pLength, long* pReaded);

/* Reads the next frame, whatever its packet holds: ZL_READY with *pFrame
 * filled, ZL_END_OF_FILE when no whole frame is left (*pLeft receives the
 * bytes of the frame that the file cut off, 0 when it ended between frames),
 * or ZL_TOO_LARGE. Packets are not looked at. */
ZlOutcome zlFrameRead(ZlReader* pReader, ZlFrame* pFrame, size_t* pLeft);

/* Looks at a packet as the game wrote it (dwLength bytes at pSrc): 1 when it
 * holds a line, stored realigned into pPacket (ZL_PACKET_BUF bytes) with a
 * NUL after it; 0 when it holds none (also for a length of 0 or of
 * ZL_PACKET_BUF and more); -1 when its last byte is no end marker. pPacket
 * is written only on 1. */
int zlPacketLines(const unsigned char* pSrc, uint32_t dwLength, unsigned char* pPacket);

#ifdef __cplusplus
}
#endif

#endif

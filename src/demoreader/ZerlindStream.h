/* The demo stream: buffered reading of a demo file, the frame reader and the
 * bit realignment of a packet. */
#ifndef ZERLIND_STREAM_H
#define ZERLIND_STREAM_H

#include "ZerlindShim.h"

#include <stddef.h>
#include <stdint.h>

/* A packet buffer holds a packet of at most 511 bytes and the NUL after it. */
#define ZL_PACKET_BUF 512
/* Lines of a realigned packet start at this offset. */
#define ZL_LINE_OFFSET 7
/* The demo is read in blocks of this size; frames are served from the block. */
#define ZL_READ_BLOCK 65536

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

/* Starts reading hFile (or nothing, for ZL_NO_FILE) from its current position. */
void zlReaderStart(ZlReader* pReader, ZlFile hFile);

/* Reads the next frame that carries a packet into pPacket (ZL_PACKET_BUF
 * bytes); frames of length 0 (ticks without a packet) are passed over.
 * *pLength receives the packet's length on ZL_READY and 0 otherwise;
 * *pReaded the count that the last read of the frame delivered. */
ZlOutcome zlPacketRead(ZlReader* pReader, unsigned char* pPacket, uint32_t* pLength, long* pReaded);

#endif

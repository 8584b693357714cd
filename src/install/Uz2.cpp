#include "Uz2.h"

#include <cstring>
#include <string>

#include <zlib.h>

#include "AsciiText.h"

namespace vln {

namespace {

constexpr unsigned char kPackageTag[4] = {0xC1, 0x83, 0x2A, 0x9E};

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Reads exactly n bytes unless the file ends or fails first: how many were
// read, or -1 on an error.
std::ptrdiff_t readFull(const Uz2Read& read, unsigned char* p, std::size_t n) {
    std::size_t iGot = 0;
    while (iGot < n) {
        const std::ptrdiff_t r = read(p + iGot, n - iGot);
        if (r < 0) return -1;
        if (r == 0) break;
        iGot += static_cast<std::size_t>(r);
    }
    return static_cast<std::ptrdiff_t>(iGot);
}

}  // namespace

struct Uz2Inflater::Buffers {
    unsigned char in[kUz2MaxCompressed];
    // One byte more than a chunk may give, so that a chunk that gives more
    // than it states is told from one that is cut short.
    unsigned char out[kUz2MaxChunk + 1];
};

Uz2Inflater::Uz2Inflater() : m_pBuf(std::make_unique_for_overwrite<Buffers>()) {}
Uz2Inflater::~Uz2Inflater() = default;

Uz2Result Uz2Inflater::run(const Uz2Read& read, const Uz2Write& write) {
    Uz2Result res;
    std::uint64_t iAt = 0;
    // The package tag is checked over the first four bytes of the result,
    // whichever chunks they come from.
    unsigned char head[4];
    std::size_t iHead = 0;
    for (;;) {
        unsigned char sizes[8];
        const std::ptrdiff_t iSizes = readFull(read, sizes, sizeof sizes);
        res.iChunkAt = iAt;
        if (iSizes < 0) return res.eFault = Uz2Fault::Read, res;
        if (iSizes == 0) break;
        if (iSizes < 8) return res.eFault = Uz2Fault::CutSizes, res;
        const std::uint32_t iPacked = le32(sizes), iSize = le32(sizes + 4);
        if (iPacked == 0 || iPacked > kUz2MaxCompressed || iSize > kUz2MaxChunk)
            return res.eFault = Uz2Fault::ChunkTooLarge, res;
        const std::ptrdiff_t iData = readFull(read, m_pBuf->in, iPacked);
        if (iData < 0) return res.eFault = Uz2Fault::Read, res;
        if (static_cast<std::uint32_t>(iData) < iPacked) return res.eFault = Uz2Fault::CutData, res;

        uLongf iOut = sizeof m_pBuf->out;
        uLong iUsed = iPacked;
        const int rc = uncompress2(m_pBuf->out, &iOut, m_pBuf->in, &iUsed);
        if (rc == Z_MEM_ERROR) return res.eFault = Uz2Fault::NoMemory, res;
        if (rc == Z_BUF_ERROR && iOut == sizeof m_pBuf->out) return res.eFault = Uz2Fault::WrongSize, res;
        if (rc != Z_OK || iUsed != iPacked) return res.eFault = Uz2Fault::BadData, res;
        if (iOut != iSize) return res.eFault = Uz2Fault::WrongSize, res;

        for (std::size_t i = 0; iHead < 4 && i < iOut; ++i) head[iHead++] = m_pBuf->out[i];
        if (iHead == 4 && std::memcmp(head, kPackageTag, 4) != 0) return res.eFault = Uz2Fault::NotPackage, res;
        if (iOut && !write(m_pBuf->out, iOut)) return res.eFault = Uz2Fault::Write, res;
        res.iOut += iOut;
        iAt += 8 + iPacked;
    }
    res.iChunkAt = 0;
    if (iAt == 0) return res.eFault = Uz2Fault::Empty, res;
    if (iHead < 4) return res.eFault = Uz2Fault::NotPackage, res;
    return res;
}

std::string uz2InnerName(const std::string& sName) {
    if (sName.size() <= 4 || !endsWithNoCase(sName, ".uz2")) return {};
    return sName.substr(0, sName.size() - 4);
}

}  // namespace vln

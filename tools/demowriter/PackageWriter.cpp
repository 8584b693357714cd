/*
 * Builds package headers byte by byte and packs whole packages into compressed chunks. A
 * PackageHeader, filled by headerOfGuid or by the caller, goes through packageHeaderBytes, and
 * packageFileBytes adds the body. uz2Bytes then cuts such a string into parts, compresses each
 * with zlibBytes and lets uz2Chunk put the two sizes in front. Fixed-width numbers go through
 * put32, low byte first.
 */
#include "PackageWriter.h"

#include <stdexcept>

#include <zlib.h>

namespace vln::demowriter {

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

PackageHeader headerOfGuid(const std::string& sGuid, std::int32_t iGenerations) {
    PackageHeader h;
    h.iGenerations = iGenerations;
    // The digits are checked first because stoul would accept signs, spaces and a 0x prefix. The
    // early return keeps the generation count.
    if (sGuid.size() != 32 || sGuid.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return h;
    for (std::size_t i = 0; i < 4; ++i)
        h.guid[i] = static_cast<std::uint32_t>(std::stoul(sGuid.substr(8 * i, 8), nullptr, 16));
    return h;
}

// The first byte holds the sign, a continuation bit and 6 bits of the magnitude; later bytes hold
// 7 bits each. So 100 gives 64 01 in hex, and -100 gives E4 01.
std::string compactIndexBytes(std::int32_t v) {
    std::string s;
    const bool bNegative = v < 0;
    // Negating as unsigned also works for the smallest int32, whose magnitude does not fit the
    // signed type.
    std::uint32_t a = bNegative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    unsigned char b = static_cast<unsigned char>((bNegative ? 0x80 : 0) | (a & 0x3F));
    a >>= 6;
    if (a) b |= 0x40;
    s.push_back(static_cast<char>(b));
    while (a) {
        b = static_cast<unsigned char>(a & 0x7F);
        a >>= 7;
        if (a) b |= 0x80;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

std::string packageHeaderBytes(const PackageHeader& h) {
    std::string s;
    put32(s, 0x9E2A83C1u);
    put32(s, static_cast<std::uint32_t>(h.iFileVersion) | static_cast<std::uint32_t>(h.iLicensee) << 16);
    put32(s, 0x1);  // package flags: allow download
    // Name, export and import counts and offsets: empty tables just after the
    // header, which readers of the version never follow.
    for (int i = 0; i < 6; ++i) put32(s, 0);
    // With version 119 and one generation the header is 61 bytes long: 36 before this point, 16 of
    // GUID, 1 of count and 8 for the pair.
    if (h.iFileVersion >= 68) {
        for (std::uint32_t v : h.guid) put32(s, v);
        s += compactIndexBytes(h.iGenerations);
        for (std::int32_t i = 0; i < h.iGenerations && i < 64; ++i) {
            put32(s, 0);
            put32(s, 0);
        }
    }
    return s;
}

std::string packageFileBytes(const PackageHeader& h, std::size_t iBody) {
    std::string s = packageHeaderBytes(h);
    s.append(iBody, '\0');
    return s;
}

std::string zlibBytes(const std::string& sBytes) {
    uLongf iOut = compressBound(static_cast<uLong>(sBytes.size()));
    std::string s(iOut, '\0');
    if (compress(reinterpret_cast<Bytef*>(s.data()), &iOut, reinterpret_cast<const Bytef*>(sBytes.data()),
                 static_cast<uLong>(sBytes.size())) != Z_OK)
        throw std::runtime_error("zlib cannot compress");
    // compress replaces the capacity in iOut with the length it really used, so the unused tail is
    // cut off here.
    s.resize(iOut);
    return s;
}

std::string uz2Chunk(std::uint32_t iPacked, std::uint32_t iSize, const std::string& sData) {
    std::string s;
    put32(s, iPacked);
    put32(s, iSize);
    return s + sData;
}

std::string uz2Bytes(const std::string& sPackage, std::size_t iChunk) {
    std::string s;
    // The last part may be shorter: 70000 bytes in chunks of 32768 leave 4464 for the third. An
    // empty package gives an empty result.
    for (std::size_t at = 0; at < sPackage.size(); at += iChunk) {
        const std::string sPart = sPackage.substr(at, iChunk);
        const std::string sData = zlibBytes(sPart);
        s += uz2Chunk(static_cast<std::uint32_t>(sData.size()), static_cast<std::uint32_t>(sPart.size()), sData);
    }
    return s;
}

}  // namespace vln::demowriter

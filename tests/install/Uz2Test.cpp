/*
 * Feeds Uz2Inflater with files built in memory and checks the package it gives or the fault it
 * reports. The inflate helper supplies both callbacks: one hands out the file in pieces of a
 * chosen size, the other collects the output or refuses it. Broken files are made from a good one
 * by cutting, flipping or appending bytes, or by stating false sizes for a chunk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PackageWriter.h"
#include "Uz2.h"

namespace vln {
namespace {

using demowriter::uz2Bytes;
using demowriter::uz2Chunk;
using demowriter::zlibBytes;

// A package of a few chunks whose bytes differ from chunk to chunk.
std::string packageOf(std::size_t n) {
    std::string s = demowriter::packageHeaderBytes({{1, 2, 3, 4}, 1});
    // The low byte of i * 131 repeats every 256 steps, and i >> 9 breaks the repetition: i = 0
    // gives 0, while i = 512 gives 0 ^ 1 = 1.
    for (std::size_t i = 0; s.size() < n; ++i) s.push_back(static_cast<char>((i * 131) ^ (i >> 9)));
    // Also cuts the header if n is smaller than it, so the result has n bytes either way.
    s.resize(n);
    return s;
}

struct Inflated {
    Uz2Result res;
    std::string sOut;
    std::size_t iReads = 0;
};

// Runs the inflater over sFile, read in pieces of at most iPiece bytes.
Inflated inflate(const std::string& sFile, std::size_t iPiece = 4096, bool bWriteFails = false) {
    Inflated r;
    std::size_t at = 0;
    Uz2Inflater inflater;
    r.res = inflater.run(
        [&](unsigned char* p, std::size_t n) -> std::ptrdiff_t {
            ++r.iReads;
            // The smallest of what is asked for, the piece size and what is left. At the end of
            // the file this is 0, which tells the inflater that no more comes.
            const std::size_t k = std::min({n, iPiece, sFile.size() - at});
            std::copy_n(sFile.data() + at, k, reinterpret_cast<char*>(p));
            at += k;
            return static_cast<std::ptrdiff_t>(k);
        },
        [&](const unsigned char* p, std::size_t n) {
            // Returning false reports a failed write to the inflater.
            if (bWriteFails) return false;
            r.sOut.append(reinterpret_cast<const char*>(p), n);
            return true;
        });
    return r;
}

TEST(Uz2Test, GoodFilesGiveTheirPackage) {
    struct Case {
        const char* szName;
        std::size_t iSize;
        std::size_t iChunk;
        std::size_t iPiece;
    };
    // 3 * 32768 + 5 bytes make three full chunks and one of 5 bytes. With chunks of 3 bytes, the
    // tag at the start of the package ends only in the second chunk.
    const Case cases[] = {
        {"one small chunk", 300, 32768, 4096},
        {"full chunks and a last short one", 3 * 32768 + 5, 32768, 4096},
        {"exactly full chunks", 2 * 32768, 32768, 1 << 20},
        {"read one byte at a time", 1000, 256, 1},
        {"the tag split over chunks", 100, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::string sPackage = packageOf(c.iSize);
        const Inflated r = inflate(uz2Bytes(sPackage, c.iChunk), c.iPiece);
        ASSERT_TRUE(r.res) << static_cast<int>(r.res.eFault);
        EXPECT_EQ(r.sOut, sPackage);
        EXPECT_EQ(r.res.iOut, sPackage.size());
    }
}

// Each case names the fault and the file offset of the chunk it belongs to, 0 being the first
// chunk.
TEST(Uz2Test, BrokenFilesAreRefusedWithTheirReason) {
    const std::string sPackage = packageOf(40000);
    const std::string sGood = uz2Bytes(sPackage);  // a full chunk, then a short one
    const std::string sFirst = sPackage.substr(0, 32768);
    const std::string sData = zlibBytes(sFirst);
    const std::uint32_t iPacked = static_cast<std::uint32_t>(sData.size());
    const std::string sShortData = zlibBytes(sFirst.substr(0, 30000));
    const std::uint32_t iShortPacked = static_cast<std::uint32_t>(sShortData.size());
    // A chunk is 8 bytes of sizes, compressed then uncompressed, followed by its data, so the
    // second chunk starts after 8 + sData.size() bytes.
    const std::size_t iSecondAt = 8 + sData.size();
    std::string sFlipped = sGood;
    // Skips the second chunk's sizes and the two-byte zlib header, so the damage hits the
    // compressed data itself.
    sFlipped[iSecondAt + 8 + 2] = static_cast<char>(sFlipped[iSecondAt + 8 + 2] ^ 0x55);
    const std::string sText = "<html>Not Found</html>" + std::string(100, ' ');
    // As long as the size stated for it, so that the case fails for its size and not for missing
    // data.
    const std::string sHuge(33097, 'x');

    struct Case {
        const char* szName;
        std::string sFile;
        Uz2Fault eFault;
        std::uint64_t iChunkAt;
    };
    // A full chunk of 32768 bytes is good, so 32769 is one too many. The two bytes "zz" after a
    // good file read as the start of another chunk's sizes, hence CutSizes at sGood.size();
    // counted into a chunk's compressed size they are BadData instead.
    const Case cases[] = {
        {"empty", "", Uz2Fault::Empty, 0},
        {"cut inside the sizes", sGood.substr(0, 5), Uz2Fault::CutSizes, 0},
        {"cut inside the second chunk's sizes", sGood.substr(0, iSecondAt + 3), Uz2Fault::CutSizes, iSecondAt},
        {"cut inside the data", sGood.substr(0, sGood.size() - 1), Uz2Fault::CutData, iSecondAt},
        {"compressed size over the bound", uz2Chunk(33097, 100, sHuge), Uz2Fault::ChunkTooLarge, 0},
        {"uncompressed size over the bound", uz2Chunk(iPacked, 32769, sData), Uz2Fault::ChunkTooLarge, 0},
        {"compressed size zero", uz2Chunk(0, 0, ""), Uz2Fault::ChunkTooLarge, 0},
        {"bad zlib data", sFlipped, Uz2Fault::BadData, iSecondAt},
        {"not zlib at all", uz2Chunk(8, 8, "PK\x03\x04xxxx"), Uz2Fault::BadData, 0},
        {"a chunk that gives less than it states", uz2Chunk(iShortPacked, 32768, sShortData), Uz2Fault::WrongSize, 0},
        {"a chunk that gives more than it states", uz2Chunk(iPacked, 30000, sData), Uz2Fault::WrongSize, 0},
        {"trailing bytes", sGood + "zz", Uz2Fault::CutSizes, sGood.size()},
        {"trailing bytes inside a chunk", uz2Chunk(iPacked + 2, 32768, sData + "zz"), Uz2Fault::BadData, 0},
        {"a result without the package tag", uz2Bytes(sText), Uz2Fault::NotPackage, 0},
        {"a result shorter than the tag", uz2Bytes("\xC1\x83"), Uz2Fault::NotPackage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const Inflated r = inflate(c.sFile);
        EXPECT_EQ(r.res.eFault, c.eFault);
        EXPECT_EQ(r.res.iChunkAt, c.iChunkAt);
        EXPECT_FALSE(r.res);
    }
}

TEST(Uz2Test, ReadAndWriteFailuresAreTheirOwn) {
    const std::string sFile = uz2Bytes(packageOf(1000));
    Uz2Inflater inflater;
    // A negative count is a failed read, unlike 0, which ends the file.
    const Uz2Result read = inflater.run([](unsigned char*, std::size_t) -> std::ptrdiff_t { return -1; },
                                        [](const unsigned char*, std::size_t) { return true; });
    EXPECT_EQ(read.eFault, Uz2Fault::Read);
    EXPECT_EQ(inflate(sFile, 4096, true).res.eFault, Uz2Fault::Write);
}

// The suffix matches in any letter case. An empty result means there is no inner name, be it that
// the suffix is absent or that nothing stands before it.
TEST(Uz2Test, InnerNameDropsTheSuffix) {
    EXPECT_EQ(uz2InnerName("DM-Foo.ut2.uz2"), "DM-Foo.ut2");
    EXPECT_EQ(uz2InnerName("DM-Foo.ut2.UZ2"), "DM-Foo.ut2");
    EXPECT_EQ(uz2InnerName(".uz2"), "");
    EXPECT_EQ(uz2InnerName("DM-Foo.ut2"), "");
}

}  // namespace
}  // namespace vln

// Realigning one packet: the marker table, refused packets, the worked
// examples, and agreement with the byte-wise carry loop on random packets.
#include "DemoWriter.h"
#include "ZerlindDrive.h"
#include "Zerlind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct DecodeCase {
    const char* name;
    Bytes in;
    std::int32_t length;  // as passed; the buffer holds `in` and a guard byte
    std::int32_t result;
    Bytes out;  // expected bytes of `in` afterwards
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, RealignsOrRefusesAndLeavesTheNextByte) {
    const DecodeCase& c = GetParam();
    Bytes buf = c.in;
    buf.push_back(0xA5);  // the byte after the packet (the reader's NUL)
    EXPECT_EQ(kv_DecodeSinglePacket(buf.data(), c.length), c.result);
    EXPECT_EQ(Bytes(buf.begin(), buf.end() - 1), c.out);
    EXPECT_EQ(buf.back(), 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Zerlind, DecodeTable,
                         testing::Values(
                             // Each marker: FF then the marker moves up by 8 - k bits.
                             DecodeCase{"marker128", {0xFF, 0x80}, 2, ZERLIND_DONE, {0xFE, 0x01}},
                             DecodeCase{"marker64", {0xFF, 0x40}, 2, ZERLIND_DONE, {0xFC, 0x03}},
                             DecodeCase{"marker32", {0xFF, 0x20}, 2, ZERLIND_DONE, {0xF8, 0x07}},
                             DecodeCase{"marker16", {0xFF, 0x10}, 2, ZERLIND_DONE, {0xF0, 0x0F}},
                             DecodeCase{"marker8", {0xFF, 0x08}, 2, ZERLIND_DONE, {0xE0, 0x1F}},
                             DecodeCase{"marker4", {0xFF, 0x04}, 2, ZERLIND_DONE, {0xC0, 0x3F}},
                             // Worked examples.
                             DecodeCase{"text", {0x41, 0x42, 0x43, 0x80}, 4, ZERLIND_DONE, {0x82, 0x84, 0x86, 0x00}},
                             DecodeCase{"sixBits", {0x01, 0x80}, 2, ZERLIND_DONE, {0x02, 0x00}},
                             DecodeCase{"oneByte80", {0x80}, 1, ZERLIND_DONE, {0x00}},
                             DecodeCase{"oneByte04", {0x04}, 1, ZERLIND_DONE, {0x00}},
                             // Refused: no marker, the marker at bit 0 or 1, more than one bit.
                             DecodeCase{"last0", {0x41, 0x00}, 2, ZERLIND_NOT_A_PACKET, {0x41, 0x00}},
                             DecodeCase{"last1", {0x41, 0x01}, 2, ZERLIND_NOT_A_PACKET, {0x41, 0x01}},
                             DecodeCase{"last2", {0x41, 0x02}, 2, ZERLIND_NOT_A_PACKET, {0x41, 0x02}},
                             DecodeCase{"last132", {0x41, 0x84}, 2, ZERLIND_NOT_A_PACKET, {0x41, 0x84}},
                             DecodeCase{"oneByte01", {0x01}, 1, ZERLIND_NOT_A_PACKET, {0x01}},
                             // No last byte: a length of 0 (or below) is refused, nothing touched.
                             DecodeCase{"length0", {0x80}, 0, ZERLIND_NOT_A_PACKET, {0x80}},
                             DecodeCase{"lengthNegative", {0x80}, -1, ZERLIND_NOT_A_PACKET, {0x80}},
                             // Only `length` bytes count: the marker must be at length - 1.
                             DecodeCase{
                                 "shorterLength", {0x41, 0x80, 0x80}, 1, ZERLIND_NOT_A_PACKET, {0x41, 0x80, 0x80}}),
                         [](const testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(ZerlindDecode, AgreesWithTheCarryLoopForEveryLengthAndMarker) {
    std::mt19937 rng(20020927);
    for (int len = 1; len <= 511; ++len) {
        for (int k = 2; k <= 7; ++k) {
            Bytes in(static_cast<std::size_t>(len));
            for (auto& x : in) x = static_cast<std::uint8_t>(rng());
            in.back() = static_cast<std::uint8_t>(1u << k);
            Bytes buf = in;
            buf.push_back(0);
            ASSERT_EQ(kv_DecodeSinglePacket(buf.data(), len), ZERLIND_DONE);
            buf.pop_back();
            ASSERT_TRUE(zerlind_drive::carryLoop(in));
            ASSERT_EQ(buf, in) << "length " << len << " marker bit " << k;
        }
    }
}

TEST(ZerlindDecode, GivesBackWhatTheDemoWriterEncoded) {
    const Bytes plain = vln::demowriter::plainPacket({"USES PKG=Alpha", "WELCOME LEVEL=DM-1"});
    for (int k = 2; k <= 7; ++k) {
        Bytes w = vln::demowriter::encodePacket(plain, k);
        ASSERT_EQ(kv_DecodeSinglePacket(w.data(), static_cast<std::int32_t>(w.size())), ZERLIND_DONE);
        EXPECT_EQ(w, plain) << "marker bit " << k;
    }
}

}  // namespace

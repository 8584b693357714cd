#include "PackageVersion.h"

#include <cstdio>

#include "AsciiText.h"
#include "WholeFile.h"

namespace vln {

namespace {

constexpr std::uint32_t kPackageTag = 0x9E2A83C1u;
// The first file version whose header holds a GUID.
constexpr unsigned kFirstGuidVersion = 68;
constexpr std::size_t kGuidAt = 36;
constexpr std::size_t kGenerationsAt = kGuidAt + 16;

std::uint32_t le32(std::span<const unsigned char> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// The engine's compact index: a first byte with the sign (bit 7), "more
// follows" (bit 6) and six bits of value, then up to four bytes of seven bits
// each with "more follows" in bit 7. None when the bytes end first, a fifth
// byte says more follows, or the value does not fit 32 signed bits.
std::optional<std::int64_t> compactIndex(std::span<const unsigned char> b) {
    if (b.empty()) return std::nullopt;
    const bool bNegative = (b[0] & 0x80) != 0;
    std::int64_t v = b[0] & 0x3F;
    bool bMore = (b[0] & 0x40) != 0;
    int iShift = 6;
    for (std::size_t i = 1; bMore; ++i) {
        if (i >= 5 || i >= b.size()) return std::nullopt;
        v |= static_cast<std::int64_t>(b[i] & 0x7F) << iShift;
        iShift += 7;
        bMore = (b[i] & 0x80) != 0;
    }
    if (v > 0x7FFFFFFF) return std::nullopt;
    return bNegative ? -v : v;
}

}  // namespace

std::optional<PackageVersion> packageVersionOf(std::span<const unsigned char> head) {
    if (head.size() < kGenerationsAt + 1) return std::nullopt;
    if (le32(head, 0) != kPackageTag) return std::nullopt;
    const unsigned iFileVersion = head[4] | unsigned{head[5]} << 8;
    if (iFileVersion < kFirstGuidVersion) return std::nullopt;
    PackageVersion v;
    for (std::size_t i = 0; i < 4; ++i) v.guid[i] = le32(head, kGuidAt + 4 * i);
    const auto iCount = compactIndex(head.subspan(kGenerationsAt));
    if (!iCount || *iCount < 0) return std::nullopt;
    v.iGenerations = static_cast<std::uint32_t>(*iCount);
    return v;
}

std::optional<PackageVersion> packageVersionRead(const std::filesystem::path& p) {
    char head[kPackageHeadBytes];
    std::size_t iGot = 0;
    std::error_code ec;
    if (!regularFileReadHead(p, head, sizeof head, iGot, ec)) return std::nullopt;
    return packageVersionOf(std::span(reinterpret_cast<const unsigned char*>(head), iGot));
}

std::string packageGuidText(const PackageVersion& v) {
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(v.guid[0]),
                  static_cast<unsigned>(v.guid[1]), static_cast<unsigned>(v.guid[2]), static_cast<unsigned>(v.guid[3]));
    return text;
}

std::string packageVersionText(const std::optional<PackageVersion>& v) {
    return v ? "GUID " + packageGuidText(*v) : std::string("unknown");
}

bool isGuidText(std::string_view s) {
    if (s.size() != 32) return false;
    for (const char c : s) {
        const bool bDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!bDigit) return false;
    }
    return true;
}

bool guidTextEqual(std::string_view a, std::string_view b) { return equalsNoCase(a, b); }

bool packageServes(const PackageVersion& v, std::string_view sGuid, std::uint32_t iGenerations) {
    return guidTextEqual(packageGuidText(v), sGuid) && v.iGenerations >= iGenerations;
}

}  // namespace vln

// The version of a game package: the GUID that its author's first save fixed
// and the number of generations that later saves added, read from the
// package file's header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vln {

struct PackageVersion {
    std::array<std::uint32_t, 4> guid{};  // A, B, C, D as the header holds them
    std::uint32_t iGenerations = 0;

    bool operator==(const PackageVersion&) const = default;
};

// The bytes of a header that packageVersionOf needs at most: the fixed part,
// the GUID and the generation count.
inline constexpr std::size_t kPackageHeadBytes = 57;

// The version that a package's first bytes give; none ("unknown") for bytes
// that are too few, carry another tag, come from a file version before GUIDs
// were written, or hold a generation count that cannot be one. Never an
// error: a file that is not a package simply has no version.
std::optional<PackageVersion> packageVersionOf(std::span<const unsigned char> head);

// The same, read from the first bytes of the file p; none as well for a file
// that cannot be read or is not a regular file.
std::optional<PackageVersion> packageVersionRead(const std::filesystem::path& p);

// The GUID as the game writes it: the four integers in hexadecimal, eight
// upper-case digits each, A first. It names a package in a demo's package
// lines and a file in the cache ("<GUID>.uxx").
std::string packageGuidText(const PackageVersion& v);

// A version as messages name it: "GUID <GUID text>", or "unknown" for none.
std::string packageVersionText(const std::optional<PackageVersion>& v);

// Whether a text is a GUID as the game writes it: 32 hexadecimal digits,
// in either letter case.
bool isGuidText(std::string_view s);

// Whether two GUID texts name one GUID: equal without regard to letter case.
bool guidTextEqual(std::string_view a, std::string_view b);

// Whether an installed package of version v serves a need for the GUID
// sGuid with at least iGenerations generations.
bool packageServes(const PackageVersion& v, std::string_view sGuid, std::uint32_t iGenerations);

}  // namespace vln

// Writes the header of a game package file with a chosen version, for tests,
// benchmarks and the sample installation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vln::demowriter {

struct PackageHeader {
    std::array<std::uint32_t, 4> guid{};
    std::int32_t iGenerations = 1;
    std::uint16_t iFileVersion = 119;  // the game's own packages
    std::uint16_t iLicensee = 27;
};

// The engine's compact index encoding of v.
std::string compactIndexBytes(std::int32_t v);

// The header's bytes: tag, versions, flags, the six counts and offsets, the
// GUID (from file version 68 on), the generation count and one (export
// count, name count) pair per generation.
std::string packageHeaderBytes(const PackageHeader& h);

// A package file: the header followed by iBody bytes of filler.
std::string packageFileBytes(const PackageHeader& h, std::size_t iBody);

}  // namespace vln::demowriter

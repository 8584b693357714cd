// Writes the header of a game package file with a chosen version, for tests,
// benchmarks and the sample installation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vln::demowriter {

struct PackageHeader {
    std::array<std::uint32_t, 4> guid{};
    std::int32_t iGenerations = 1;
    std::uint16_t iFileVersion = 119;  // the game's own packages
    std::uint16_t iLicensee = 27;
};

// The header of a package whose GUID is the text sGuid as the game writes it
// (32 hex digits, A first); a text of another form gives a GUID of zeros.
PackageHeader headerOfGuid(const std::string& sGuid, std::int32_t iGenerations = 1);

// The engine's compact index encoding of v.
std::string compactIndexBytes(std::int32_t v);

// The header's bytes: tag, versions, flags, the six counts and offsets, the
// GUID (from file version 68 on), the generation count and one (export
// count, name count) pair per generation.
std::string packageHeaderBytes(const PackageHeader& h);

// A package file: the header followed by iBody bytes of filler.
std::string packageFileBytes(const PackageHeader& h, std::size_t iBody);

// A .uz2 file of the bytes sPackage: chunks of at most iChunk bytes each,
// compressed as zlib's compress does.
std::string uz2Bytes(const std::string& sPackage, std::size_t iChunk = 32768);

// One chunk as a .uz2 file holds it: the two sizes as given, then the data.
std::string uz2Chunk(std::uint32_t iPacked, std::uint32_t iSize, const std::string& sData);

// sBytes compressed as zlib's compress does.
std::string zlibBytes(const std::string& sBytes);

}  // namespace vln::demowriter

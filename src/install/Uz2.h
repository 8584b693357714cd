// The compressed files that game servers offer for download ("<name>.uz2"):
// chunks back to back, each a 32-bit compressed size, a 32-bit uncompressed
// size (both little-endian) and that many bytes of zlib data, which inflate
// on their own to exactly the uncompressed size. The last chunk ends at the
// end of the file; the inflated chunks in a row are a package file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vln {

inline constexpr std::uint32_t kUz2MaxCompressed = 33096;
inline constexpr std::uint32_t kUz2MaxChunk = 32768;

// Why a .uz2 file could not be inflated.
enum class Uz2Fault {
    None,
    Empty,          // no chunk at all
    CutSizes,       // the file ends inside a chunk's two sizes
    ChunkTooLarge,  // a size beyond the bounds above
    CutData,        // the file ends inside a chunk's data
    BadData,        // a chunk's data is no whole zlib stream of its stated length
    WrongSize,      // a chunk inflates to another size than it states
    NotPackage,     // what the chunks give is no package file
    Read,           // the file could not be read
    Write,          // the result could not be written
    NoMemory,       // zlib found no memory for its work
};

struct Uz2Result {
    Uz2Fault eFault = Uz2Fault::None;
    std::uint64_t iChunkAt = 0;  // where the chunk at fault starts in the file
    std::uint64_t iOut = 0;      // bytes given to the writer
    explicit operator bool() const { return eFault == Uz2Fault::None; }
};

// Reads up to n bytes into p: how many (0 at the end), or -1 on an error.
using Uz2Read = std::function<std::ptrdiff_t(unsigned char* p, std::size_t n)>;
// Takes the next n inflated bytes; false when they cannot be written.
using Uz2Write = std::function<bool(const unsigned char* p, std::size_t n)>;

// Inflates a .uz2 file chunk by chunk, holding one chunk at a time, and hands
// each chunk's bytes to write as soon as they are checked. On a fault the
// writer may have taken the chunks before the one at fault: the caller
// throws away what it wrote.
class Uz2Inflater {
public:
    Uz2Inflater();
    ~Uz2Inflater();
    Uz2Inflater(const Uz2Inflater&) = delete;
    Uz2Inflater& operator=(const Uz2Inflater&) = delete;

    Uz2Result run(const Uz2Read& read, const Uz2Write& write);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_pBuf;
};

// The name of the file that a .uz2 file holds: its own name without ".uz2"
// (in any letter case); "" for a name that does not end so or has nothing
// before it.
std::string uz2InnerName(const std::string& sName);

}  // namespace vln

// Runs every entry point of the demo reader over the bytes of one demo and
// checks each against a plain model of the reader: the fuzz target and the
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zerlind_drive {

// The realignment as the plain byte-wise carry loop, the reference for the
// library's: false (bytes unchanged) when the last byte is no end marker.
bool carryLoop(std::vector<std::uint8_t>& b);

// The library's messages as "<caption>: <text>\n" lines, in the order shown.
class MessageLog {
public:
    virtual ~MessageLog() = default;
    // Forgets what came before.
    virtual void begin() = 0;
    // The messages since begin().
    virtual std::string take() = 0;
};

// What drive() does when a check fails: the fuzz target aborts (the default),
// so that libFuzzer keeps the input; the tests throw ContractBroken, so that
// one broken file fails its own test case and the others still run.
enum class OnFailure { Abort, Throw };
void setOnFailure(OnFailure eMode);

// A failed check: what differs, and where the library and the model part.
class ContractBroken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the bytes as a demo into sFolder (ending in a separator), enumerates
// its packages, dumps it and realigns its first bytes as one packet. Fails
// (as set by setOnFailure) when a result breaks the library's contract or differs from the model's:
// the entries and results of the enumeration, the dump's bytes and the
// messages of both.
void drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder, MessageLog& log);

}  // namespace zerlind_drive

/*
 * Checks the Zerlind library against a plain model of it on one input. drive() writes the bytes to
 * a demo file, runs the library's enumeration and dump over it, and compares results, text and
 * messages with what enumerateModel() and dumpModel() derive from the same bytes in memory. Both
 * models pull packets from Frames and cut them up with linesOf() and tokensOf(). checkDecode()
 * then tries the packet decoder on the raw bytes. A mismatch ends in fail(), which throws or
 * aborts as the shared gOnFailure says.
 */
#include "ZerlindDrive.h"

#include "ModelText.h"
#include "Zerlind.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace zerlind_drive {

namespace {
OnFailure gOnFailure = OnFailure::Abort;
}  // namespace

// Holds for every later failure until the next call, so a caller that wants ContractBroken thrown
// sets it before drive().
void setOnFailure(OnFailure eMode) { gOnFailure = eMode; }

bool carryLoop(std::vector<std::uint8_t>& b) {
    int s = 0;
    // A byte of 1 << k gives s = 16 - k, a net left shift of 8 - k bits: 4 moves the packet by 6
    // bits, 128 by 1. The packet must not be empty, because back() reads its last byte.
    switch (b.back()) {
        case 4:
            s = 14;
            break;
        case 8:
            s = 13;
            break;
        case 16:
            s = 12;
            break;
        case 32:
            s = 11;
            break;
        case 64:
            s = 10;
            break;
        case 128:
            s = 9;
            break;
        default:
            return false;
    }
    std::int32_t carry = 0;
    for (auto& x : b) {
        // t keeps more than the byte stored: its bits above 7 pass through carry into the low end
        // of the next byte. With s = 14, the bytes 41 04 (hex) give t = 0x1040, then 0x110, and
        // become 40 10.
        std::int32_t t = ((static_cast<std::int32_t>(x) << s) + carry) >> 8;
        carry = t;
        x = static_cast<std::uint8_t>(t & 0xFF);
    }
    return true;
}

namespace {

[[noreturn]] void fail(const std::string& sWhat) {
    const std::string sText = "zerlind contract broken: " + sWhat;
    if (gOnFailure == OnFailure::Throw) throw ContractBroken(sText);
    std::fprintf(stderr, "%s\n", sText.c_str());
    std::abort();
}

void expectSame(const std::string& sGot, const std::string& sWant, const char* sWhat) {
    if (sGot == sWant) return;
    // When one text is the start of the other, i stops at the shorter length, where substr() still
    // works and gives an empty tail.
    std::size_t i = 0;
    while (i < sGot.size() && i < sWant.size() && sGot[i] == sWant[i]) ++i;
    char szWhere[128];
    std::snprintf(szWhere, sizeof szWhere, "\nfirst difference at byte %zu of %zu (model %zu)\n", i, sGot.size(),
                  sWant.size());
    fail(sWhat + std::string(szWhere) + "library: " + sGot.substr(i, 200) + "\nmodel:   " + sWant.substr(i, 200));
}

// ---- the model: frames read word by word, every packet realigned by the
// carry loop, lines walked one by one ----

enum class Outcome { Ready, EndOfFile, TooLarge, Undecodable };

class Frames {
public:
    Frames(const std::uint8_t* pData, std::size_t n) : m_p(pData), m_n(n) {}

    // The next packet of a frame, realigned; frames of length 0 pass.
    Outcome next(std::vector<std::uint8_t>& packet) {
        for (;;) {
            bool bShort = false;
            std::uint32_t size = 0;
            for (int i = 0; i < 3; ++i) {
                std::uint8_t w[4] = {0, 0, 0, 0};
                // All three words are read even after a short one, which settles what readed()
                // reports: 10 bytes left are delivered as 4, 4 and 2, so 2; 6 bytes left as 4, 2
                // and 0, so 0.
                bShort |= read(w, 4) < 4;
                size = static_cast<std::uint32_t>(w[0] | (w[1] << 8) | (w[2] << 16)) |
                       (static_cast<std::uint32_t>(w[3]) << 24);
            }
            // This test precedes those of the size, since a size with missing bytes means nothing.
            if (bShort) return Outcome::EndOfFile;
            if (size >= 512) return Outcome::TooLarge;
            if (size == 0) continue;
            packet.assign(size, 0);
            if (read(packet.data(), size) < size) return Outcome::EndOfFile;
            return carryLoop(packet) ? Outcome::Ready : Outcome::Undecodable;
        }
    }
    // What the last read delivered.
    long readed() const { return m_readed; }

private:
    std::size_t read(std::uint8_t* pDst, std::size_t want) {
        // m_pos never passes m_n, so the subtraction cannot wrap; at the end of the data k is 0.
        const std::size_t k = std::min(want, m_n - m_pos);
        std::copy(m_p + m_pos, m_p + m_pos + k, pDst);
        m_pos += k;
        m_readed = static_cast<long>(k);
        return k;
    }

    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
    long m_readed = 0;
};

// The lines of a realigned packet: from offset 7, a two-byte prefix and a
// text up to its NUL, while the prefix lies in the packet and is not NUL.
std::vector<std::string> linesOf(std::vector<std::uint8_t> packet) {
    const std::size_t L = packet.size();
    // The added NUL ends a last text that has none. L leaves it out, so a prefix in the packet's
    // last two bytes still gives a line, with empty text.
    packet.push_back(0);
    std::vector<std::string> lines;
    std::size_t c = 7;
    while (c + 2 <= L && packet[c] != 0) {
        std::string text(reinterpret_cast<const char*>(&packet[c + 2]));
        c += 2 + text.size() + 1;
        lines.push_back(std::move(text));
    }
    return lines;
}

std::vector<std::string> tokensOf(const std::string& sLine) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < sLine.size()) {
        if (sLine[i] == ' ') {
            ++i;
            continue;
        }
        // Without a further space find() gives npos, and min() turns that into the end of the
        // line.
        const std::size_t e = std::min(sLine.find(' ', i), sLine.size());
        tokens.push_back(sLine.substr(i, e - i));
        i = e;
    }
    return tokens;
}

std::string keyOf(const std::string& sToken) {
    // Three letters decide the key, so SIZ=9 and Size=9 mean the same.
    std::string k = sToken.substr(0, 3);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

using model_text::toInt;

std::string entryText(const std::string& sGuid, const std::string& sPkg, std::int32_t flags, std::int32_t size,
                      std::int32_t gen, const std::string& sFname) {
    // A line "PKG=Core SIZ=12" becomes "Core||0|12|0|".
    return sPkg + "|" + sGuid + "|" + std::to_string(flags) + "|" + std::to_string(size) + "|" + std::to_string(gen) +
           "|" + sFname + "\n";
}

std::string lettiOf(long dwReaded) { return "Letti: " + std::to_string(dwReaded); }

const char kTooLarge[] = "Zerlind: Dimensione pacchetto troppo grande.\n";

// The enumeration: each call's result and entry, one a line, then the messages.
struct Enumeration {
    std::string steps;
    std::string messages;
};

Enumeration enumerateModel(const std::uint8_t* pData, std::size_t n) {
    Enumeration out;
    Frames frames(pData, n);
    std::vector<std::string> lines;
    std::size_t iNext = 0;
    for (;;) {
        // The fields start afresh for each call, so a key that a line lacks shows as empty or 0
        // and not as the previous line's value.
        std::string guid, pkg, fname;
        std::int32_t flags = 0, size = 0, gen = 0;
        int result = ZERLIND_ENTRY;
        // Lines left from the last packet are used up first. A packet without lines keeps iNext
        // equal to lines.size(), so the loop goes on to the next one.
        while (result == ZERLIND_ENTRY && iNext == lines.size()) {
            std::vector<std::uint8_t> packet;
            switch (frames.next(packet)) {
                case Outcome::EndOfFile:
                    out.messages += "Zerlind: " + lettiOf(frames.readed()) + "\n";
                    result = ZERLIND_END_OF_FILE;
                    break;
                case Outcome::TooLarge:
                    out.messages += kTooLarge;
                    result = ZERLIND_NO_ENTRY;
                    break;
                case Outcome::Undecodable:
                    result = ZERLIND_NO_ENTRY;
                    break;
                case Outcome::Ready:
                    lines = linesOf(packet);
                    iNext = 0;
                    break;
            }
        }
        if (result == ZERLIND_ENTRY) {
            for (const std::string& tok : tokensOf(lines[iNext])) {
                const std::string key = keyOf(tok);
                const std::size_t eq = tok.find('=');
                // LEV is tested before the '=' check, so it ends the enumeration with or without a
                // value. Fields set by earlier tokens of that line remain in the final step.
                if (key == "LEV") {
                    result = ZERLIND_NO_ENTRY;
                    break;
                }
                if (eq == std::string::npos) continue;
                const std::string val = tok.substr(eq + 1);
                // Texts are cut to one less than the field length to leave room for the NUL. If a
                // key is repeated in a line, the last value wins.
                if (key == "GUI")
                    guid = val.substr(0, ZERLIND_GUID_LEN - 1);
                else if (key == "PKG")
                    pkg = val.substr(0, ZERLIND_PKG_LEN - 1);
                else if (key == "FLA")
                    flags = toInt(val);
                else if (key == "SIZ")
                    size = toInt(val);
                else if (key == "GEN")
                    gen = toInt(val);
                else if (key == "FNA")
                    fname = val.substr(0, ZERLIND_FNAME_LEN - 1);
            }
            if (result == ZERLIND_ENTRY) ++iNext;
        }
        // The call that ends the enumeration is recorded too, so its result and fields are
        // compared like the others.
        out.steps += std::to_string(result) + " " + entryText(guid, pkg, flags, size, gen, fname);
        if (result != ZERLIND_ENTRY) return out;
    }
}

// The dump: its bytes, then the messages.
struct Dump {
    std::string bytes;
    std::string messages;
};

// Unlike the enumeration, the dump runs on past a LEV line. An undecodable packet ends it without
// a message, and what was dumped before stays.
Dump dumpModel(const std::uint8_t* pData, std::size_t n) {
    Dump out;
    Frames frames(pData, n);
    for (;;) {
        std::vector<std::uint8_t> packet;
        switch (frames.next(packet)) {
            case Outcome::EndOfFile:
                out.messages += "FINE...: " + lettiOf(frames.readed()) + "\n";
                return out;
            case Outcome::TooLarge:
                out.messages += kTooLarge;
                return out;
            case Outcome::Undecodable:
                return out;
            case Outcome::Ready:
                for (const std::string& line : linesOf(packet)) {
                    // A line without tokens still gets its row of dashes.
                    for (const std::string& tok : tokensOf(line)) out.bytes += tok + "\r\n";
                    out.bytes += std::string(50, '-') + "\r\n";
                }
                break;
        }
    }
}

void checkDecode(const std::uint8_t* pData, std::size_t n) {
    // The input is taken here as one bare packet without a frame header; 600 bytes go beyond the
    // 511 that Frames accepts.
    const std::size_t len = n < 600 ? n : 600;
    std::vector<std::uint8_t> buf(pData, pData + len);
    buf.push_back(0x5A);  // must stay untouched
    std::vector<std::uint8_t> ref(pData, pData + len);
    const int r = kv_DecodeSinglePacket(buf.data(), static_cast<std::int32_t>(len));
    // The length test must come first, as carryLoop() needs a last byte.
    const bool ok = len > 0 && carryLoop(ref);
    if (r != (ok ? ZERLIND_DONE : ZERLIND_NOT_A_PACKET)) fail("kv_DecodeSinglePacket result");
    if (buf.back() != 0x5A) fail("kv_DecodeSinglePacket wrote past the packet");
    buf.pop_back();
    // An accepted packet must match the model's bytes, and a refused one must come back unchanged.
    if (ok ? buf != ref : std::memcmp(buf.data(), pData, len) != 0) fail("kv_DecodeSinglePacket bytes");
}

// Text buffers with 8 spare bytes behind each field. e points into this same object, so a copy
// would still refer to the buffers of the original.
struct GuardedEntry {
    char guid[ZERLIND_GUID_LEN + 8];
    char pkg[ZERLIND_PKG_LEN + 8];
    char fname[ZERLIND_FNAME_LEN + 8];
    PackEntry e;

    GuardedEntry() {
        std::memset(guid, 0x5A, sizeof guid);
        std::memset(pkg, 0x5A, sizeof pkg);
        std::memset(fname, 0x5A, sizeof fname);
        e = PackEntry{guid, pkg, 0, 0, 0, fname};
    }
    void check() const {
        for (int i = 0; i < 8; ++i)
            if (guid[ZERLIND_GUID_LEN + i] != 0x5A || pkg[ZERLIND_PKG_LEN + i] != 0x5A ||
                fname[ZERLIND_FNAME_LEN + i] != 0x5A)
                fail("a text field overflowed");
        // The fill holds no NUL, so a short enough length shows that the library wrote a
        // terminator, even in a call that gave no entry.
        if (std::strlen(guid) >= ZERLIND_GUID_LEN || std::strlen(pkg) >= ZERLIND_PKG_LEN ||
            std::strlen(fname) >= ZERLIND_FNAME_LEN)
            fail("a text field is not terminated");
    }
};

}  // namespace

void drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder, MessageLog& log) {
    const std::string path = sFolder + "in.dem";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) fail("cannot write the input file");
    if (n > 0 && std::fwrite(pData, 1, n, f) != n) fail("cannot write the input file");
    std::fclose(f);

    GuardedEntry g;
    std::string steps;
    log.begin();
    // FindNextPack() is given no file name, so the library itself keeps the enumeration begun
    // here; first, next and close must run in this order.
    int r = FindFirstPack("in.dem", sFolder.c_str(), &g.e);
    g.check();
    steps += std::to_string(r) + " " + entryText(g.guid, g.pkg, g.e.flags, g.e.size, g.e.gen, g.fname);
    // Each ZERLIND_ENTRY consumes a line, so the file bounds the enumeration.
    while (r == ZERLIND_ENTRY) {
        r = FindNextPack(&g.e);
        g.check();
        steps += std::to_string(r) + " " + entryText(g.guid, g.pkg, g.e.flags, g.e.size, g.e.gen, g.fname);
    }
    if (r != ZERLIND_NO_ENTRY && r != ZERLIND_END_OF_FILE) fail("FindNextPack result");
    // The second close finds nothing left to close and must still report ZERLIND_CLOSED.
    if (FindClosePack() != ZERLIND_CLOSED || FindClosePack() != ZERLIND_CLOSED) fail("FindClosePack result");
    const Enumeration want = enumerateModel(pData, n);
    expectSame(steps, want.steps, "the enumeration differs from the model's");
    expectSame(log.take(), want.messages, "the enumeration's messages differ from the model's");

    log.begin();
    if (kv_GetFileInfo("in.dem", sFolder.c_str()) != ZERLIND_DONE) fail("kv_GetFileInfo result");
    const Dump wantDump = dumpModel(pData, n);
    expectSame(log.take(), wantDump.messages, "the dump's messages differ from the model's");
    // The dump's name is the demo's whole name with a suffix, "in.dempacks.txt". Binary mode keeps
    // each \r\n as written, and a file that cannot be opened reads as empty text.
    std::ifstream in(path + "packs.txt", std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expectSame(dump, wantDump.bytes, "the dump differs from the model's");

    checkDecode(pData, n);
}

}  // namespace zerlind_drive

#include "ZerlindDrive.h"

#include "Zerlind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zerlind_drive {

bool carryLoop(std::vector<std::uint8_t>& b)
{
    int s = 0;
    switch (b.back()) {
    case 4: s = 14; break;
    case 8: s = 13; break;
    case 16: s = 12; break;
    case 32: s = 11; break;
    case 64: s = 10; break;
    case 128: s = 9; break;
    default: return false;
    }
    std::int32_t carry = 0;
    for (auto& x : b) {
        std::int32_t t = ((static_cast<std::int32_t>(x) << s) + carry) >> 8;
        carry = t;
        x = static_cast<std::uint8_t>(t & 0xFF);
    }
    return true;
}

namespace {

[[noreturn]] void fail(const char* sWhat)
{
    std::fprintf(stderr, "zerlind contract broken: %s\n", sWhat);
    std::abort();
}

void checkDecode(const std::uint8_t* pData, std::size_t n)
{
    const std::size_t len = n < 600 ? n : 600;
    std::vector<std::uint8_t> buf(pData, pData + len);
    buf.push_back(0x5A);  // must stay untouched
    std::vector<std::uint8_t> ref(pData, pData + len);
    const int r = kv_DecodeSinglePacket(buf.data(), static_cast<std::int32_t>(len));
    const bool ok = len > 0 && carryLoop(ref);
    if (r != (ok ? 0 : -2))
        fail("kv_DecodeSinglePacket result");
    if (buf.back() != 0x5A)
        fail("kv_DecodeSinglePacket wrote past the packet");
    buf.pop_back();
    if (ok ? buf != ref : std::memcmp(buf.data(), pData, len) != 0)
        fail("kv_DecodeSinglePacket bytes");
}

struct GuardedEntry {
    char guid[ZERLIND_GUID_LEN + 8];
    char pkg[ZERLIND_PKG_LEN + 8];
    char fname[ZERLIND_FNAME_LEN + 8];
    PackEntry e;

    GuardedEntry()
    {
        std::memset(guid, 0x5A, sizeof guid);
        std::memset(pkg, 0x5A, sizeof pkg);
        std::memset(fname, 0x5A, sizeof fname);
        e = PackEntry{guid, pkg, 0, 0, 0, fname};
    }
    void check() const
    {
        for (int i = 0; i < 8; ++i)
            if (guid[ZERLIND_GUID_LEN + i] != 0x5A || pkg[ZERLIND_PKG_LEN + i] != 0x5A ||
                fname[ZERLIND_FNAME_LEN + i] != 0x5A)
                fail("a text field overflowed");
        if (std::strlen(guid) >= ZERLIND_GUID_LEN || std::strlen(pkg) >= ZERLIND_PKG_LEN ||
            std::strlen(fname) >= ZERLIND_FNAME_LEN)
            fail("a text field is not terminated");
    }
};

}  // namespace

void drive(const std::uint8_t* pData, std::size_t n, const std::string& sFolder)
{
    const std::string path = sFolder + "in.dem";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        fail("cannot write the input file");
    if (n > 0 && std::fwrite(pData, 1, n, f) != n)
        fail("cannot write the input file");
    std::fclose(f);

    GuardedEntry g;
    int r = FindFirstPack("in.dem", sFolder.c_str(), &g.e);
    g.check();
    // Each result of 1 consumes a line, so the file bounds the enumeration.
    while (r == 1) {
        r = FindNextPack(&g.e);
        g.check();
    }
    if (r != 0 && r != -3)
        fail("FindNextPack result");
    if (FindClosePack() != 1 || FindClosePack() != 1)
        fail("FindClosePack result");

    if (kv_GetFileInfo("in.dem", sFolder.c_str()) != 0)
        fail("kv_GetFileInfo result");

    checkDecode(pData, n);
}

}  // namespace zerlind_drive

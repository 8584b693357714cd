// A function of a system library looked up by name, for calls that older
// systems (or Windows itself, for Wine's own) do not have.
#pragma once

#include <windows.h>

#include <cstring>

namespace vln::win32 {

// The function szName of the loaded library szDll as type Fn; nullptr when
// either is missing.
template <class Fn>
Fn procOf(const char* szDll, const char* szName) {
    HMODULE h = GetModuleHandleA(szDll);
    if (!h) return nullptr;
    FARPROC p = GetProcAddress(h, szName);
    Fn fn = nullptr;
    static_assert(sizeof(fn) == sizeof(p));
    std::memcpy(&fn, &p, sizeof fn);  // a function pointer of another type, without a cast warning
    return fn;
}

}  // namespace vln::win32

// The demo reader library Zerlind, loaded at run time by file name and kept
// for the life of the process (in AppContext::zerlind). The program never
// links against it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DynLib.h"
#include "Zerlind.h"

namespace vln {

class ZerlindLib {
public:
    // Loads the library from sProgramFolder first, then by its bare name
    // through the system's search, and binds the functions the program needs.
    // Always returns an object; ok() tells whether it can be used.
    static std::shared_ptr<ZerlindLib> load(const std::string& sProgramFolder);

    bool ok() const { return m_bOk; }
    // Why the library cannot be used, naming the file looked for ("" when ok()).
    const std::string& problem() const { return m_sProblem; }

    int32_t findFirstPack(const char* szFileName, const char* szFolder, PackEntry* pEntry) const {
        return m_pfnFirst(szFileName, szFolder, pEntry);
    }
    int32_t findNextPack(PackEntry* pEntry) const { return m_pfnNext(pEntry); }
    int32_t findClosePack() const { return m_pfnClose(); }

private:
    DynLib m_lib;
    PFN_FindFirstPack m_pfnFirst = nullptr;
    PFN_FindNextPack m_pfnNext = nullptr;
    PFN_FindClosePack m_pfnClose = nullptr;
    bool m_bOk = false;
    std::string m_sProblem;
};

}  // namespace vln

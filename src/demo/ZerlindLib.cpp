/*
 * Binds the demo reader's enumeration functions at run time. A failed step returns the object
 * early with m_sProblem set and the function pointers still null. The find wrappers call straight
 * through those pointers, so ok() must be true before they are used.
 */
#include "ZerlindLib.h"

#include "NativePath.h"

namespace vln {
namespace {

// Every export of the library; one that lacks any of them is not the library
// this program was built for.
constexpr const char* kExports[] = {"FindFirstPack", "FindNextPack", "FindClosePack", "kv_GetFileInfo",
                                    "kv_DecodeSinglePacket"};

}  // namespace

std::shared_ptr<ZerlindLib> ZerlindLib::load(const std::string& sProgramFolder) {
    auto pLib = std::make_shared<ZerlindLib>();
    const std::string sName = DynLib::fileName("Zerlind");

    std::string sLooked;  // every place tried, for the message
    if (!sProgramFolder.empty()) {
        const std::string sLocal = nativePath(sProgramFolder + (endsWithSeparator(sProgramFolder) ? "" : "\\") + sName);
        sLooked = sLocal;
        pLib->m_lib.open(sLocal);
    }
    if (!pLib->m_lib.isOpen()) {
        // The message supplies the outer quotes, so two tries read as "A" or "B".
        sLooked += sLooked.empty() ? sName : "\" or \"" + sName;
        if (!pLib->m_lib.open(sName)) {
            pLib->m_sProblem = "The demo reader library \"" + sLooked +
                               "\" could not be loaded, so missing packages cannot be listed.\r\n" +
                               pLib->m_lib.error();
            return pLib;
        }
        // The bare name was what opened, so a message about a lacking export must not name the
        // local path.
        sLooked = sName;
    }

    // A local library that opens but fails here is not followed by a try of the bare name.
    for (const char* szExport : kExports) {
        if (!pLib->m_lib.symbol(szExport)) {
            pLib->m_sProblem = "The demo reader library \"" + sLooked + "\" lacks the function " + szExport +
                               ", so missing packages cannot be listed.";
            return pLib;
        }
    }
    pLib->m_pfnFirst = pLib->m_lib.symbolAs<PFN_FindFirstPack>("FindFirstPack");
    pLib->m_pfnNext = pLib->m_lib.symbolAs<PFN_FindNextPack>("FindNextPack");
    pLib->m_pfnClose = pLib->m_lib.symbolAs<PFN_FindClosePack>("FindClosePack");
    pLib->m_bOk = true;
    return pLib;
}

}  // namespace vln

#include "MCore.h"

#include "FileProbe.h"
#include "NativePath.h"

namespace vln {

std::string pathAddSlash(const std::string& sPath) {
    if (endsWithSeparator(sPath)) return sPath;
    return sPath + "\\";
}

bool fileExists(const std::string& sPath) {
    return canOpenForReading(nativePath(sPath));
}

}  // namespace vln

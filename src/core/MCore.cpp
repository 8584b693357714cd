#include "MCore.h"

#include <fstream>

#include "NativePath.h"

namespace vln {

std::string pathAddSlash(const std::string& sPath) {
    if (endsWithSeparator(sPath)) return sPath;
    return sPath + "\\";
}

bool fileExists(const std::string& sPath) {
    // TODO(platform): folders, sharing
    std::ifstream f(fsPath(sPath), std::ios::binary);
    return f.is_open();
}

}  // namespace vln

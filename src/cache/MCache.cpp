#include "MCache.h"

// TODO(cache): the cache tab.
namespace vln {
void cacheListFill(AppContext&, IList& lstCache) { lstCache.clear(); }
std::string convTableGet(AppContext&) { return "Convert to: \r\n"; }
void cacheExtract(AppContext&, IList&, bool) {}
}  // namespace vln

// The Cache tab: the game's cache index, the conversion table and the
// extraction of cached files under their actual names.
#pragma once

#include <string>

#include "AppContext.h"
#include "IList.h"

namespace vln {

void cacheListFill(AppContext& ctx, IList& lstCache);
std::string convTableGet(AppContext& ctx);

// Click of btnCache element 0: extracts the selected rows of lstCache.
void cacheExtract(AppContext& ctx, IList& lstCache, bool bDelete);

}  // namespace vln

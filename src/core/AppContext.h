// What the Qt-free modules act on: the settings store, the platform services
// and the dialogs, passed in rather than kept in hidden globals.
#pragma once

#include <memory>

#include "CCfgIO.h"
#include "IDialogs.h"
#include "Platform.h"

namespace vln {

struct CacheState;  // what the cache module keeps (src/cache/CacheState.h)
struct DemoState;   // what the demo module keeps (src/demo/DemoState.h)

struct AppContext {
    CCfgIO& gCfg;  // the settings, bound to "VLN.cfg" in the program folder
    IPlatform& platform;
    IDialogs& dialogs;

    // The state that one module keeps between calls, made by that module on
    // first use (cacheState(ctx), demoState(ctx)); the others never look in.
    std::shared_ptr<CacheState> cache;
    std::shared_ptr<DemoState> demo;

    // Set by Main when "VLN.cfg" exists but could not be read: shutdown must
    // not replace the user's settings with what little was read.
    bool bCfgUnreadable = false;

    // Set by the first appExit: a run shuts down once, however many ways of
    // closing the window ask for it.
    bool bShutDown = false;
};

}  // namespace vln

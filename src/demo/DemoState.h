// What the demo module keeps between two calls: the demo reader, the rows of
// the Demo tab's lists as last filled, and the demos' details read so far.
// The application context holds it for the module, unseen by the others.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"

namespace vln {

class ZerlindLib;
struct DemoDetailsMemo;

struct DemoState {
    // The demo reader, loaded the first time the Demo tab needs it.
    std::shared_ptr<ZerlindLib> zerlind;

    // The rows of the demo list as last filled: row by row, the folder entry
    // that was listed. A row's commands act on that entry (its name's bytes
    // as the folder gave them), never on the row's text read back as a path.
    std::vector<std::filesystem::path> shownDemos;

    // The lines of the "Missing Packages" list as last filled: the demo file
    // they belong to and, line by line, the package's GUID, the key of the
    // cache index entry that holds the version the demo needs ("" when it is
    // not cached) and the installed file of another version ("" for a
    // package that is missing).
    struct ShownPacks {
        std::filesystem::path demoFile;
        std::vector<std::string> vGuids;
        std::vector<std::string> vCacheKeys;
        std::vector<std::filesystem::path> vInstalled;
    } shownPacks;

    // The details of the demos whose tips were shown, per file, with the
    // size and time of last change the file had when they were read.
    std::shared_ptr<DemoDetailsMemo> demoDetails;
};

// The demo module's state in ctx, made the first time it is asked for.
inline DemoState& demoState(AppContext& ctx) {
    if (!ctx.demo) ctx.demo = std::make_shared<DemoState>();
    return *ctx.demo;
}

// The same for reading: an empty state when the module has kept none yet.
inline const DemoState& demoState(const AppContext& ctx) {
    static const DemoState kNone;
    return ctx.demo ? *ctx.demo : kNone;
}

}  // namespace vln

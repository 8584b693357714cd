// What the Qt-free modules act on: the settings store, the platform services
// and the dialogs, passed in rather than kept in hidden globals.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CCfgIO.h"
#include "IDialogs.h"
#include "Platform.h"

namespace vln {

class ZerlindLib;        // the demo reader library, loaded on first use (demo module)
struct DemoDetailsMemo;  // the demos' details read so far (demo module)

struct AppContext {
    CCfgIO& gCfg;  // the settings, bound to "VLN.cfg" in the program folder
    IPlatform& platform;
    IDialogs& dialogs;

    // The cache index as last read by a refresh of the cache list.
    std::unique_ptr<CCfgIO> gCacheIni;

    // The demo reader, loaded the first time the Demo tab needs it.
    std::shared_ptr<ZerlindLib> zerlind;

    // Set by Main when "VLN.cfg" exists but could not be read: shutdown must
    // not replace the user's settings with what little was read.
    bool bCfgUnreadable = false;

    // Set by the first appExit: a run shuts down once, however many ways of
    // closing the window ask for it.
    bool bShutDown = false;

    // The rows of the Demo tab's demo list as last filled: row by row, the
    // folder entry that was listed. A row's commands act on that entry (its
    // name's bytes as the folder gave them), never on the row's text read
    // back as a path.
    std::vector<std::filesystem::path> shownDemos{};

    // The lines of the Demo tab's "Missing Packages" list as last filled: the
    // demo file they belong to and, line by line, the package's GUID and the
    // key of the cache index entry that holds the package ("" when it is not
    // cached).
    struct ShownPacks {
        std::filesystem::path demoFile;
        std::vector<std::string> vGuids;
        std::vector<std::string> vCacheKeys;
    } shownPacks{};

    // Whether a cache file and its installed copy hold the same bytes, as
    // last learnt by a comparison or by the extraction that made the copy,
    // with the size and time of last change that each file had then. Keyed
    // by the installed copy's path in ASCII lower case, so that a file that
    // is replaced loses every note of it, whatever the spelling of its name.
    // The Cache tab's marks use an answer only while both files keep those
    // facts.
    struct SameBytesNote {
        std::filesystem::path cached;
        std::filesystem::path installed;
        std::uintmax_t iCachedSize = 0;
        std::int64_t iCachedTime = 0;  // file clock ticks
        std::uintmax_t iInstalledSize = 0;
        std::int64_t iInstalledTime = 0;
        bool bSame = false;
    };
    // The cache index's text that gCacheIni was read from, while the store
    // still holds exactly what that text gives (none once it was changed).
    std::optional<std::string> cacheIniText{};

    using SameBytesNotes = std::multimap<std::string, SameBytesNote>;
    SameBytesNotes sameBytesNotes{};

    // The details of the demos whose tips were shown, per file, with the
    // size and time of last change the file had when they were read.
    std::shared_ptr<DemoDetailsMemo> demoDetails{};
};

}  // namespace vln

// The demo list and the details of the selected demo.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "DemoShared.h"
#include "FileProbe.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"
#include "SafeCopy.h"

namespace vln {
namespace fs = std::filesystem;
using demo::demoNameSplit;
using demo::entriesOf;
using demo::listedDemo;
using demo::systemFolder;

void demosFill(AppContext& ctx, IList& lstDemos) {
    int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0) iSel = 0;
    lstDemos.clear();

    struct Demo {
        std::string sName;  // shown: the file name up to its last period
        fs::path file;      // the entry as listed
    };
    std::vector<Demo> vDemos;
    const std::string sSystem = systemFolder(ctx);
    // A demo that a rename cut off by a crash left under its temporary name
    // is listed under its own name again.
    if (!sSystem.empty()) renameLeftoversRestore(fsPath(sSystem));
    std::error_code ec;
    for (fs::directory_iterator it = entriesOf(sSystem, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sFile = fsString(it->path().filename());
        if (sFile.size() < 4) continue;
        if (asciiUppered(sFile.substr(sFile.size() - 4)) != ".DEM") continue;
        // Normal files only: not a folder, nor a hidden or system file.
        if (!isNormalFile(*it)) continue;
        vDemos.push_back({demoNameSplit(it->path()).first, it->path()});
    }
    std::sort(vDemos.begin(), vDemos.end(), [](const Demo& a, const Demo& b) {
        if (a.sName != b.sName) return listOrderLess(a.sName, b.sName);
        return a.file < b.file;
    });
    // The entries first: selecting a row below asks for its entry.
    ctx.shownDemos.clear();
    for (const Demo& d : vDemos) ctx.shownDemos.push_back(d.file);
    for (const Demo& d : vDemos) lstDemos.add(d.sName);

    const int32_t iCount = lstDemos.count();
    if (iSel >= iCount) iSel = iCount - 1;
    if (iCount > 0) lstDemos.select(iSel);
}

std::string demoListClick(AppContext& ctx, const IList& lstDemos, IList& lstPacks,
                          const std::function<void(const std::string&)>& fnDateShow) {
    const auto show = [&](std::string sDate) {
        if (fnDateShow) fnDateShow(sDate);
        return sDate;
    };
    const int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0) {
        lstPacks.clear();
        return show({});
    }
    // The entry that the row was listed from, as it was listed.
    const fs::path path = listedDemo(ctx, lstDemos, iSel);
    if (path.empty()) {
        lstPacks.clear();
        return show("File not found");
    }

    std::error_code ec;
    const fs::file_time_type tChanged = fs::last_write_time(path, ec);
    if (ec) {
        // The demo went away since the list was filled: say so and leave the
        // library alone; the next visit of the tab refills the list.
        lstPacks.clear();
        std::error_code ecExists;
        if (!fs::exists(path, ecExists) && !ecExists) return show("File not found");
        return show(systemText(ec));
    }
    const int64_t iUnix = unixTimeOf(tChanged);
    // The date first: the library's messages about this demo come later.
    std::string sDate = show(ctx.platform.dateTimeText(iUnix));

    packsFill(ctx, lstPacks, path);
    return sDate;
}
}  // namespace vln

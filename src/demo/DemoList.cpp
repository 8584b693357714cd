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
        std::string sKey;   // sName with ASCII letters in upper case: the list's order
        std::string sName;  // shown: the file name up to its last period
        fs::path file;      // the entry as listed
    };
    std::vector<Demo> vDemos;
    const std::string sSystem = systemFolder(ctx);
    // Lists the folder; true when an entry is a leftover of a rename cut off
    // by a crash.
    const auto scan = [&] {
        vDemos.clear();
        bool bLeftover = false;
        std::error_code ec;
        for (fs::directory_iterator it = entriesOf(sSystem, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (isRenameLeftoverName(p)) bLeftover = true;
            const std::string sFile = fsString(p.filename());
            if (sFile.size() < 4) continue;
            if (asciiUppered(sFile.substr(sFile.size() - 4)) != ".DEM") continue;
            // Normal files only: not a folder, nor a hidden or system file.
            if (!isNormalFile(*it)) continue;
            std::string sName = demoNameSplit(p).first;
            std::string sKey = asciiUppered(sName);
            vDemos.push_back({std::move(sKey), std::move(sName), p});
        }
        return bLeftover;
    };
    // A demo that a rename cut off by a crash left under its temporary name
    // is listed under its own name again.
    if (scan() && !sSystem.empty() && renameLeftoversRestore(fsPath(sSystem)) > 0) scan();
    // listOrderLess, by keys made once; an order of positions, so that the
    // sort moves no names.
    std::vector<size_t> order(vDemos.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&vDemos](size_t ia, size_t ib) {
        const Demo& a = vDemos[ia];
        const Demo& b = vDemos[ib];
        if (const int c = a.sKey.compare(b.sKey); c != 0) return c < 0;
        if (const int c = a.sName.compare(b.sName); c != 0) return c < 0;
        return a.file < b.file;
    });
    // The entries first: selecting a row below asks for its entry.
    std::vector<fs::path>& shownDemos = demoState(ctx).shownDemos;
    shownDemos.clear();
    shownDemos.reserve(order.size());
    for (const size_t i : order) shownDemos.push_back(std::move(vDemos[i].file));
    for (const size_t i : order) lstDemos.add(vDemos[i].sName);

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

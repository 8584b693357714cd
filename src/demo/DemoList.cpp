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
using demo::demoPath;
using demo::entriesOf;
using demo::systemFolder;

void demosFill(AppContext& ctx, IList& lstDemos) {
    int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0) iSel = 0;
    lstDemos.clear();

    // (upper-case sort key, shown name)
    std::vector<std::pair<std::string, std::string>> vDemos;
    const std::string sSystem = systemFolder(ctx);
    // A demo that a rename cut off by a crash left under its temporary name
    // is listed under its own name again.
    if (!sSystem.empty()) renameLeftoversRestore(fsPath(sSystem));
    std::error_code ec;
    for (fs::directory_iterator it = entriesOf(sSystem, ec), end; !ec && it != end; it.increment(ec)) {
        std::string sName = fsString(it->path().filename());
        if (sName.size() < 4) continue;
        if (asciiUppered(sName.substr(sName.size() - 4)) != ".DEM") continue;
        // Normal files only: not a folder, nor a hidden or system file.
        std::error_code ecType;
        if (!it->is_regular_file(ecType) || isHiddenEntry(it->path())) continue;
        sName.erase(sName.rfind('.'));
        vDemos.emplace_back(asciiUppered(sName), std::move(sName));
    }
    // Without regard to case, as Windows lists them; names that differ only in
    // case (possible on Linux) keep a fixed order.
    std::sort(vDemos.begin(), vDemos.end());
    for (const auto& d : vDemos) lstDemos.add(d.second);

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
    const std::string sDemo = lstDemos.text(iSel);

    std::error_code ec;
    const fs::path path = fsPath(demoPath(ctx, sDemo));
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

    packsFill(ctx, lstPacks, sDemo);
    return sDate;
}
}  // namespace vln

// The delete and rename commands on the selected demo file.
#include <filesystem>
#include <string>
#include <system_error>

#include "AsciiText.h"
#include "DemoShared.h"
#include "FileNames.h"
#include "MDemo.h"
#include "Messages.h"
#include "NativePath.h"
#include "SafeCopy.h"

namespace vln {
namespace fs = std::filesystem;

namespace {

// What a demo name typed by the user may not hold: anything that makes it a
// path, or a character that a file name cannot hold (on every system: "|"
// and a double quote would also reach the game's console through playback).
// Nor may it begin with a period: the list hides such files, as hidden ones.
bool validDemoName(const std::string& s) {
    if (!s.empty() && s[0] == '.') return false;
    if (s.find("..") != std::string::npos) return false;
    if (s.find_first_of("\\/:*?\"<>|") != std::string::npos) return false;
    return pathTextUsable(s);
}

void demoDelete(AppContext& ctx, IList& lstDemos, const std::string& sDemo, const fs::path& file) {
    if (ctx.dialogs.msgBox("Are you sure to delete:\r\n" + sDemo + "\r\n", "", MsgButtons::OkCancel, MsgIcon::None) !=
        MsgAnswer::Ok)
        return;
    std::error_code ec;
    if (!fs::remove(file, ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) warn(ctx, "The demo could not be deleted:\r\n" + fsString(file) + "\r\n" + systemText(ec));
    demosFill(ctx, lstDemos);
}

// True when the folder holds, in any letter case, an entry named sName other
// than the entry sSelf (the demo being renamed, whose case may change).
bool nameTaken(const fs::path& folder, const std::string& sName, const std::string& sSelf) {
    const std::string sWanted = asciiUppered(sName);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sEntry = fsString(it->path().filename());
        if (sEntry != sSelf && asciiUppered(sEntry) == sWanted) return true;
    }
    return false;
}

void demoRename(AppContext& ctx, IList& lstDemos, const std::string& sDemo, const fs::path& file) {
    const std::string sNew =
        ctx.dialogs.inputBox("Insert the new demo name", "Vorlane Demo Rename", sDemo, TwipOffset{30, 330});
    if (!sNew.empty() && sNew != sDemo) {
        const fs::path folder = file.parent_path();
        std::error_code ec;
        if (!validDemoName(sNew)) {
            warn(ctx, "\"" + sNew +
                          "\" cannot be a demo name: a name cannot begin with a period or hold \\ / : * ? \" < > "
                          "|, \"..\" or control characters.\r\nThe demo was not renamed.");
        } else if (isDeviceName(sNew)) {
            warn(ctx, "\"" + sNew + "\" cannot be a demo name, because " + deviceNameReason() +
                          ".\r\nThe demo was not renamed.");
        } else if (nameTaken(folder, sNew + ".dem", fsString(file.filename()))) {
            warn(ctx, "A demo named \"" + sNew + "\" already exists.\r\nThe demo was not renamed.");
        } else if (ec = fileRename(file, folder / fsPathAsIs(sNew + ".dem")); ec) {
            warn(ctx, "The demo could not be renamed:\r\n" + fsString(file) + "\r\n" + systemText(ec));
        }
    }
    demosFill(ctx, lstDemos);
}

}  // namespace

void demoCommand(AppContext& ctx, IList& lstDemos, DemoCommand eCmd) {
    const int32_t iSel = lstDemos.currentIndex();
    if (iSel < 0 || iSel >= lstDemos.count()) return;
    const std::string sDemo = lstDemos.text(iSel);
    // Such a name (possible on Linux) is never handed to the system as a path.
    if (!pathTextUsable(sDemo)) {
        warn(ctx, "The demo \"" + sDemo + "\" cannot be " + (eCmd == DemoCommand::Delete ? "deleted" : "renamed") +
                      " here: its name holds a line break or another control character.");
        return;
    }
    // The command acts on the entry that the row was listed from, never on
    // the row's text read back as a path: on Linux a "\\" in a name is no
    // separator, and names may differ in letter case only.
    const fs::path file = demo::listedDemo(ctx, lstDemos, iSel);
    if (file.empty()) {
        demosFill(ctx, lstDemos);  // the row is not one of the folder's: show the folder as it is
        return;
    }
    switch (eCmd) {
        case DemoCommand::Delete:
            demoDelete(ctx, lstDemos, sDemo, file);
            break;
        case DemoCommand::Rename:
            demoRename(ctx, lstDemos, sDemo, file);
            break;
    }
}
}  // namespace vln

/*
 * Words failures for the user: a box for finished messages, and the reasons that callers build
 * into them.
 */
#include "Messages.h"

#include <cctype>

namespace vln {

void warn(AppContext& ctx, const std::string& sText) {
    ctx.dialogs.msgBox(sText, "", MsgButtons::Ok, MsgIcon::Exclamation);
}

std::string reasonText(const std::error_code& ec) {
    // Trims one character at a time from the end, so "Denied.\r\n" becomes "Denied"; the cast is
    // needed because isspace is undefined for negative char values.
    std::string s = ec.message();
    while (!s.empty() && (s.back() == '.' || std::isspace(static_cast<unsigned char>(s.back())))) s.pop_back();
    if (s.empty()) s = "Unknown error " + std::to_string(ec.value());
    return s;
}

std::string systemText(const std::error_code& ec) { return ec.message(); }

std::string deviceNameReason() {
    return "Windows reserves it for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ and CONOUT$, "
           "in any letter case and with any extension)";
}

std::string dotOrBlankEndReason() {
    return "Windows drops a period or blank at the end of a file name, so that it would name another file";
}

}  // namespace vln

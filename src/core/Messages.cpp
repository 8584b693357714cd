#include "Messages.h"

#include <cctype>

namespace vln {

void warn(AppContext& ctx, const std::string& sText) {
    ctx.dialogs.msgBox(sText, "", MsgButtons::Ok, MsgIcon::Exclamation);
}

std::string reasonText(const std::error_code& ec) {
    std::string s = ec.message();
    while (!s.empty() && (s.back() == '.' || std::isspace(static_cast<unsigned char>(s.back())))) s.pop_back();
    if (s.empty()) s = "Unknown error " + std::to_string(ec.value());
    return s;
}

std::string systemText(const std::error_code& ec) { return ec.message(); }

}  // namespace vln

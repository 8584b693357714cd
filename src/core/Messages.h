// The texts and boxes with which the modules tell the user that something
// failed.
#pragma once

#include <string>
#include <system_error>

#include "AppContext.h"

namespace vln {

// An exclamation box with OK and no caption.
void warn(AppContext& ctx, const std::string& sText);

// The system's reason for a failure as one sentence without a final period
// or line break, ready to be followed by "."; "Unknown error <n>" when the
// system has no text for it.
std::string reasonText(const std::error_code& ec);

// The system's text for an error exactly as the system words it.
std::string systemText(const std::error_code& ec);

// Why a name that isDeviceName finds cannot name a file, as a clause that
// follows "because": "Windows reserves it for a device (CON, ...)".
std::string deviceNameReason();

// Why a name that endsInDotOrBlank finds cannot name a file, as a clause
// that follows "because".
std::string dotOrBlankEndReason();

}  // namespace vln

// Captures the library's messages from standard error, where it writes them
// when ZERLIND_NO_MSGBOX is set (Windows programs under Wine).
#include "ZerlindTestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace zt {

Messages::Messages() {
    std::fflush(stderr);
    testing::internal::CaptureStderr();
}

Messages::~Messages() {
    if (!m_bTaken) take();
}

std::string Messages::take() {
    if (m_bTaken) return {};
    m_bTaken = true;
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

}  // namespace zt

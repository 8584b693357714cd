// Captures the library's messages through the host hook that the test program
// exports; the library finds it with dlsym.
#include "MessagesHook.h"
#include "ZerlindTestSupport.h"

namespace {
bool gCapturing = false;
std::string gLog;
std::vector<unsigned> gTypes;
}  // namespace

extern "C" int ZerlindHostMessageBox(const char* szText, const char* szCaption, unsigned int uType) {
    if (gCapturing) {
        gLog += zt::msg(szText, szCaption);
        gTypes.push_back(uType);
    }
    return 1;
}

namespace zt {

Messages::Messages() {
    gLog.clear();
    gTypes.clear();
    gCapturing = true;
}

Messages::~Messages() { gCapturing = false; }

std::string Messages::take() {
    gCapturing = false;
    return gLog;
}

std::vector<unsigned> messageTypes() { return gTypes; }

}  // namespace zt

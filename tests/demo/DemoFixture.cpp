#include "DemoFixture.h"

#include "Zerlind.h"

namespace vln::test {

std::vector<std::string>& boxLog() {
    static std::vector<std::string> s_log;
    return s_log;
}

}  // namespace vln::test

// Found by the library in the host program (Linux); records the box instead of
// showing it.
extern "C" int ZerlindHostMessageBox(const char* szText, const char* szCaption, unsigned int) {
    vln::test::boxLog().push_back(std::string("lib: ") + szCaption + ": " + szText);
    return 1;
}

// The services that the modules' functions need and the benchmarks never use:
// a platform with a program folder and nothing else, and dialogs that count
// their boxes, answer No and never cancel progress.
#pragma once

#include <cstdint>
#include <string>

#include "IDialogs.h"
#include "Platform.h"

namespace vln::bench {

class BenchPlatform : public IPlatform {
public:
    std::string sHome;
    RegValue regValueGet(RegRoot, const std::string&, const std::string&) override { return {}; }
    int16_t shellOpen(const std::string&, const std::string&) override { return 0; }
    std::string shortPath(const std::string& s) override { return s; }
    std::string programFolder() override { return sHome; }
    Version version() override { return {}; }
    std::string dateTimeText(int64_t) override { return {}; }
    std::string groupingSeparator() override { return ","; }
};

class QuietDialogs : public IDialogs {
public:
    int iBoxes = 0;
    MsgAnswer msgBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
        ++iBoxes;
        return MsgAnswer::No;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&, TwipOffset) override { return {}; }
    bool progressStep(const std::string&, int32_t, int32_t, const std::string&) override { return true; }
    void progressEnd() override {}
};

}  // namespace vln::bench

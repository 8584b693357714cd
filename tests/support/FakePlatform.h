// Platform services for tests: registry values, starts and short paths are
// scripted and recorded.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"

namespace vln::test {

struct ShellCall {
    std::string sTarget;
    std::string sParams;
};

class FakePlatform : public IPlatform {
public:
    std::map<std::string, RegValue> registry;  // "key\\value" -> value
    std::vector<ShellCall> shellCalls;
    int16_t iShellAnswer = 42;
    std::map<std::string, std::string> shortPaths;  // path -> short form; others map to themselves
    std::string sProgramFolder;
    Version ver{0, 2, 44};

    RegValue regValueGet(RegRoot, const std::string& sKey, const std::string& sValue) override {
        auto it = registry.find(sKey + "\\" + sValue);
        return it == registry.end() ? RegValue{} : it->second;
    }
    int16_t shellOpen(const std::string& sTarget, const std::string& sParams) override {
        shellCalls.push_back({sTarget, sParams});
        return iShellAnswer;
    }
    std::string shortPath(const std::string& sPath) override {
        auto it = shortPaths.find(sPath);
        return it == shortPaths.end() ? sPath : it->second;
    }
    std::string programFolder() override { return sProgramFolder; }
    Version version() override { return ver; }
    std::string dateTimeText(int64_t iUnixTime) override {
        std::string s("T");
        s += std::to_string(iUnixTime);
        return s;
    }
    std::string sGrouping = ",";
    std::string groupingSeparator() override { return sGrouping; }

    std::vector<std::string> nativeFolders;  // none unless a test names some
    std::vector<std::string> nativeGameFolders() override { return nativeFolders; }
    std::string sWinePrefix;                // the prefix registry reads come from
    std::vector<std::string> prefixesUsed;  // what winePrefixUse was given
    std::string winePrefix() override { return sWinePrefix; }
    void winePrefixUse(const std::string& sPrefix) override { prefixesUsed.push_back(sPrefix); }
};

}  // namespace vln::test

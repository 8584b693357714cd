// Reading the records that tools/gamestub appends to its log.
#pragma once

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"

namespace vln::test {

struct StubRecord {
    std::vector<std::string> args;
    std::string sCmdLine;  // Windows only
};

// The complete records in the log text.
inline std::vector<StubRecord> parseStubLog(const std::string& sLog) {
    std::vector<StubRecord> records;
    StubRecord cur;
    std::istringstream in(sLog);
    std::string sLine;
    while (std::getline(in, sLine)) {
        if (sLine.rfind("start ", 0) == 0)
            cur = {};
        else if (sLine.rfind("arg ", 0) == 0)
            cur.args.push_back(sLine.substr(4));
        else if (sLine.rfind("cmdline ", 0) == 0)
            cur.sCmdLine = sLine.substr(8);
        else if (sLine == "end")
            records.push_back(cur);
    }
    return records;
}

// Waits until the log holds iCount complete records, or the deadline passes;
// returns the records found.
inline std::vector<StubRecord> waitForStubRecords(const std::filesystem::path& log, size_t iCount,
                                                  std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto tEnd = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        auto records = parseStubLog(TempDir::read(log));
        if (records.size() >= iCount || std::chrono::steady_clock::now() > tEnd) return records;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vln::test

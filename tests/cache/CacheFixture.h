// A game folder with a cache, settings with the default conversion table, and
// the scripted services that the cache functions are given.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppContext.h"
#include "FakePlatform.h"
#include "MCache.h"
#include "MemoryList.h"
#include "NativePath.h"
#include "SafeCopy.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln::test {

struct CacheEntry {
    std::string sKey;
    std::string sName;
    std::string sBytes;  // the cache file's contents
};

class CacheFixture : public ::testing::Test {
protected:
    TempDir tmp;
    std::filesystem::path game = tmp.path() / "a" / "game";  // deep enough for "..\..\x" to stay in tmp
    CCfgIO cfg{tmp.str()};
    FakePlatform platform;
    ScriptedDialogs dialogs;
    AppContext ctx{cfg, platform, dialogs, nullptr, nullptr};
    MemoryList lst;

    void SetUp() override {
        // The copies' second way, through temporary names, is checked by a
        // second run of the extraction tests.
        fileCopyUnnamedAllow(std::getenv("VLN_TEST_NAMED_COPIES") == nullptr);
        std::filesystem::create_directories(game / "Cache");
        platform.sProgramFolder = tmp.str();
        cfg.valueSet("VLN.Paths", "UPath",
                     fsString(game) + static_cast<char>(std::filesystem::path::preferred_separator));
        const char* table[][2] = {{"u", "System\\"},        {"int", "System\\"}, {"ut2", "Maps\\"},
                                  {"utx", "Textures\\"},    {"ogg", "Music\\"},  {"uax", "Sounds\\"},
                                  {"usx", "StaticMeshes\\"}};
        for (const auto& row : table) cfg.valueSet("VLN.Cache.Extensions", row[0], row[1]);
    }

    std::filesystem::path at(const std::string& sRel) const { return game / sRel; }
    std::string bytes(const std::string& sRel) const { return TempDir::read(at(sRel)); }
    bool exists(const std::string& sRel) const { return std::filesystem::exists(at(sRel)); }

    void writeFile(const std::string& sRel, const std::string& sBytes) const {
        std::filesystem::create_directories(at(sRel).parent_path());
        std::ofstream f(at(sRel), std::ios::binary | std::ios::trunc);
        f.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    }

    // The index as the game writes it, and one cache file per entry.
    static std::string indexText(const std::vector<CacheEntry>& entries) {
        std::string s = "[Cache]\r\n";
        for (const auto& e : entries) s += e.sKey + "=" + e.sName + "\r\n";
        return s;
    }
    void makeCache(const std::vector<CacheEntry>& entries) const {
        writeFile("Cache/Cache.ini", indexText(entries));
        for (const auto& e : entries) writeFile("Cache/" + e.sKey + ".uxx", e.sBytes);
    }

    // Fills the list and selects the given rows, as Ctrl-clicks would.
    void fillAndSelect(const std::vector<int>& rows) {
        cacheListFill(ctx, lst);
        for (int r = 0; r < lst.count(); ++r) lst.setSelected(r, false);
        for (int r : rows) lst.setSelected(r, true);
    }
};

}  // namespace vln::test

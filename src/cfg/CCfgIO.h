// The settings store: ordered sections of ordered field=value pairs, loaded
// from and saved to an INI-like text file of 8-bit text with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

namespace vln {

class CCfgIO {
public:
    // sProgramFolder is the folder that an empty sPath stands for in readCfg
    // and writeCfg.
    explicit CCfgIO(std::string sProgramFolder = {});

    bool        writeCfg(const std::string& sFile, const std::string& sPath);
    bool        readCfg(const std::string& sFile, const std::string& sPath);
    std::string valueGet(const std::string& sSection, const std::string& sField);
    int32_t     valueSet(const std::string& sSection, const std::string& sField, const std::string& sValue);
    std::string fieldGetIdx(const std::string& sSection, int32_t iIdx);
    std::string valueGetIdx(const std::string& sSection, int32_t iIdx);
    bool        valueDel(const std::string& sSection, const std::string& sField);
    int32_t     sectionLen(const std::string& sSection);
    int32_t     sectionAdd(const std::string& sSection);
    bool        splitEqual(std::string& sPar, std::string& sVal, const std::string& sIn, const std::string& sChar);

private:
    // (filled in by the implementation)
};

}  // namespace vln

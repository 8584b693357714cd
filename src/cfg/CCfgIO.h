// The settings store: ordered sections of ordered field=value pairs, loaded
// from and saved to an INI-like text file of 8-bit text with CR LF line ends.
//
// Names match without regard to ASCII letter case (A-Z only; bytes 0x80-0xFF
// are plain bytes and compare exactly) and keep the spelling with which they
// were first added. Positions count from 1; 0 means "none".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CfgNameIndex.h"
#include "CfgText.h"

namespace vln {

class CCfgIO {
public:
    // sProgramFolder is the folder that an empty sPath stands for in readCfg
    // and writeCfg.
    explicit CCfgIO(std::string sProgramFolder = {});

    // Replaces the file with the whole store. False when the file cannot be
    // written; the old file is then left as it was.
    bool writeCfg(const std::string& sFile, const std::string& sPath);
    // The same, with the reason of a failure in ec, on every system.
    bool writeCfg(const std::string& sFile, const std::string& sPath, std::error_code& ec);
    // Adds the file's sections and fields to the store. False when the file
    // cannot be read; the store is then unchanged.
    bool readCfg(const std::string& sFile, const std::string& sPath);
    // The two halves of readCfg: the file's bytes (false when the file
    // cannot be read), and the sections and fields of such a text added to
    // the store.
    bool readCfgText(const std::string& sFile, const std::string& sPath, std::string& sText) const;
    void readText(std::string_view sText);
    // The field's value, or "". A section that is missing is created, empty.
    std::string valueGet(const std::string& sSection, const std::string& sField);
    // Sets (or appends) the field and returns its position in its section.
    int32_t valueSet(const std::string& sSection, const std::string& sField, const std::string& sValue);
    // The field name or value at a position of a section, or "".
    std::string fieldGetIdx(const std::string& sSection, int32_t iIdx);
    std::string valueGetIdx(const std::string& sSection, int32_t iIdx);
    // Removes a field, closing the gap. False when there was no such field.
    bool valueDel(const std::string& sSection, const std::string& sField);
    // The section's field count; 0 when it does not exist.
    int32_t sectionLen(const std::string& sSection);
    // The section's position, adding it at the end when it does not exist.
    int32_t sectionAdd(const std::string& sSection);
    // Splits sIn at the first sChar into sPar and sVal; false (and both left
    // as they were) when sIn holds no sChar.
    bool splitEqual(std::string& sPar, std::string& sVal, const std::string& sIn, const std::string& sChar);

    // The number of sections.
    int32_t sectionCount() const { return static_cast<int32_t>(m_sections.size()); }
    // The name of the section at a position (from 1), or "".
    std::string sectionNameIdx(int32_t iIdx) const;

    // The path that readCfg and writeCfg use for a file and folder, before it
    // is made native.
    std::string cfgPath(const std::string& sFile, const std::string& sPath) const;
    // The file's bytes as writeCfg writes them.
    std::string toText() const;

private:
    struct CfgField {
        cfg::StoredText name;
        cfg::StoredText value;
    };
    struct CfgSection {
        cfg::StoredText name;
        std::vector<CfgField> fields;
        cfg::NameIndex index;  // field names -> positions
    };

    int32_t sectionFind(std::string_view sSection);
    int32_t sectionAddView(std::string_view sSection);
    // Field position in section iSec (0 when missing); hash is hashNoCase(sField).
    int32_t fieldIn(int32_t iSec, std::string_view sField, uint32_t hash) const;
    // Finds the field, creating the section when it is missing; iSec receives
    // the section's position.
    int32_t fieldFind(std::string_view sSection, std::string_view sField, uint32_t hash, int32_t& iSec);
    int32_t valueSetView(std::string_view sSection, std::string_view sField, std::string_view sValue);
    // Adds the sections and fields of a text that the store keeps (one of
    // m_texts): names and values stay views into it.
    void parse(std::string_view sText);
    // Keeps a text whole for parse.
    std::string_view keepText(std::unique_ptr<char[]> pText, size_t iSize);

    std::string m_sProgramFolder;
    std::vector<std::unique_ptr<char[]>> m_texts;  // the texts read, whole
    std::vector<CfgSection> m_sections;
    cfg::NameIndex m_sectionIndex;  // section names -> positions
    // The lowercased name and the position of the last section that a lookup
    // found in the index; repeated lookups of one section skip the index.
    std::string m_sRemembered;
    int32_t m_iRemembered = 0;
};

}  // namespace vln

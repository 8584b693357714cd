#include "CCfgIO.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "AtomicFile.h"
#include "NativePath.h"
#include "WholeFile.h"

namespace vln {

using cfg::hashNoCase;

namespace {

// The vector slot of a 1-based position (section, field).
constexpr size_t slot(int32_t iPos) { return static_cast<size_t>(iPos - 1); }

constexpr std::string_view kLineEnd = "\r\n";

std::string lowered(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = asciiLower(c);
    return r;
}

// The text without its leading and trailing space characters (only ' ').
std::string_view trimSpaces(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Reads a whole file; false when it cannot be opened or read, or is no
// regular file (a FIFO in its place must not stop the program).
bool readWholeFile(const std::filesystem::path& p, std::string& sOut) {
    std::error_code ec;
    return regularFileRead(p, sOut, ec);
}

}  // namespace

CCfgIO::CCfgIO(std::string sProgramFolder) : m_sProgramFolder(std::move(sProgramFolder)) {}

std::string CCfgIO::cfgPath(const std::string& sFile, const std::string& sPath) const {
    const std::string& sFolder = sPath.empty() ? m_sProgramFolder : sPath;
    // Without any folder the bare name stays relative rather than becoming a
    // path at the root.
    if (sFolder.empty()) return sFile;
    return sFolder + (endsWithSeparator(sFolder) ? "" : "\\") + sFile;
}

// ---- lookups -------------------------------------------------------------

int32_t CCfgIO::sectionFind(std::string_view sSection) {
    if (m_sections.empty()) return 0;
    // The empty name never takes the shortcut: a new store remembers "" with
    // position 0, which would hide an empty-named section.
    if (!sSection.empty() && m_iRemembered != 0 && equalsNoCase(sSection, m_sRemembered)) return m_iRemembered;
    int32_t iSec = m_sectionIndex.find(sSection, hashNoCase(sSection),
                                       [this](int32_t i) -> std::string_view { return m_sections[slot(i)].sName; });
    if (iSec != 0) {
        m_sRemembered = lowered(sSection);
        m_iRemembered = iSec;
    }
    return iSec;
}

int32_t CCfgIO::sectionAddView(std::string_view sSection) {
    int32_t iSec = sectionFind(sSection);
    if (iSec != 0) return iSec;
    m_sections.push_back(CfgSection{std::string(sSection), {}, {}, {}});
    iSec = static_cast<int32_t>(m_sections.size());
    m_sectionIndex.insert(hashNoCase(sSection), iSec);
    return iSec;
}

int32_t CCfgIO::fieldIn(int32_t iSec, std::string_view sField, uint32_t hash) const {
    const CfgSection& sec = m_sections[slot(iSec)];
    return sec.index.find(sField, hash, [&sec](int32_t i) -> std::string_view { return sec.fieldNames[slot(i)]; });
}

int32_t CCfgIO::fieldFind(std::string_view sSection, std::string_view sField, uint32_t hash, int32_t& iSec) {
    iSec = sectionFind(sSection);
    if (iSec == 0) iSec = sectionAddView(sSection);
    return fieldIn(iSec, sField, hash);
}

int32_t CCfgIO::valueSetView(std::string_view sSection, std::string_view sField, std::string_view sValue) {
    if (sectionFind(sSection) == 0) sectionAddView(sSection);
    int32_t iSec = 0;
    const uint32_t hash = hashNoCase(sField);
    int32_t iField = fieldFind(sSection, sField, hash, iSec);
    CfgSection& sec = m_sections[slot(iSec)];
    if (iField != 0) {
        sec.values[slot(iField)].assign(sValue);
        return iField;
    }
    sec.fieldNames.emplace_back(sField);
    sec.values.emplace_back(sValue);
    iField = static_cast<int32_t>(sec.fieldNames.size());
    sec.index.insert(hash, iField);
    return iField;
}

// ---- public operations ---------------------------------------------------

std::string CCfgIO::valueGet(const std::string& sSection, const std::string& sField) {
    int32_t iFound = sectionFind(sSection);
    int32_t iSec = 0;
    int32_t iField = fieldFind(sSection, sField, hashNoCase(sField), iSec);  // creates a missing section
    if (iFound == 0 || iField == 0) return {};
    return m_sections[slot(iSec)].values[slot(iField)];
}

int32_t CCfgIO::valueSet(const std::string& sSection, const std::string& sField, const std::string& sValue) {
    return valueSetView(sSection, sField, sValue);
}

std::string CCfgIO::fieldGetIdx(const std::string& sSection, int32_t iIdx) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return {};
    const CfgSection& sec = m_sections[slot(iSec)];
    if (iIdx < 1 || static_cast<size_t>(iIdx) > sec.fieldNames.size()) return {};
    return sec.fieldNames[slot(iIdx)];
}

std::string CCfgIO::valueGetIdx(const std::string& sSection, int32_t iIdx) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return {};
    const CfgSection& sec = m_sections[slot(iSec)];
    if (iIdx < 1 || static_cast<size_t>(iIdx) > sec.values.size()) return {};
    return sec.values[slot(iIdx)];
}

bool CCfgIO::valueDel(const std::string& sSection, const std::string& sField) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return false;
    CfgSection& sec = m_sections[slot(iSec)];
    if (sec.fieldNames.empty()) return false;
    int32_t iField = fieldIn(iSec, sField, hashNoCase(sField));
    if (iField == 0) return false;
    sec.fieldNames.erase(sec.fieldNames.begin() + (iField - 1));
    sec.values.erase(sec.values.begin() + (iField - 1));
    sec.index.removeAndShift(iField);
    return true;
}

int32_t CCfgIO::sectionLen(const std::string& sSection) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return 0;
    return static_cast<int32_t>(m_sections[slot(iSec)].fieldNames.size());
}

int32_t CCfgIO::sectionAdd(const std::string& sSection) { return sectionAddView(sSection); }

bool CCfgIO::splitEqual(std::string& sPar, std::string& sVal, const std::string& sIn, const std::string& sChar) {
    if (sChar.empty()) return false;
    size_t at = sIn.find(sChar);
    if (at == std::string::npos) return false;
    // sIn may be the same object as sPar or sVal.
    std::string sBefore = sIn.substr(0, at);
    std::string sAfter = sIn.substr(at + sChar.size());
    sPar = std::move(sBefore);
    sVal = std::move(sAfter);
    return true;
}

std::string CCfgIO::sectionNameIdx(int32_t iIdx) const {
    if (iIdx < 1 || iIdx > sectionCount()) return {};
    return m_sections[slot(iIdx)].sName;
}

// ---- file ----------------------------------------------------------------

void CCfgIO::parse(std::string_view sText) {
    std::string_view sCurrent;  // fields before the first header go to ""
    const char* p = sText.data();
    const char* const end = p + sText.size();
    while (p < end) {
        // A line ends at CR LF, CR or LF.
        const char* e = p;
        while (e < end && *e != '\r' && *e != '\n') ++e;
        std::string_view sLine(p, static_cast<size_t>(e - p));
        p = e;
        if (p < end) {  // step over the line end
            if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
            ++p;
        }

        std::string_view sTrim = trimSpaces(sLine);
        if (sTrim.size() >= 2 && sTrim.front() == '[' && sTrim.back() == ']') {
            sCurrent = sTrim.substr(1, sTrim.size() - 2);
            sectionAddView(sCurrent);
            continue;
        }
        size_t at = sLine.find('=');
        if (at == std::string_view::npos || at == 0) continue;  // skipped line
        valueSetView(sCurrent, sLine.substr(0, at), sLine.substr(at + 1));
    }
}

bool CCfgIO::readCfg(const std::string& sFile, const std::string& sPath) {
    std::string sText;
    if (!readCfgText(sFile, sPath, sText)) return false;
    parse(sText);
    return true;
}

bool CCfgIO::readCfgText(const std::string& sFile, const std::string& sPath, std::string& sText) const {
    return readWholeFile(fsPath(cfgPath(sFile, sPath)), sText);
}

void CCfgIO::readText(std::string_view sText) { parse(sText); }

std::string CCfgIO::toText() const {
    size_t size = 0;
    for (const CfgSection& sec : m_sections) {
        size += sec.sName.size() + 2 + 2 * kLineEnd.size();
        for (size_t i = 0; i < sec.fieldNames.size(); ++i)
            size += sec.fieldNames[i].size() + 1 + sec.values[i].size() + kLineEnd.size();
    }
    std::string out;
    out.reserve(size);
    bool bFirst = true;
    for (const CfgSection& sec : m_sections) {
        if (!bFirst) out += kLineEnd;
        bFirst = false;
        out += '[';
        out += sec.sName;
        out += ']';
        out += kLineEnd;
        for (size_t i = 0; i < sec.fieldNames.size(); ++i) {
            out += sec.fieldNames[i];
            out += '=';
            out += sec.values[i];
            out += kLineEnd;
        }
    }
    return out;
}

bool CCfgIO::writeCfg(const std::string& sFile, const std::string& sPath) {
    std::error_code ec;
    return writeCfg(sFile, sPath, ec);
}

bool CCfgIO::writeCfg(const std::string& sFile, const std::string& sPath, std::error_code& ec) {
    ec = writeFileAtomic(fsPath(cfgPath(sFile, sPath)), toText());
    return !ec;
}

}  // namespace vln

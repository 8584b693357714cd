#include "CCfgIO.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "AtomicFile.h"
#include "NativePath.h"
#include "WholeFile.h"

namespace vln {

using cfg::hashNoCase;
using cfg::StoredText;

namespace {

// The vector slot of a 1-based position (section, field).
constexpr size_t slot(int32_t iPos) { return static_cast<size_t>(iPos - 1); }

constexpr std::string_view kLineEnd = "\r\n";
// Room a section may keep unused after a read before it is given back.
constexpr size_t kSpareFields = 64;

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

// A whole file in a buffer of its own (not zero-filled first) and its size;
// false when it cannot be opened or read, or is no regular file (a FIFO in
// its place must not stop the program).
bool readWholeFile(const std::filesystem::path& p, std::unique_ptr<char[]>& pOut, size_t& iOut) {
    std::error_code ec;
    return regularFileRead(p, pOut, iOut, ec);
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
                                       [this](int32_t i) { return m_sections[slot(i)].name.view(); });
    if (iSec != 0) {
        m_sRemembered = lowered(sSection);
        m_iRemembered = iSec;
    }
    return iSec;
}

int32_t CCfgIO::sectionAddView(std::string_view sSection) {
    int32_t iSec = sectionFind(sSection);
    if (iSec != 0) return iSec;
    m_sections.push_back(CfgSection{StoredText::copyOf(sSection), {}, {}});
    iSec = static_cast<int32_t>(m_sections.size());
    m_sectionIndex.insert(hashNoCase(sSection), iSec);
    return iSec;
}

int32_t CCfgIO::fieldIn(int32_t iSec, std::string_view sField, uint32_t hash) const {
    const CfgSection& sec = m_sections[slot(iSec)];
    return sec.index.find(sField, hash, [&sec](int32_t i) { return sec.fields[slot(i)].name.view(); });
}

int32_t CCfgIO::fieldFind(std::string_view sSection, std::string_view sField, uint32_t hash, int32_t& iSec) {
    iSec = sectionFind(sSection);
    if (iSec == 0) iSec = sectionAddView(sSection);
    return fieldIn(iSec, sField, hash);
}

int32_t CCfgIO::valueSetView(std::string_view sSection, std::string_view sField, std::string_view sValue) {
    int32_t iSec = 0;
    const uint32_t hash = hashNoCase(sField);
    int32_t iField = fieldFind(sSection, sField, hash, iSec);
    CfgSection& sec = m_sections[slot(iSec)];
    if (iField != 0) {
        sec.fields[slot(iField)].value.assignCopy(sValue);
        return iField;
    }
    sec.fields.push_back(CfgField{StoredText::copyOf(sField), StoredText::copyOf(sValue)});
    iField = static_cast<int32_t>(sec.fields.size());
    sec.index.insert(hash, iField);
    return iField;
}

// ---- public operations ---------------------------------------------------

std::string CCfgIO::valueGet(const std::string& sSection, const std::string& sField) {
    int32_t iFound = sectionFind(sSection);
    int32_t iSec = 0;
    int32_t iField = fieldFind(sSection, sField, hashNoCase(sField), iSec);  // creates a missing section
    if (iFound == 0 || iField == 0) return {};
    return std::string(m_sections[slot(iSec)].fields[slot(iField)].value.view());
}

int32_t CCfgIO::valueSet(const std::string& sSection, const std::string& sField, const std::string& sValue) {
    return valueSetView(sSection, sField, sValue);
}

std::string CCfgIO::fieldGetIdx(const std::string& sSection, int32_t iIdx) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return {};
    const CfgSection& sec = m_sections[slot(iSec)];
    if (iIdx < 1 || static_cast<size_t>(iIdx) > sec.fields.size()) return {};
    return std::string(sec.fields[slot(iIdx)].name.view());
}

std::string CCfgIO::valueGetIdx(const std::string& sSection, int32_t iIdx) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return {};
    const CfgSection& sec = m_sections[slot(iSec)];
    if (iIdx < 1 || static_cast<size_t>(iIdx) > sec.fields.size()) return {};
    return std::string(sec.fields[slot(iIdx)].value.view());
}

bool CCfgIO::valueDel(const std::string& sSection, const std::string& sField) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return false;
    CfgSection& sec = m_sections[slot(iSec)];
    if (sec.fields.empty()) return false;
    int32_t iField = fieldIn(iSec, sField, hashNoCase(sField));
    if (iField == 0) return false;
    sec.fields.erase(sec.fields.begin() + (iField - 1));
    sec.index.removeAndShift(iField);
    return true;
}

int32_t CCfgIO::sectionLen(const std::string& sSection) {
    int32_t iSec = sectionFind(sSection);
    if (iSec == 0) return 0;
    return static_cast<int32_t>(m_sections[slot(iSec)].fields.size());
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
    return std::string(m_sections[slot(iIdx)].name.view());
}

// ---- file ----------------------------------------------------------------

std::string_view CCfgIO::keepText(std::unique_ptr<char[]> pText, size_t iSize) {
    if (iSize == 0) return {};
    std::string_view sText(pText.get(), iSize);
    m_texts.push_back(std::move(pText));
    return sText;
}

void CCfgIO::parse(std::string_view sText) {
    const char* p = sText.data();
    const char* const end = p + sText.size();
    // About the lines left to read (lines end in LF, CR LF or CR alone); a
    // section that gets fields makes room for them all at once.
    size_t nLinesLeft = 1 + static_cast<size_t>(std::max(std::count(p, end, '\n'), std::count(p, end, '\r')));
    std::vector<int32_t> vRoomMade;

    // The section that field lines go to: fields before the first header go
    // to the one named "", made when the first of them comes.
    std::string_view sCurrent;
    int32_t iSec = 0;
    CfgSection* pSec = nullptr;
    for (; p<end; nLinesLeft = nLinesLeft> 1 ? nLinesLeft - 1 : 1) {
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
            iSec = sectionFind(sCurrent);
            if (iSec == 0) {
                m_sections.push_back(CfgSection{StoredText::viewOf(sCurrent), {}, {}});
                iSec = static_cast<int32_t>(m_sections.size());
                m_sectionIndex.insert(hashNoCase(sCurrent), iSec);
            }
            pSec = nullptr;
            continue;
        }
        size_t at = sLine.find('=');
        if (at == std::string_view::npos || at == 0) continue;  // skipped line

        if (!pSec) {
            if (iSec == 0) iSec = sectionAddView(sCurrent);
            pSec = &m_sections[slot(iSec)];
            // Room for the rest of the file at once.
            pSec->fields.reserve(pSec->fields.size() + nLinesLeft);
            pSec->index.reserve(pSec->fields.size() + nLinesLeft);
            vRoomMade.push_back(iSec);
        }
        std::string_view sField = sLine.substr(0, at);
        std::string_view sValue = sLine.substr(at + 1);
        const uint32_t hash = hashNoCase(sField);
        int32_t iField =
            pSec->index.find(sField, hash, [pSec](int32_t i) { return pSec->fields[slot(i)].name.view(); });
        if (iField != 0) {
            pSec->fields[slot(iField)].value.assignView(sValue);
            continue;
        }
        pSec->fields.push_back(CfgField{StoredText::viewOf(sField), StoredText::viewOf(sValue)});
        pSec->index.insert(hash, static_cast<int32_t>(pSec->fields.size()));
    }
    // A text of several sections made room for the whole rest of the text in
    // each; what they did not fill goes back.
    for (int32_t i : vRoomMade) {
        CfgSection& sec = m_sections[slot(i)];
        if (sec.fields.capacity() - sec.fields.size() > sec.fields.size() + kSpareFields) {
            sec.fields.shrink_to_fit();
            sec.index.fit();
        }
    }
}

bool CCfgIO::readCfg(const std::string& sFile, const std::string& sPath) {
    std::unique_ptr<char[]> pText;
    size_t iSize = 0;
    if (!readWholeFile(fsPath(cfgPath(sFile, sPath)), pText, iSize)) return false;
    parse(keepText(std::move(pText), iSize));
    return true;
}

bool CCfgIO::readCfgText(const std::string& sFile, const std::string& sPath, std::string& sText) const {
    std::unique_ptr<char[]> pText;
    size_t iSize = 0;
    if (!readWholeFile(fsPath(cfgPath(sFile, sPath)), pText, iSize)) return false;
    sText.assign(pText.get(), iSize);
    return true;
}

void CCfgIO::readText(std::string_view sText) {
    auto pCopy = std::make_unique_for_overwrite<char[]>(sText.size());
    if (!sText.empty()) std::memcpy(pCopy.get(), sText.data(), sText.size());
    parse(keepText(std::move(pCopy), sText.size()));
}

std::string CCfgIO::toText() const {
    size_t size = 0;
    for (const CfgSection& sec : m_sections) {
        size += sec.name.size() + 2 + 2 * kLineEnd.size();
        for (const CfgField& f : sec.fields) size += f.name.size() + 1 + f.value.size() + kLineEnd.size();
    }
    std::string out;
    out.reserve(size);
    bool bFirst = true;
    for (const CfgSection& sec : m_sections) {
        if (!bFirst) out += kLineEnd;
        bFirst = false;
        out += '[';
        out += sec.name.view();
        out += ']';
        out += kLineEnd;
        for (const CfgField& f : sec.fields) {
            out += f.name.view();
            out += '=';
            out += f.value.view();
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

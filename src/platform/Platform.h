// The platform services that differ between Windows and Linux: the registry,
// starting programs and documents, short paths, the program folder and the
// program's version. One interface, one Windows and one POSIX implementation,
// chosen at build time; tests substitute their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vln {

struct Version {
    int iMajor = 0;
    int iMinor = 0;
    int iRevision = 0;
};

// Root keys of the registry that the program reads.
enum class RegRoot { LocalMachine, CurrentUser };

// A registry value as read: nothing, a text (REG_SZ) or a 32-bit number (REG_DWORD).
using RegValue = std::variant<std::monostate, std::string, uint32_t>;

class IPlatform {
public:
    virtual ~IPlatform() = default;

    // Reads one value of a registry key; nothing when the key or value is
    // missing or of another type.
    virtual RegValue regValueGet(RegRoot eRoot, const std::string& sKey, const std::string& sValue) = 0;

    // Starts a program, or opens a document or an address, with a parameter
    // text. Returns at once: greater than 32 when the start succeeded, else an
    // error code of 32 or less.
    virtual int16_t shellOpen(const std::string& sTarget, const std::string& sParams) = 0;

    // The short form of an existing path; "" when there is none.
    virtual std::string shortPath(const std::string& sPath) = 0;

    // The program folder, without a final separator (except at a drive root).
    virtual std::string programFolder() = 0;

    virtual Version version() = 0;

    // A moment (seconds since 1970, UTC) as local time in the system's general
    // date-and-time form.
    virtual std::string dateTimeText(int64_t iUnixTime) = 0;

    // The system's digit-grouping separator for numbers (for example ",").
    virtual std::string groupingSeparator() = 0;

    // A text given in UTF-8 in the system's 8-bit encoding, in which the
    // program's texts reach the window; "" when that encoding lacks one of
    // its characters. The Linux program's texts are UTF-8 already.
    virtual std::string textFromUtf8(const std::string& sUtf8) { return sUtf8; }

    // The folders where a native version of the game installs itself, best
    // first; none where the game has no native version (Windows).
    virtual std::vector<std::string> nativeGameFolders() { return {}; }

    // The Wine prefix whose registry regValueGet reads and in which Windows
    // programs start, when the environment names one; "" for the default
    // prefix (which every later start finds by itself) and where there is no
    // Wine (Windows). The first run keeps it in the settings.
    virtual std::string winePrefix() { return {}; }

    // Makes sPrefix the Wine prefix of registry reads and program starts,
    // unless the environment already names one, which wins. "" changes nothing.
    virtual void winePrefixUse(const std::string& sPrefix) { (void)sPrefix; }
};

// The folder that holds the running program's executable, without a final
// separator; "" when the system does not say.
std::string executableFolder();

// The real services of the platform the program was built for. sHome, when not
// empty, names the program folder (the --home option).
std::unique_ptr<IPlatform> makeSystemPlatform(const std::string& sHome = {});

// The system's own start of a program, document or address, as
// IPlatform::shellOpen of makeSystemPlatform does it.
int16_t systemShellOpen(const std::string& sTarget, const std::string& sParams);

}  // namespace vln

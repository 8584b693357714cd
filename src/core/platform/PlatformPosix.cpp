// POSIX implementation of the platform services.
#include "Platform.h"
#include "vln_version.h"

namespace vln {
namespace {

// Holds one piece of state, the folder given to makeSystemPlatform, which programFolder returns
// unchanged, so a caller that appends a file name must add the separator first.
class PosixPlatform : public IPlatform {
public:
    explicit PosixPlatform(std::string sHome) : m_sHome(std::move(sHome)) {}
    // An empty value for every key, since POSIX has no registry.
    RegValue regValueGet(RegRoot, const std::string&, const std::string&) override { return {}; }
    int16_t shellOpen(const std::string&, const std::string&) override { return 2; }  // TODO(platform)
    std::string shortPath(const std::string& sPath) override { return sPath; }      // TODO(platform)
    std::string programFolder() override { return m_sHome; }                         // TODO(platform)
    std::string dateTimeText(int64_t iUnixTime) override { return std::to_string(iUnixTime); }  // TODO(platform)
    std::string groupingSeparator() override { return ","; }  // TODO(platform)
    Version version() override { return {VLN_VERSION_MAJOR, VLN_VERSION_MINOR, VLN_VERSION_REVISION}; }

private:
    std::string m_sHome;
};

}  // namespace

// The caller owns the result and sees only the interface, because the class is local to this
// source file.
std::unique_ptr<IPlatform> makeSystemPlatform(const std::string& sHome) {
    return std::make_unique<PosixPlatform>(sHome);
}

}  // namespace vln

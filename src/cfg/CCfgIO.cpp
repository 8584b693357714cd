#include "CCfgIO.h"

// TODO(cfg): the store.
namespace vln {
CCfgIO::CCfgIO(std::string) {}
bool CCfgIO::writeCfg(const std::string&, const std::string&) { return false; }
bool CCfgIO::readCfg(const std::string&, const std::string&) { return false; }
std::string CCfgIO::valueGet(const std::string&, const std::string&) { return {}; }
int32_t CCfgIO::valueSet(const std::string&, const std::string&, const std::string&) { return 0; }
std::string CCfgIO::fieldGetIdx(const std::string&, int32_t) { return {}; }
std::string CCfgIO::valueGetIdx(const std::string&, int32_t) { return {}; }
bool CCfgIO::valueDel(const std::string&, const std::string&) { return false; }
int32_t CCfgIO::sectionLen(const std::string&) { return 0; }
int32_t CCfgIO::sectionAdd(const std::string&) { return 0; }
bool CCfgIO::splitEqual(std::string&, std::string&, const std::string&, const std::string&) { return false; }
}  // namespace vln

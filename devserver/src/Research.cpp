#include "devserver/Research.h"

namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> researchHandlers(World&) { return {}; }

}  // namespace devserver

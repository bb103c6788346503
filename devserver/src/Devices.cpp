#include "devserver/Devices.h"

namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> deviceHandlers(World&) { return {}; }

}  // namespace devserver

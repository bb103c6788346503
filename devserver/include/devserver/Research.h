#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> researchHandlers(World& world);

}  // namespace devserver

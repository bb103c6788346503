#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the city's bottom menu: TaskAction openTaskItem
// (the task lists kept under the role's "tasks", empty lists when none). The
// campaign button's PveAction openPve is answered by Campaign.h.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> cityMenuHandlers(World& world);

}  // namespace devserver

#include "app/views/mission/MissionCharInfo.h"

#include "engine/Log.h"

std::weak_ptr<MissionCharInfo> g_charInfo;

void MissionCharInfo::enter() { engine::log("MissionCharInfo: enter (the chapter is not read yet)"); }

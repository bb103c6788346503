#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"
#include "devserver/Shortcuts.h"

// The devserver's answer about the city's hints and badges (InterfaceAction
// getGametips), from the player state it keeps. The counters are the role's
// stored badge record ("getGametipsVO" of its body: the fixtures' starting
// state, which tests replace with World::patchInterface). The job fields
// follow the shortcut record (Shortcuts.h), asked of the getShortcutInfo
// handler installed at the time, so the bubbles and the shortcut column agree
// (a factory whose queue nothing has opened yet keeps its stored entry there):
//   tankFactoryTipss   [{buildId, tankTemplateId}]: each unit factory (2, 3) the
//                      record lists, with the unit of its running job (0: idle)
//   reformFactoryTips  the refit workshop's (11) running unit, 0 when none
//   deviceFactoryTips  the device workshop's running item, 0 when none
//   techCenterTips     the technology being researched, 0 when none
// A job field the stored record leaves out (a test's partial record) stays
// out; without `ask`, or when the shortcut record is refused, the stored job
// fields stay. A link without a role gets -2.
namespace devserver {

// The handlers by (action, method).
std::map<std::pair<std::string, std::string>, TcpHandler> gametipsHandlers(World& world, AskHandler ask = {});

}  // namespace devserver

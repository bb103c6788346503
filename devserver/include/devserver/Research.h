#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers about the science centre's technologies
// (TechnologyAction): getTechnologyList, techLvUp, cancel, speedUp and
// atOnceFinish. The technologies' levels and states live in the role's stored
// body ("technologies"; a role without them has every technology idle at
// level 0); the end of the running research lives on the clock. Figures come
// from the bundle's tables, read once: ScienceStudyCfg.json (unlock level,
// time and cost factors), dataResourse.json (the outputs the costs scale
// with) and VIP.json (queueNum).
//
// One research runs at a time; the others started wait in the order they
// were started and each starts when the one before it ends. At most queueNum
// + 1 of the role's VIP level run or wait; a techLvUp beyond that answers
// {state: 0} and changes nothing. Every other answer carries the role's
// record as `info` and the list as `techs` ({techs: [...]}, the reply of
// getTechnologyList): entries {type, lv, state (1 researching, 2 idle, 0
// waiting), remainTime, totalTime} in type order; an idle entry's times are
// those of its next level.
//
// Starting a research pays the next level's resources (given back by
// cancel); speedUp finishes the running one for one gold a started minute
// left, finishing an idle one at once (atOnceFinish) pays its resources and
// the gold of its whole time; both are free within lvUpFreeGold.
//
// Result codes of a refusal (the prompt table's texts): -2 no role on the
// link, 3 no technology of that type in the request, 4 resources short, 12
// gold short, 21 the science centre or prestige level is too low, there is
// no further level, or the technology is not in the state the request needs
// (cancel: researching or waiting; speedUp: researching), 27 techLvUp or
// atOnceFinish of a technology already researching or waiting.
namespace devserver {

// Where the research ends are read; unset: the steady clock. Tests pass one they move.
using ResearchClock = std::function<std::chrono::steady_clock::time_point()>;

// The handlers by (action, method), sharing one record of research ends.
std::map<std::pair<std::string, std::string>, TcpHandler> researchHandlers(World& world, ResearchClock clock = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installResearchHandlers(DevServer& server, ResearchClock clock = {});

}  // namespace devserver

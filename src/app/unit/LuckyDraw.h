#pragma once

#include <cstdint>
#include <vector>

#include "app/unit/PlayerState.h"
#include "app/util/RandomTable.h"

// The lucky draw's rules on the player state: which of its four states a page
// shows, what the missing coins cost, the free draws of the badge counters,
// and the eight prizes shown beside the one the server picked.
namespace LuckyDraw {

// Page types: 1 normal, 2 senior (the draw request's type plus 1).
enum class State { Locked = 1, Buy = 2, Pick = 3, Opened = 4 };

inline constexpr int kBoxes = 9;

// Free draws of the page (normalDraw or seniorDraw of getGametipsVO; 0 when absent).
int64_t freeDraws(const PlayerState& state, int pageType);
// After a draw: the page's free draws one lower, never below 0 (subTipsData).
void subTipsData(PlayerState& state, int pageType);

// First match: below the unlock level locked; free draws or too few coins buy;
// else pick.
State chooseState(int pageType, int playerLv, int64_t freeDraws, int64_t coins);

// The buy panel: coins missing for one draw, and their gold.
struct Purchase {
    int64_t shortfall = 0;
    int64_t cost = 0;
};
Purchase purchase(int pageType, int64_t coins);

// The prize rows of the nine boxes after the server picked `wonRow` for box
// `index` (1 to 9): eight other rows of the page, distinct and never the won
// one, drawn at random, and the won row at its box. Empty (logged) when the
// won row is not on the page or the index is outside 1 to 9.
std::vector<int> boxRows(RandomTable& random, int pageType, int wonRow, int index);

}  // namespace LuckyDraw

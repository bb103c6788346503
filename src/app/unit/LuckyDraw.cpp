/*
 * Decides what a draw page shows and charges, from the free-draw counters, the coins and the
 * shared tables. The counters live in the passed player state, and subTipsData is the one function
 * here that changes it. Prices missing from the tables count as 0.
 */
#include "app/unit/LuckyDraw.h"

#include "app/data/CommonData.h"
#include "app/data/draw.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace LuckyDraw {

namespace {

const char* freeKey(int pageType) { return pageType == 2 ? "seniorDraw" : "normalDraw"; }

}  // namespace

int64_t freeDraws(const PlayerState& state, int pageType) {
    return JsonRecord::getInt(state.getGametipsVO, freeKey(pageType));
}

void subTipsData(PlayerState& state, int pageType) {
    const int64_t n = freeDraws(state, pageType);
    // A counter at 0 or absent is left untouched, so no key is created for it.
    if (n > 0 && state.getGametipsVO.is_object()) state.getGametipsVO[freeKey(pageType)] = n - 1;
}

State chooseState(int pageType, int playerLv, int64_t free, int64_t coins) {
    if (CommonData::drawLocked(pageType, playerLv)) return State::Locked;
    const int64_t perDraw = CommonData::coinsPerDraw(pageType).value_or(0);
    if (free > 0 || coins < perDraw) return State::Buy;
    return State::Pick;
}

Purchase purchase(int pageType, int64_t coins) {
    Purchase p;
    const int64_t perDraw = CommonData::coinsPerDraw(pageType).value_or(0);
    p.shortfall = perDraw - coins;
    // With 10 coins a draw and 4 held, the shortfall is 6 and the cost 6 times the table's
    // lukymoney.
    p.cost = static_cast<int64_t>(CommonData::get("lukymoney").value_or(0)) * p.shortfall;
    return p;
}

std::vector<int> boxRows(RandomTable& random, int pageType, int wonRow, int index) {
    if (!draw::onPage(wonRow, pageType) || index < 1 || index > kBoxes) {
        engine::logf("lucky draw: row {} for box {} is not a prize of page {}; nothing shown", wonRow, index, pageType);
        return {};
    }
    const draw::Page page = draw::page(pageType);
    std::vector<int> out;
    // Draws nine numbers although eight are needed, because the won row may be among them and is
    // skipped. If it is not, the size test drops the ninth.
    for (int n : random.randomTable(page.count, kBoxes)) {
        // The drawn number is a place within the page, and page.before shifts it to a table row:
        // place 3 with 20 rows before gives row 23.
        const int row = page.before + n;
        if (row == wonRow) continue;
        if (static_cast<int>(out.size()) < kBoxes - 1) out.push_back(row);
    }
    if (static_cast<int>(out.size()) < kBoxes - 1) {
        engine::logf("lucky draw: page {} has too few prizes for nine boxes", pageType);
        return {};
    }
    // Eight rows are present here, so box 1 inserts at the front and box 9 at the very end.
    out.insert(out.begin() + (index - 1), wonRow);
    return out;
}

}  // namespace LuckyDraw

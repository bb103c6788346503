/*
 * Answers two kinds of question about the prize table: which rows make up a page, and how a row's
 * prize is shown. The page functions look only at a row's type, while prize parses the reward text
 * and takes name, description and icon from the item or unit table. Those tables and the texts
 * therefore have to be loaded before prize is called.
 */
#include "app/data/draw.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"

namespace draw {

Page page(int type) {
    Page p;
    bool first = true;
    for (const auto& [id, row] : rows()) {
        if (row.type != type) continue;
        // If the first matching row has id 41, before is 40 and the n-th row of the page is 40 +
        // n, provided the ids of the type run without gaps. A type without rows leaves both values
        // 0.
        if (first) p.before = id - 1;
        first = false;
        ++p.count;
    }
    return p;
}

bool onPage(int rowId, int type) {
    const Row* row = get(rowId);
    return row && row->type == type;
}

std::optional<Prize> prize(int rowId) {
    const Row* row = get(rowId);
    if (!row) {
        engine::logf("draw: prize row {} is not in {}", rowId, kFile);
        return std::nullopt;
    }
    const auto reward = StringTemp::toReward(row->reward);
    const std::string kind = JsonRecord::getText(reward, "type");
    Prize p;
    p.id = static_cast<int>(JsonRecord::getInt(reward, "id"));
    p.count = static_cast<int>(JsonRecord::getInt(reward, "count"));
    if (kind == "item") {
        if (const gItem::Row* item = gItem::get(p.id)) {
            p.name = StringRes::text(item->name);
            p.desc = StringRes::text(item->desc);
            p.icon = item->icon;
            return p;
        }
    } else if (kind == "warunit") {
        if (const Tank::Row* unit = Tank::get(p.id)) {
            p.unit = true;
            p.name = StringRes::text(unit->name);
            p.desc = StringRes::format(unit->dec, unit->load);
            p.icon = unit->icon;
            return p;
        }
    }
    // Reached by a kind other than the two above and also by a known kind whose id has no row.
    engine::logf("draw: row {} names a prize \"{}\" the tables do not know", rowId, row->reward);
    return std::nullopt;
}

}  // namespace draw

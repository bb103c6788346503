/*
 * Turns JSON lists of rewards into what the player reads: display records, or one joined string.
 * For each entry the kind is read first and decides which table, if any, the id is looked up in.
 * Both public functions share the readers for kind and id, but each has its own choice by kind, so
 * a new kind has to be considered in both. An id without a table row is logged and costs only that
 * entry its record or its name; the rest of the list is still handled.
 */
#include "app/views/kit/RewardDisplay.h"

#include <map>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace StringUtil {

namespace {

using engine::Json;

std::optional<std::string> lookup(std::string_view key) { return StringRes::get(key); }

// A numeric type wins over the default. Without either the result is 0, which matches no kind, so
// the entry gets no record and no name.
long long kindOf(const Json& gift, std::optional<long long> def) {
    const Json& t = JsonRecord::field(gift, "type");
    if (t.is_number()) return JsonRecord::toInt(t);
    return def.value_or(0);
}

int idOf(const Json& gift) {
    const long long id = JsonRecord::getInt(gift, "baseId");
    // The range is checked before the cast, so an oversized number cannot wrap round into the id
    // of some other row; it becomes 0, as do negative ids.
    return id > 0 && id < 1000000000 ? static_cast<int>(id) : 0;
}

std::string kindName(long long kind, const Json& gift) {
    // The values are keys into the string table, not the texts shown. These kinds need no id.
    static const std::map<long long, const char*> named{
        {3, "prestige"},  {4, "gold"},     {6, "honor"}, {7, "ferrum"},  {8, "oil"},    {9, "lead"},
        {10, "titanium"}, {11, "crystal"}, {12, "exp"},  {14, "vipExp"}, {16, "energy"}};
    if (auto it = named.find(kind); it != named.end()) return StringRes::text(it->second);
    const int id = idOf(gift);
    switch (kind) {
        case 1:
            // A row whose text is missing gives an empty name without a log; only a missing row
            // reaches the message below the switch.
            if (const auto* r = gItem::get(id)) return lookup(r->name).value_or("");
            break;
        case 2:
            if (const auto* r = Tank::get(id)) return lookup(r->name).value_or("");
            break;
        case 5:
            // Used as it stands in the row, whereas kinds 1 and 2 pass their name through the
            // string table.
            if (const auto* r = parts::get(id)) return r->name;
            break;
        case 17:
            if (const auto* r = gGeneral::get(id)) return r->generalname;
            break;
        default:
            // An unlisted kind returns here and skips the message, which is meant for known kinds
            // with an unknown id.
            return {};
    }
    engine::logf("StringUtil: reward of kind {} names id {}, which has no table row", kind, id);
    return {};
}

}  // namespace

std::vector<RewardDisplayInfo> getRewardsData(const engine::Json& gifts, std::optional<long long> defaultKind) {
    std::vector<RewardDisplayInfo> out;
    if (!gifts.is_array()) return out;
    for (const auto& g : gifts) {
        const long long kind = kindOf(g, defaultKind);
        const int id = idOf(g);
        RewardDisplayInfo info;
        info.count = JsonRecord::getInt(g, "num");
        // Cleared by a case that finds no row, so the log and the skip are written once, after the
        // switch.
        bool made = true;
        switch (kind) {
            case 1:
                if (const auto* r = gItem::get(id)) {
                    info.icon = r->icon;
                    info.title = lookup(r->name).value_or("");
                    info.des = lookup(r->desc).value_or("");
                } else {
                    made = false;
                }
                break;
            case 2:
                if (const auto* r = Tank::get(id)) {
                    info.icon = r->icon;
                    info.title = Tank::nameText(*r, lookup);
                    info.des = Tank::description(*r, lookup);
                    info.titleColor = CommonColor::tankTitleColor(r->color);
                } else {
                    made = false;
                }
                break;
            case 3:
                info.icon = ResIconCfg::path("prestige");
                info.title = StringRes::text("prestige");
                break;
            case 5:
                if (const auto* r = parts::get(id)) {
                    info.icon = r->icon;
                    info.title = r->name;
                    info.des = r->decript;
                    info.que = r->que;
                    // Quality and type together choose the frame; a pair without one leaves the
                    // path empty.
                    info.backIcon = std::string(PartsQualityCfg::background(r->que, r->type).value_or(""));
                } else {
                    made = false;
                }
                break;
            case 17:
                if (const auto* r = gGeneral::get(id)) {
                    info.icon = r->icon;
                    info.title = r->generalname;
                    info.des = r->nation;
                    info.id = JsonRecord::getInt(g, "baseId");
                    info.que = r->que;
                    info.outIcon = std::string(gGeneralQualityIcon.get(r->que).value_or(""));
                } else {
                    made = false;
                }
                break;
            default:
                // Inside the switch this continues the for loop, so neither the log nor the
                // push_back below is reached.
                continue;  // no display record for this kind
        }
        if (!made) {
            engine::logf("StringUtil: reward of kind {} names id {}, which has no table row", kind, id);
            continue;
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::string getRewardString(const engine::Json& gifts) {
    std::string out;
    if (!gifts.is_array()) return out;
    for (const auto& g : gifts) {
        // No default kind applies here. If the texts for gold and oil were "Gold" and "Oil", kind
        // 4 with num 100 and kind 8 with num 5 would give "Goldx100Oilx5"; an entry without a type
        // adds only "x" and its count.
        out += kindName(kindOf(g, std::nullopt), g) + "x" + std::to_string(JsonRecord::getInt(g, "num"));
    }
    return out;
}

}  // namespace StringUtil

/*
 * Turns lists of what is at home into six-slot line-ups, and line-ups into messages, totals and
 * stored text. Units and generals share the Entry shape, so one greedy pick, getMaxFight, serves
 * both fills, and each fill hands its leftover candidates back with the slots. Generals are
 * assigned after units, because fillGenerals gives one only to a slot that holds a stack. Line-ups
 * read from records or presets carry raw or partly cut counts; trim measures them against the
 * current candidates. The functions work on copies and keep no state here, but unit scores and
 * general records come from the Formula and GeneralData caches.
 */
#include "app/unit/Formation.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/data/Tank.h"
#include "app/unit/Formula.h"
#include "app/unit/GeneralData.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace Formation {

namespace {

using JsonRecord::getInt;

// The candidate of that id, first found; null when the list has none.
template <typename List>
auto findTableMsg(List& list, int64_t id) -> decltype(&list.front()) {
    // The result points into the list itself, so it is good only while the list is neither changed
    // nor destroyed.
    for (auto& c : list) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Optional values are written only when present, so readEntry gives back the same nullopt for a
// key that is absent.
Json entryJson(const Entry& e) {
    Json out{{"id", e.id}, {"count", e.count}};
    if (e.fight) out["fight"] = *e.fight;
    if (e.lv) out["lv"] = *e.lv;
    if (e.quality) out["quality"] = *e.quality;
    return out;
}

// The array index is the slot, so holes before the last filled slot must be written out. With
// slots 1 and 3 filled, last is 2 and the result is [entry, null, entry]; slots 4 to 6 are left
// off and read back as empty.
Json slotsJson(const Slots& slots) {
    int last = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[static_cast<size_t>(i)]) last = i;
    }
    if (last < 0) return Json::object();
    Json out = Json::array();
    for (int i = 0; i <= last; ++i) {
        const auto& e = slots[static_cast<size_t>(i)];
        out.push_back(e ? entryJson(*e) : Json());
    }
    return out;
}

// An entry needs both id and count. Without either the slot reads as empty, while a missing fight,
// lv or quality just stays unset.
std::optional<Entry> readEntry(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    const auto id = JsonRecord::toIntIfAny(JsonRecord::field(j, "id"));
    const auto count = JsonRecord::toIntIfAny(JsonRecord::field(j, "count"));
    if (!id || !count) return std::nullopt;
    Entry e{*id, *count, std::nullopt, std::nullopt, std::nullopt};
    if (const Json& f = JsonRecord::field(j, "fight"); f.is_number()) e.fight = f.get<double>();
    e.lv = JsonRecord::toIntIfAny(JsonRecord::field(j, "lv"));
    e.quality = JsonRecord::toIntIfAny(JsonRecord::field(j, "quality"));
    return e;
}

Slots readSlots(const Json& j) {
    Slots out{};
    if (!j.is_array()) return out;  // {} is an empty list
    // Elements past the sixth are ignored, and an unreadable element leaves a hole instead of
    // moving later slots forward.
    for (size_t i = 0; i < j.size() && i < static_cast<size_t>(kSlots); ++i) out[i] = readEntry(j[i]);
    return out;
}

// A general slot entry from the cached record of that general.
Entry generalEntry(int64_t templateId, const Json& record) {
    // No fight is set here; trim fills it in from the matching candidate.
    return Entry{templateId, 1, std::nullopt, getInt(record, "lv"), getInt(record, "que")};
}

// Only the part of a stack that fits one slot counts. At limit 100, 500 units of fight 10 score
// 1000 and lose to 150 units of fight 12, which score 1200. A missing fight scores 0.
double score(const Entry& c, int64_t limit) { return static_cast<double>(std::min(c.count, limit)) * c.fight.value_or(0); }

}  // namespace

// The pointer the lookup returns leads into the GeneralData cache, so use it at once and don't
// keep it across a reset of that cache.
GeneralLookup cachedGenerals() {
    return [](int64_t templateId) { return GeneralData::get(templateId); };
}

Candidates availableUnits(const std::vector<TankVO>& tanks) {
    Candidates out;
    for (const TankVO& t : tanks) {
        if (t.num > 0) out.push_back(Entry{t.baseId, t.num, Formula::getFight(t.baseId), std::nullopt, std::nullopt});
    }
    return out;
}

Candidates availableGenerals(const std::map<long long, Json>& generals) {
    Candidates out;
    for (const auto& [id, g] : generals) {
        if (getInt(g, "send") != 0) continue;  // away with a march
        out.push_back(Entry{id, 1, static_cast<double>(Formula::getRoleFight(g)), getInt(g, "lv"), getInt(g, "que")});
    }
    return out;
}

Candidates availableGenerals() { return availableGenerals(GeneralData::all()); }

// Works on a copy and skips slot ids the list does not hold. A candidate of 300 with slots of 100
// and 200 goes to 200, then to 0, and is erased.
Candidates remaining(const Candidates& available, const Slots& slots) {
    Candidates out = available;
    for (const auto& s : slots) {
        if (!s) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const Entry& c) { return c.id == s->id; });
        if (it == out.end()) continue;
        it->count -= s->count;
        if (it->count <= 0) out.erase(it);
    }
    return out;
}

LeadLimit leadLimit(const BasicData& basic) {
    return LeadLimit{basic.armyCount, basic.warArmyCount + basic.commandArmyCount};
}

// The list is taken by value because it is sorted and cut here. The sort is stable, so candidates
// of equal score keep their incoming order; the rest comes back in score order, not in the order
// of the stock.
std::optional<Pick> getMaxFight(int64_t limit, Candidates candidates) {
    if (candidates.empty()) return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [limit](const Entry& a, const Entry& b) { return score(a, limit) > score(b, limit); });
    Pick pick;
    // A stack of 250 at limit 100 gives a slot of 100 and leaves 150 in the rest, to compete again
    // in the next pick. A stack of exactly the limit takes the other branch and leaves no entry of
    // 0 behind.
    if (candidates.front().count > limit) {
        pick.slot = candidates.front();
        pick.slot.count = limit;
        candidates.front().count -= limit;
    } else {
        pick.slot = candidates.front();
        candidates.erase(candidates.begin());
    }
    pick.rest = std::move(candidates);
    return pick;
}

// One unit kind may fill several slots: with 250 of a single kind and limit 100 the slots get 100,
// 100 and 50, and the fourth pick finds nothing and ends the loop.
Fill fillUnits(int64_t limit, const Candidates& available) {
    Fill fill{Slots{}, available};
    if (limit <= 0) return fill;  // a slot of no units is no slot
    for (auto& slot : fill.slots) {
        // The remaining list is moved into the pick and must be put back from its rest before the
        // next round.
        auto pick = getMaxFight(limit, std::move(fill.remain));
        if (!pick) {
            fill.remain.clear();
            break;
        }
        slot = pick->slot;
        fill.remain = std::move(pick->rest);
    }
    return fill;
}

std::array<int, kSlots> inOrder() { return {0, 1, 2, 3, 4, 5}; }

// Uses the whole stack count, without a limit, unlike score. Stack powers 0, 500, 900, 0, 0, 0
// give the order 2, 1, 0, 3, 4, 5: the stable sort leaves equal stacks in slot order.
std::array<int, kSlots> getTankMaxSort(const Slots& units) {
    auto stackPower = [&](int i) {
        const auto& s = units[static_cast<size_t>(i)];
        return s ? static_cast<double>(s->count) * s->fight.value_or(0) : 0.0;
    };
    auto order = inOrder();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stackPower(a) > stackPower(b); });
    return order;
}

Fill fillGenerals(const Slots& units, const Candidates& available, const std::array<int, kSlots>& order) {
    Fill fill{Slots{}, available};
    for (int i : order) {
        // This test also guarantees that the pick below holds a value, since getMaxFight returns
        // nothing only for an empty list.
        if (fill.remain.empty()) break;
        // Indexes outside 0 to 5 and slots without units are passed over before a pick, so they
        // use up no general.
        if (i < 0 || i >= kSlots || !units[static_cast<size_t>(i)]) continue;
        auto pick = getMaxFight(1, std::move(fill.remain));
        fill.slots[static_cast<size_t>(i)] = pick->slot;
        fill.remain = std::move(pick->rest);
    }
    return fill;
}

// The counts left at home are carried from item to item, so slots of the same unit share one stock
// in list order. With 150 at home and two stored slots of 100, the first keeps 100 and the second
// gets 50; a third would find 0 left and be dropped.
Stored fromDefTroops(int openType, const Json& defTroops, const Candidates& availableUnits, int64_t leadLimit,
                     const GeneralLookup& generals) {
    Stored out;
    if (!defTroops.is_array()) {
        if (!defTroops.is_null()) engine::log("Formation: a stored line-up that is no list reads as empty");
        return out;
    }
    std::map<int64_t, int64_t> left;
    // emplace keeps the first candidate of an id, should the list hold it twice.
    for (const Entry& c : availableUnits) left.emplace(c.id, c.count);
    std::set<int64_t> notAtHome;
    for (const Json& item : defTroops) {
        const int64_t baseId = getInt(item, "baseId");
        const int64_t num = getInt(item, "num");
        const int64_t position = getInt(item, "position");
        if (position < 1 || position > kSlots) {
            engine::logf("Formation: a stored slot at position {} is skipped", position);
            continue;
        }
        const auto it = left.find(baseId);
        // The sentinel is far larger than a usual count, so std::min below leaves the stored num
        // as it is. It has to differ from 0, which means the stock is used up and drops the slot.
        const int64_t availability = it == left.end() ? kNotAtHome : it->second;
        if (availability <= 0 || num <= 0 || baseId <= 0) continue;
        // Type 5 keeps the stored count, and for the same reason the stock is not lowered for it
        // further down.
        const int64_t count = openType == 5 ? num : std::min(num, availability);
        // The flag asks the player to fill slots up from home. Of a unit none of
        // is at home nothing can fill them, so none of its slots asks; its
        // second slot, measured against the sentinel less the first, would.
        if (!notAtHome.count(baseId) && availability != kNotAtHome && availability > count && count < leadLimit) {
            out.limitFlag = true;
        }
        // The first slot of a missing unit puts an entry for it in left, so later slots would look
        // like units at home. This set remembers the difference.
        if (it == left.end()) notAtHome.insert(baseId);
        const auto slot = static_cast<size_t>(position - 1);
        out.slots.units[slot] = Entry{baseId, count, Formula::getFight(baseId), std::nullopt, std::nullopt};
        if (openType != 5) left[baseId] = availability - count;
        const int64_t commander = getInt(item, "commander");
        if (commander > 0 && generals) {
            if (const Json* g = generals(commander)) out.slots.generals[slot] = generalEntry(commander, *g);
        }
    }
    return out;
}

// Counts are taken as stored and fight stays unset, since a preset says nothing about what is at
// home; trim can supply both.
SlotLists fromPreset(const Json& formation, const GeneralLookup& generals) {
    SlotLists out;
    if (!formation.is_array()) return out;
    for (const Json& item : formation) {
        const int64_t baseId = getInt(item, "baseId");
        const int64_t num = getInt(item, "num");
        const int64_t position = getInt(item, "position");
        if (baseId <= 0 || num <= 0) continue;
        if (position < 1 || position > kSlots) {
            engine::logf("Formation: a preset slot at position {} is skipped", position);
            continue;
        }
        const auto slot = static_cast<size_t>(position - 1);
        out.units[slot] = Entry{baseId, num, std::nullopt, std::nullopt, std::nullopt};
        const int64_t commander = getInt(item, "commander");
        if (commander > 0 && generals) {
            if (const Json* g = generals(commander)) out.generals[slot] = generalEntry(commander, *g);
        }
    }
    return out;
}

SlotLists trim(const SlotLists& formation, const Candidates& units, const Candidates& generals) {
    SlotLists out;
    for (Kind kind : {kUnits, kGenerals}) {
        const Candidates& available = kind == kUnits ? units : generals;
        // A fresh tally for each kind, so a unit and a general with the same id do not use up each
        // other's room.
        std::map<int64_t, int64_t> used;
        for (size_t i = 0; i < static_cast<size_t>(kSlots); ++i) {
            const auto& e = formation.of(kind)[i];
            if (!e) continue;
            const Entry* c = findTableMsg(available, e->id);
            int64_t& u = used[e->id];
            // Skips an entry whose id is not available or whose candidate earlier slots have used
            // up. With 150 available and slots of 100, 100 and 100, the slots keep 100 and 50 and
            // the third is emptied.
            if (!c || c->count <= u) continue;
            // Starts from the stored entry, so lv and quality stay as they were and only count and
            // fight are replaced.
            Entry kept = *e;
            kept.count = std::min(e->count, c->count - u);
            kept.fight = c->fight;
            u += kept.count;
            out.of(kind)[i] = kept;
        }
    }
    return out;
}

Json troopsMsg(const SlotLists& slots) {
    Json out = Json::array();
    for (size_t i = 0; i < static_cast<size_t>(kSlots); ++i) {
        const auto& u = slots.units[i];
        if (!u) continue;
        const auto& g = slots.generals[i];
        // The position sent counts from 1, and ci 0 stands for no general. A general in a slot
        // without units is not sent.
        out.push_back({{"p", static_cast<int64_t>(i + 1)}, {"i", u->id}, {"n", u->count}, {"ci", g ? g->id : 0}});
    }
    return out;
}

double power(const SlotLists& slots) {
    double sum = 0;
    for (size_t i = 0; i < static_cast<size_t>(kSlots); ++i) {
        const auto& u = slots.units[i];
        if (!u) continue;
        const auto& g = slots.generals[i];
        // Computes the unit's power anew with its general instead of reading the entry's fight,
        // which leaves the general out and may be unset.
        sum += Formula::getFightAddRole(u->id, g ? std::optional<long long>(g->id) : std::nullopt) *
               static_cast<double>(u->count);
    }
    return sum;
}

int64_t load(const Slots& units) {
    int64_t sum = 0;
    for (const auto& u : units) {
        // The upper bound on the id keeps the cast to int below from changing its value.
        if (!u || u->id <= 0 || u->count <= 0 || u->id > 1000000000) continue;
        if (const Tank::Row* row = Tank::get(static_cast<int>(u->id))) sum += static_cast<int64_t>(row->load) * u->count;
    }
    return sum;
}

std::string localKey(int openType) { return "Formation" + std::to_string(openType); }

Json toJson(const SlotLists& slots) { return Json::array({slotsJson(slots.units), slotsJson(slots.generals)}); }

std::string encode(const SlotLists& slots) { return toJson(slots).dump(); }

// Empty text means nothing was stored and is not logged. Parsing runs without exceptions: broken
// text gives a discarded value, which is no array and so ends in the logged branch.
SlotLists decode(std::string_view text) {
    SlotLists out;
    if (text.empty()) return out;
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_array()) {
        engine::log("Formation: a stored formation that is not a list of slot lists reads as none");
        return out;
    }
    if (!j.empty()) out.units = readSlots(j[0]);
    if (j.size() > 1) out.generals = readSlots(j[1]);
    return out;
}

// Count 1 sits at 0 and the maximum at 100. Count 50 of 200 gives 49 x 100 / 199, cut to 24. A
// maximum of 1 or less returns early, which also avoids dividing by zero.
int sliderPercent(int64_t count, int64_t maximum) {
    if (maximum <= 1) return 0;
    const int64_t c = std::clamp<int64_t>(count, 1, maximum);
    return static_cast<int>((c - 1) * 100 / (maximum - 1));
}

// Not an exact inverse of sliderPercent: 24 percent of 200 gives 1 + 4776 / 100 = 48, where the
// slider came from 50. The ends do match, 0 giving 1 and 100 giving the maximum.
int64_t countAtPercent(int percent, int64_t maximum) {
    if (maximum <= 1) return 1;
    const int64_t p = std::clamp(percent, 0, 100);
    return 1 + p * (maximum - 1) / 100;
}

}  // namespace Formation

/*
 * Turns task rows into what the task window shows: titles, descriptions, progress, rewards and
 * jump targets. Texts go through the caller's lookup and are then filled from the row's `cond`,
 * either with its amount or with a unit's name. A missing text gives an empty string, while a
 * condition or jump code that cannot be read gives an absent value.
 */
#include "app/data/gTask.h"

#include "app/cfg/TextTemplate.h"
#include "app/data/Tank.h"

namespace gTask {

namespace {

std::optional<std::string> lookup(const TableFile::TextLookup& text, std::string_view key) {
    // An empty lookup function must not be called, so it counts as a missing text.
    return text ? text(key) : std::nullopt;
}

std::string withAmount(const Row& row, const std::string& tmpl) {
    // A condition without a readable amount is shown as 0.
    return TextTemplate::format(tmpl, {amount(row.cond).value_or(0)});
}

// Filled with the name of the unit that `cond` names under `id`; plain
// otherwise. A unit without a row fills in an empty name.
std::string withUnitName(const Row& row, const std::string& tmpl, const TableFile::TextLookup& text) {
    auto unit = condValue(row.cond, "id");
    if (!unit) return tmpl;
    const Tank::Row* tank = Tank::get(*unit);
    return TextTemplate::format(tmpl, {tank ? Tank::nameText(*tank, text) : std::string()});
}

// Shared by title and description, so both fill their text from the same part of `cond`; only the
// key differs.
std::string byMainRule(const Row& row, const std::string& key, const TableFile::TextLookup& text) {
    auto t = lookup(text, key);
    if (!t) return {};
    return row.type == 3 ? withAmount(row, *t) : withUnitName(row, *t, text);
}

}  // namespace

std::optional<double> amount(std::string_view cond) {
    auto first = cond.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    auto rest = cond.substr(first + 1);
    auto second = rest.find(':');
    // For "level:5" this reads "5", and for "a:7:b" it reads "7", leaving out the second colon and
    // what follows.
    return TableFile::decimalNumber(second == std::string_view::npos ? rest : rest.substr(0, second));
}

std::optional<int> condValue(std::string_view cond, std::string_view key) {
    for (std::string_view pair : TableFile::split(cond, ',')) {
        auto kv = TableFile::split(pair, ':');
        // The first pair with the key decides, even when its value is not a whole number. For
        // "id:12,count:5" the key "count" gives 5; a pair that does not split into exactly two
        // parts is passed over.
        if (kv.size() == 2 && kv[0] == key) return TableFile::wholeNumber(kv[1]);
    }
    return std::nullopt;
}

std::string title(const Row& row, List list, const TableFile::TextLookup& text) {
    switch (list) {
        case List::main:
            return byMainRule(row, row.name, text);
        case List::resource: {
            auto t = lookup(text, row.name);
            return t ? withAmount(row, *t) : std::string();
        }
        case List::building: {
            auto t = lookup(text, row.name);
            return t ? withUnitName(row, *t, text) : std::string();
        }
        case List::player: {
            auto t = lookup(text, row.name);
            return t ? *t : std::string();
        }
    }
    return {};
}

std::string description(const Row& row, const TableFile::TextLookup& text) { return byMainRule(row, row.desc, text); }

std::string progress(const Row& row, int state, int figure, const TableFile::TextLookup& text) {
    if (state != 0) {
        auto t = lookup(text, "task_finish");
        return t ? *t : std::string();
    }
    auto t = lookup(text, row.pro);
    return t ? TextTemplate::format(*t, {figure}) : std::string();
}

int progressFigure(int unitCount, int buildCount, int level, int gathered) {
    // The order of this list is the priority: counts of 0, 3, 7 and 0 give 3, not the larger 7.
    for (int v : {unitCount, buildCount, level, gathered}) {
        if (v > 0) return v;
    }
    return 0;
}

std::vector<ShownReward> shownRewards(const Reward& reward) {
    std::vector<ShownReward> out;
    const std::pair<const char*, int> numbers[] = {
        {"exp", reward.exp}, {"prestige", reward.prestige}, {"medal", reward.medal}, {"ferrum", reward.ferrum},
        {"oil", reward.oil}, {"lead", reward.lead},         {"titan", reward.titan}, {"crystal", reward.crystal}};
    for (const auto& [kind, value] : numbers) {
        if (value > 0) out.push_back({kind, value, 0});
    }
    // The unit is read by position, not by key: the first pair holds the id and the second the
    // count. "id:12,count:3" becomes kind "tank", amount 3, unit 12; if either number cannot be
    // read, the unit is left out.
    auto pieces = TableFile::split(reward.tank, ',');
    if (pieces.size() >= 2) {
        auto unit = TableFile::split(pieces[0], ':');
        auto count = TableFile::split(pieces[1], ':');
        auto unitId = unit.size() >= 2 ? TableFile::wholeNumber(unit[1]) : std::nullopt;
        auto n = count.size() >= 2 ? TableFile::wholeNumber(count[1]) : std::nullopt;
        if (unitId && n) out.push_back({"tank", *n, *unitId});
    }
    return out;
}

std::string rewardLabelKey(std::string_view kind) {
    if (kind == "titan") return "titanium";
    if (kind == "medal") return "Item_Name_42";
    return std::string(kind);
}

std::optional<Jump> jump(const Row& row) {
    auto parts = TableFile::split(row.gotothere, ':');
    if (parts.size() != 2) return std::nullopt;
    auto target = TableFile::wholeNumber(parts[0]);
    auto parameter = TableFile::wholeNumber(parts[1]);
    // Tests whether the numbers were read, not their values, so "5:0" is a valid jump with
    // parameter 0.
    if (!target || !parameter) return std::nullopt;
    return Jump{*target, *parameter};
}

}  // namespace gTask

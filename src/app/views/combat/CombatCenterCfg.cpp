/*
 * Holds the fixed table of combat centre entries and builds their description texts. entries()
 * hands out one table that lives until the program ends, so pointers into it stay valid.
 * descriptOf() composes its text anew on each call, either as one line per string key or from a
 * single string through StringTemp::Descript.
 */
#include "app/views/combat/CombatCenterCfg.h"

#include <initializer_list>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/util/StringTemp.h"

namespace CombatCenterCfg {

namespace {

RichDescript linesOf(std::initializer_list<std::string_view> keys) {
    RichDescript d;
    for (auto key : keys) {
        RichLine line;
        line.runs.push_back(RichRun{StringRes::text(key), {255, 255, 255}, 24, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

RichDescript arenaRules() {
    return linesOf({"exercise_rule", "exercise_rule1", "exercise_rule2", "exercise_rule3", "exercise_rule4"});
}

}  // namespace

const std::array<Entry, 4>& entries() {
    // The first number lists the row, the second enables its go button: at level 5 the arena is
    // listed with the button off, and from level 10 it works.
    static const std::array<Entry, 4> table = {{
        {kArena, 1, 10, "military_exercise", "pic/mission/battle/icon_arena.png", "arenaTips"},
        {kExpedition, 150, 50, "expedition", "pic/operation_center/expeditionary_forces/btn_expedition.png", ""},
        // The supply line window's own title; `supply_line` is the part cards' way-to-get line.
        {kSupplyLine, 8, 1, "supply_line_title", "pic/accessory/btn/btn_supply_line.png", "supplyTips"},
        {kTerritoryWar, 1, 1, "earawar_1",
         "res/pic/mainmap_left/activiey_announcement/activity/icon_activity09.png", "guildWarTips"},
    }};
    return table;
}

RichDescript descriptOf(const Entry& entry) {
    switch (entry.id) {
        case kArena:
        case kExpedition:
            return arenaRules();
        case kSupplyLine:
            return linesOf({"supply_line_descript1", "supply_line_descript2"});
        case kTerritoryWar:
            return StringTemp::Descript(StringRes::text("earawar_27"), 24, {255, 255, 255});
        default:
            // An id outside the table gets an empty description.
            return {};
    }
}

}  // namespace CombatCenterCfg

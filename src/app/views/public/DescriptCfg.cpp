/*
 * Builds the named rich texts as lines holding one coloured run each, with the words fetched from
 * StringRes during the call. Two helpers make an entry, one from explicit key and colour pairs,
 * the other from keys that count up from 1. No table is kept: find builds the whole map and copies
 * one entry out, while findTabs assembles its entries directly.
 */
#include "app/views/public/DescriptCfg.h"

#include <initializer_list>
#include <utility>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "engine/Log.h"

namespace DescriptCfg {

namespace {

using Entry = std::pair<const char*, engine::Color3B>;

RichDescript make(std::initializer_list<Entry> lines, std::optional<float> interval = std::nullopt) {
    RichDescript d;
    // An absent interval is kept as absent, not as 0, so DescriptView::open can fall back to its
    // own argument.
    d.interval = interval;
    for (const auto& [key, color] : lines) {
        RichLine line;
        line.runs.push_back({StringRes::text(key), color, 24, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

// Lines whose keys are the name followed by 1..count, all White.
RichDescript numbered(const std::string& prefix, int count, std::optional<float> interval = std::nullopt) {
    RichDescript d;
    d.interval = interval;
    for (int i = 1; i <= count; ++i) {
        RichLine line;
        line.runs.push_back({StringRes::text(prefix + std::to_string(i)), CommonColor::White, 24, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

}  // namespace

std::map<std::string, RichDescript> get() {
    using namespace CommonColor;
    std::map<std::string, RichDescript> t;
    // Keys run from exchange_descript_1 to exchange_descript_3; the prefix must bring its own
    // trailing underscore.
    t["Exchange"] = numbered("exchange_descript_", 3);
    // Six lines of a single space, so this entry has lines but no words and needs no text key.
    RichDescript skill;
    for (int i = 0; i < 6; ++i) {
        RichLine line;
        line.runs.push_back({" ", White, 24, "", nullptr});
        skill.lines.push_back(std::move(line));
    }
    t["SkillInfo"] = skill;
    t["SupplyLine"] = numbered("Explain_Supply_", 6);
    t["MailWarning"] = make({{"is_not_friend", Red}});
    t["ActiveDes"] = make({{"active_des_1", White},
                           {"active_des_2", Blue2},
                           {"active_des_3", White},
                           {"active_des_4", White},
                           {"active_des_5", Red}},
                          25);
    t["AGStore_props_rule"] =
        make({{"rule_explain", Blue2}, {"army_group_prop_rule", White}, {"army_group_store_notice", White}}, 25);
    t["AGStore_gem_rule"] =
        make({{"rule_explain", Blue2}, {"army_group_gem_rule", White}, {"army_group_store_notice", White}}, 25);
    for (const char* name : {"WarStore_Info", "Legion_Qi_Huanle", "New_Player_Upgrade_Des",
                             "New_Server_Chapter_shuoming", "New_Server_honor_shuoming", "Sign_Info", "AGFB_Info",
                             "AGFB_Detail_Info", "ReportPartCompare", "Month_Card_Des", "Tank_Pull_Pa"}) {
        // Sign_Info, for instance, reads descript_Sign_Info_1 and descript_Sign_Info_2. A name
        // added to this list needs both texts under that pattern.
        t[name] = numbered(std::string("descript_") + name + "_", 2, 25);
    }
    return t;
}

RichDescript find(const std::string& name) {
    auto all = get();
    auto it = all.find(name);
    if (it == all.end()) {
        engine::log("DescriptCfg: no entry " + name);
        return {};
    }
    // Returned as a copy, since the map is local and ends with this call.
    return it->second;
}

std::vector<RichDescript> findTabs(const std::string& name) {
    if (name != "Search_Labels_Descript" && name != "Search_Labels_Descript2") {
        engine::log("DescriptCfg: no tab entry " + name);
        return {};
    }
    std::vector<RichDescript> tabs;
    // The tab number precedes the line number: the second line of tab 3 of Search_Labels_Descript
    // is descript_Search_Labels_Descript_3_2.
    for (int tab = 1; tab <= 3; ++tab)
        tabs.push_back(numbered("descript_" + name + "_" + std::to_string(tab) + "_", 2, 25));
    return tabs;
}

}  // namespace DescriptCfg

/*
 * Maps keys to image paths through one fixed table that is searched from the top. The lookups
 * differ in how they report an unknown key: get returns nothing, while path turns that into an
 * empty string for callers that want a plain path. The table is constant and holds views of
 * literals, so the views handed out stay valid for the whole run.
 */
#include "app/cfg/ResIconCfg.h"

#include <array>
#include <utility>

namespace ResIconCfg {

namespace {
// Keys have to be unique, because the search stops at the first match and a second row with the
// same key would not be reached. Images may repeat: "honor" and "medal" share one, as do "energy"
// and "btn_energy".
constexpr std::array<std::pair<std::string_view, std::string_view>, 39> kIcons{{
    {"gold", "res/pic/common/item/icon_item85.png"},
    {"ferrum", "res/pic/common/item/icon_item90.png"},
    {"prestige", "res/pic/player/knowledge/icon_knowledge03.png"},
    {"crystal", "res/pic/common/item/icon_item91.png"},
    {"oil", "res/pic/common/item/icon_item92.png"},
    {"lead", "res/pic/common/item/icon_item94.png"},
    {"titanium", "res/pic/common/item/icon_item93.png"},
    {"exp", "pic/battle/icon/icon_exp.png"},
    {"vipExp", "res/pic/common/icon/function/icon_vip.png"},
    {"energy", "res/pic/mainmap_left/activiey_announcement/daily_activity/btn_energy.png"},
    {"honor", "res/pic/common/item/icon_item78.png"},
    {"btn_negative", "res/pic/common/btn/buy_use/btn_negative.png"},
    {"btn_negativePress", "res/pic/common/btn/buy_use/btn_negativePress.png"},
    {"btn_positive", "res/pic/common/btn/buy_use/btn_positive.png"},
    {"btn_positivePress", "res/pic/common/btn/buy_use/btn_positivePress.png"},
    {"btn_delete", "res/pic/common/btn/buy_use/btn_delete.png"},
    {"btn_deletePress", "res/pic/common/btn/buy_use/btn_deletePress.png"},
    {"icon_leader", "res/pic/common/icon/player/icon_leader.png"},
    {"icon_deputy", "res/pic/common/icon/player/icon_deputy.png"},
    {"icon_soldier", "res/pic/common/icon/player/icon_soldier.png"},
    {"medal", "res/pic/common/item/icon_item78.png"},
    {"guildcap", "res/pic/army_group/activity/icon_activity_3.png"},
    {"btn_energy", "res/pic/mainmap_left/activiey_announcement/daily_activity/btn_energy.png"},
    {"icon7days", "res/pic/mainmap_left/btn/btn_7days.png"},
    {"icon30days", "res/pic/mainmap_left/btn/btn_30dayIcon.png"},
    {"bg_7daysLight", "res/pic/mainmap_left/daily_check_in/panel_7daysLight.png"},
    {"bg_panel_fadeBg", "res/pic/common/panel/panel_fadeBg.png"},
    {"panel_checkin_reward_bg", "res/pic/mainmap_left/panel/panel_checkin_reward_bg.png"},
    {"panel_checkin_reward_selected", "res/pic/mainmap_left/panel/panel_checkin_reward_selected.png"},
    {"icon_commonBox", "res/pic/common/item/icon_item86.png"},
    {"icon_seniorBox", "res/pic/common/item/icon_item87.png"},
    {"panel_infoTab", "res/pic/vip/panel/panel_vip.png"},
    {"panel_infoTab_highlight", "res/pic/vip/panel/panel_vipPress.png"},
    {"panel_hot", "res/pic/vip/panel/panel_hot.png"},
    {"panel_cheap", "res/pic/vip/panel/panel_cheap.png"},
    {"panel_re_infoTab", "res/pic/recharge/panel/panel_vip.png"},
    {"panel_re_infoTab_highlight", "res/pic/recharge/panel/panel_vipPress.png"},
    {"btn_freeRecruit", "res/pic/academy/recruit/btn/btn_freeRecruit.png"},
    {"btn_freeRecruit_press", "res/pic/academy/recruit/btn/btn_freeRecruit_press.png"},
}};
}  // namespace

// Whole keys are compared, case included, so "btn_freeRecruit" does not match the row of
// "btn_freeRecruit_press".
std::optional<std::string_view> get(std::string_view key) {
    for (const auto& [k, v] : kIcons) {
        if (k == key) return v;
    }
    return std::nullopt;
}

// Returns a copy the caller owns. An empty result is the only sign of an unknown key, and nothing
// is logged.
std::string path(std::string_view key) { return std::string(get(key).value_or("")); }

// The vector is built anew on each call, but its entries are views into the table, so no key text
// is copied.
std::vector<std::string_view> keys() {
    std::vector<std::string_view> out;
    out.reserve(kIcons.size());
    for (const auto& [k, v] : kIcons) out.push_back(k);
    return out;
}

}  // namespace ResIconCfg

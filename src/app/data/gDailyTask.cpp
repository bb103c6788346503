/*
 * Turns a reward record into a flat list of the parts that grant something, numbers first and the
 * item last.
 */
#include "app/data/gDailyTask.h"

namespace gDailyTask {

std::vector<ShownReward> shownRewards(const Reward& reward, bool withGuildcap) {
    std::vector<ShownReward> out;
    // A guildcap that was not asked for is entered as 0, so the filter below drops it.
    const std::pair<const char*, int> numbers[] = {
        {"exp", reward.exp},       {"guildcap", withGuildcap ? reward.guildcap : 0},
        {"prestige", reward.prestige}, {"medal", reward.medal},
        {"ferrum", reward.ferrum}, {"oil", reward.oil},
        {"lead", reward.lead},     {"titan", reward.titan},
        {"crystal", reward.crystal}};
    for (const auto& [kind, value] : numbers) {
        if (value > 0) out.push_back({kind, value, 0});
    }
    auto pieces = TableFile::split(reward.item, ':');
    if (pieces.size() >= 2) {
        auto id = TableFile::wholeNumber(pieces[0]);
        auto count = TableFile::wholeNumber(pieces[1]);
        // The id 0 of the default "0:1" means no item; "7:3" gives kind "item" with amount 3 and
        // itemId 7.
        if (id && *id != 0 && count) out.push_back({"item", *count, *id});
    }
    return out;
}

}  // namespace gDailyTask

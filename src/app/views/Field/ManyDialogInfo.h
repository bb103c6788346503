#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/gVIP.h"
#include "engine/Node.h"
#include "engine/Types.h"

// Dialogs of the world map.
class ManyDialogInfo {
public:
    static constexpr const char* kMoreQueuesLayout = "res/csd/common/layer_more_produce_queues.csb";
    // The queue-full dialog stands at this z on the main city scene.
    static constexpr int kQueueFullZOrder = 10;
    // The price of one extra build queue, in gold.
    static constexpr long long kBuildQueuePrice = 100;

    // The queue-full dialog, on the main city scene (built and not shown when
    // the city is not up). Panel 1 finishes the blocking job: free when
    // ceil(needTime / 60) gold is not above freeGold, else through the gold
    // confirmation; without a speed-up callback (no running job known) it
    // offers nothing. Panel 2, for the gVIP column `field` ("buildQueue" or
    // "queueNum"), buys one build queue when the VIP tier is above that of the
    // last purchase, else offers the recharge to the next VIP level with more
    // queues, or says that none has more.
    static engine::NodePtr more_produce_queues(double needTime, std::string_view field, long long freeGold,
                                               std::function<void()> speedUpCallback);

    // The dialog offering more march queues, on the main city scene (built and
    // not shown when the city is not up): the recharge towards the next VIP
    // level with more march troops (or a notice that none has more), and go to
    // the marches in progress of the troops window.
    static engine::NodePtr create_more_produce_queues();

    // The city's status dialogs; the caller adds the first three to the scene.
    // The list of hostile marches heading for the player: one row per march
    // (attacker and target kind, cell, countdown refreshed every 0.9 s); a
    // row goes once its time is 0 or less. A tap on the mask closes it.
    static engine::NodePtr EnemyIncoming();
    // The allies' garrisons in or marching to the base, header "n/5", rebuilt
    // every 0.9 s from PlayerData's FriendTroop: defending, standing by, then
    // on the way (soonest first); each row opens the garrison's detail.
    static engine::NodePtr FriendTroop();
    // The production stop with its own copy of the seconds left, counted down
    // every 0.9 s and priced at one gold a started minute; OK ends it for that
    // gold (BuffAction resetDeBuffTime), or offers the recharge when short.
    static engine::NodePtr resStop(double seconds);
    // The combat power rolling, digit by digit from the units, from comat
    // minus the change to comat, then the change ("+345") popping beside it;
    // on the main city scene (built and not shown without it). It removes
    // itself when done.
    static engine::NodePtr combatAddAnim(long long change);

    // The world map's dialogs.
    static constexpr const char* kTerrainLayout = "csd/world/Layer_world_geography_info.csb";
    static constexpr const char* kSearchLayout = "csd/world/layer_search_info.csb";
    static constexpr const char* kWorldTaskLayout = "csd/world/Layer_world_mission_main.csb";
    static constexpr const char* kPlayerLayout = "csd/world/Layer_world_palyer_info.csb";
    static constexpr const char* kFavouriteLayout = "csd/world/Layer_world_favorite.csb";
    static constexpr const char* kSearchWorld = "searchWorld";
    // The card of a terrain cell (name, cell, combat bonuses); null for id 0.
    static engine::NodePtr createTerrain(long long terrainId, long long x, long long y);
    // The search results on parent, one row per hit (players, resource points,
    // then the third kind); a row's go button centres the map there, the
    // change button asks the same request again for another batch.
    static void showRes(const engine::NodePtr& parent, const engine::Json& reply, const engine::Json& request);
    // The running world task's detail on parent.
    static void worldInfo(const engine::NodePtr& parent, const engine::Json& reply);
    // Another player's card from the cell record of the base.
    static engine::NodePtr createPlayerInfo(const engine::Json& cell);
    // The dialog that saves the cell as a favourite.
    static engine::NodePtr Collection(std::string_view name, long long x, long long y, long long level);
    // A bonus fraction as shown: "+20%", "-10%", "0%".
    static std::string attributeValueText(double value);
    // The player's share of a world task: "<1%" below 0.01, else "12.5%".
    static std::string shareText(double pro);
    // num / max in per cent; 0 for a max of 0 or less.
    static double progressPercent(double num, double max);

    // The chat window's dialogs; the caller adds them.
    static constexpr const char* kChatOwnCardLayout = "res/csd/chat/layer_chat_character_info.csb";
    static constexpr const char* kChatOtherCardLayout = "res/csd/chat/layer_chat_character_else_info.csb";
    static constexpr const char* kChatNoticeLayout = "res/csd/chat/layer_chat_army_group_unlock.csb";
    static constexpr const char* kTaskRewardLayout = "res/csd/public/TaskReward.csb";
    static constexpr const char* kShieldChatPlayer = "shieldChatPlayer";
    static constexpr const char* kFriendAction = "FriendAction";
    static constexpr const char* kAddFriend = "addFriend";
    static constexpr const char* kGuildAction = "GuildAction";
    static constexpr const char* kGetJoinGuildGift = "getJoinGuildGift";
    static constexpr long long kGiftCommandCentreLevel = 5;
    // The card of a chat line's writer: the own card only shows the data;
    // another player's offers mail, private chat, block and add friend.
    static engine::NodePtr chatplayerInfo(const engine::Json& line);
    // The army-group notice: five explanation rows, the join gift (preview
    // without an army group, claim in one), join and create.
    static engine::NodePtr chatNoticeJunTuan();
    // "(Lv.40" followed by the rank title and ")".
    static std::string chatLevelText(long long lv, const std::string& rankTitle);
    // A claim reply's rewards: the gold ("giftgold") then the item, each name
    // followed by "x" and its count.
    static std::string giftRewardText(const engine::Json& reply);
    // The gift can be taken: not taken yet and the command centre at level 5 or above.
    static bool giftEnabled();

    // The world header's tap recorder and the automatic attack run it starts;
    // a developer tool that stays off unless its setting is on (FieldHidden).
    static void caidanKey(int k);
    static void caidan1();

    // The first VIP level from 1 up whose value in the column is above that
    // of the level given; absent when none is.
    static std::optional<int> getNeedVipLevel(gVIP::Limit column, int vipLv);
    // Builder tier index of a VIP level: the position (from 1) of the first of
    // 9, 7, 5, 3, 1, 0 that the level reaches; a smaller index is a higher tier.
    // Levels below 0 count as 0.
    static int getIndex(long long vipLv);
};

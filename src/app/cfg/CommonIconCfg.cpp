/*
 * Defines the image lists that are read by position. The order of the rows is the data: moving a
 * row silently changes the picture behind a number that comes from a table or the server. The
 * paths are views of string literals, so the lists own no text and copying an entry is cheap.
 */
#include "app/cfg/CommonIconCfg.h"

namespace {
// The march rows below share these pieces, so changing one path here changes it for each state
// that uses it.
constexpr std::string_view kAttackFlag = "pic/common/icon/battle/icon_attack.png";
constexpr std::string_view kOccupyFlag = "pic/common/icon/battle/icon_occupy.png";
constexpr std::string_view kReturnFlag = "pic/common/icon/battle/icon_return.png";
constexpr std::string_view kSpeed = "pic/common/btn/build_upgrade/btn_speed.png";
constexpr std::string_view kSpeedPress = "pic/common/btn/build_upgrade/btn_speedPress.png";
constexpr std::string_view kRecall = "pic/common/btn/battle/btn_return.png";
constexpr std::string_view kRecallPress = "pic/common/btn/battle/btn_returnPress.png";
constexpr std::string_view kBar1 = "pic/common/progressbar/bar_building_01.png";
constexpr std::string_view kBar2 = "pic/common/progressbar/bar_building_02.png";
}  // namespace

const OneBasedList<std::string_view, 3> crystalIcon{{
    "pic/accessory/warehouse/exchange/icon_accessoryStone_green.png",
    "pic/accessory/warehouse/exchange/icon_accessoryStone_yellow.png",
    "pic/accessory/warehouse/exchange/icon_accessoryStone_red.png",
}};

// The rows are brace lists themselves, so three braces are needed: for the list, its std::array
// and the array inside. The lists of plain paths manage with two.
const OneBasedList<ButtonImages, 3> gChatTypeBtnIcon{{{
    {"pic/chat/btn/btn_world.png", "pic/chat/btn/btn_worldPress.png"},
    {"pic/chat/btn/btn_alliance.png", "pic/chat/btn/btn_alliancePress.png"},
    {"pic/chat/btn/btn_friend.png", "pic/chat/btn/btn_friendPress.png"},
}}};

// States on the move (1, 3, 6, 7) carry the speed button, states that stay in place (2, 4, 5, 8)
// the recall button. Only the two return trips use the second progress bar.
const OneBasedList<MarchRowImages, 8> gTaskBtnIcon{{{
    {kAttackFlag, kSpeed, kSpeedPress, kBar1},    // 1 marching
    {kOccupyFlag, kRecall, kRecallPress, kBar1},  // 2 gathering
    {kReturnFlag, kSpeed, kSpeedPress, kBar2},    // 3 returning
    {kOccupyFlag, kRecall, kRecallPress, kBar1},  // 4 standing by
    {kOccupyFlag, kRecall, kRecallPress, kBar1},  // 5 defending a garrison
    {kAttackFlag, kSpeed, kSpeedPress, kBar1},    // 6 marching to a garrison
    {kReturnFlag, kSpeed, kSpeedPress, kBar2},    // 7 returning from a garrison
    {kOccupyFlag, kRecall, kRecallPress, kBar1},  // 8 holding a strongpoint
}}};

// Filled in member order, read before unread; swapping the two paths would invert the marks.
const ReadStateImages gReadStateCfg{"pic/email/icon/icon_letterRead.png", "pic/email/icon/icon_letterNoRead.png"};

const OneBasedList<std::string_view, 6> gRoleHeadIcon{{
    "pic/startup/login/icon/icon_avatar_1.png",
    "pic/startup/login/icon/icon_avatar_2.png",
    "pic/startup/login/icon/icon_avatar_3.png",
    "pic/startup/login/icon/icon_avatar_4.png",
    "pic/startup/login/icon/icon_avatar_5.png",
    "pic/startup/login/icon/icon_avatar_6.png",
}};

// The file numbers are out of sequence on purpose, since the order follows rewardBoxPosition. A
// senior closed box is (2 - 1) * 2 + 1 = 3 and gives item 87; a normal opened one is 0 * 2 + 2 = 2
// and gives item 88.
const OneBasedList<std::string_view, 4> gRewardBoxIcon{{
    "pic/common/item/icon_item86.png",
    "pic/common/item/icon_item88.png",
    "pic/common/item/icon_item87.png",
    "pic/common/item/icon_item89.png",
}};

const OneBasedList<std::string_view, 4> gTankPullPaIcon{{
    "pic/academy/manage/skill/icon_skill_22.png",
    "pic/academy/manage/skill/icon_skill_23.png",
    "pic/academy/manage/skill/icon_skill_24.png",
    "pic/academy/manage/skill/icon_skill_25.png",
}};

const OneBasedList<std::string_view, 5> gGeneralQualityIcon{{
    "pic/academy/general/outline/outline_general_white.png",
    "pic/academy/general/outline/outline_general_green.png",
    "pic/academy/general/outline/outline_general_blue.png",
    "pic/academy/general/outline/outline_general_purple.png",
    "pic/academy/general/outline/outline_general_orange.png",
}};

const OneBasedList<std::string_view, 6> gGeneralAttributeIcon{{
    "pic/player/skill/icon_skill_accurate.png",
    "pic/player/skill/icon_skill_avoid.png",
    "pic/player/skill/icon_skill_critical.png",
    "pic/player/skill/icon_skill_armor.png",
    "pic/common/icon/tank/btn_tank_attribute_3.png",
    "pic/academy/general/icon/icon_attribute_tenacity.png",
}};

// Rank 4 and below the podium get no image, so a ranking row has to cope with an absent medal.
const OneBasedList<std::string_view, 3> gRankListIcon{{
    "pic/ranking/medal/icon_medal_1.png",
    "pic/ranking/medal/icon_medal_2.png",
    "pic/ranking/medal/icon_medal_3.png",
}};

// The negative, positive, delete and free-recruit images are also listed in ResIconCfg, there with
// a "res/" prefix, so moving one of these files means changing both tables.
const OneBasedList<ButtonImages, 5> gButtonTextures{{{
    {"pic/common/btn/buy_use/btn_negative.png", "pic/common/btn/buy_use/btn_negativePress.png"},
    {"pic/common/btn/buy_use/btn_positive.png", "pic/common/btn/buy_use/btn_positivePress.png"},
    {"pic/common/btn/buy_use/btn_delete.png", "pic/common/btn/buy_use/btn_deletePress.png"},
    {"pic/academy/recruit/btn/btn_coinRecruit.png", "pic/academy/recruit/btn/btn_coinRecruit_press.png"},
    {"pic/academy/recruit/btn/btn_freeRecruit.png", "pic/academy/recruit/btn/btn_freeRecruit_press.png"},
}}};

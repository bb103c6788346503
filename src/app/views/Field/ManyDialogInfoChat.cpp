// The chat window's dialogs of ManyDialogInfo: the card of a chat line's
// writer and the army-group notice with its join gift.
#include <memory>
#include <string>
#include <vector>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/chatJunTuan.h"
#include "app/data/gGuildgift.h"
#include "app/data/gItem.h"
#include "app/data/gMilitary_rank.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Builds two dialogs for the chat window, the card of a line's writer and the army-group notice,
// and returns each root for the caller to add. Both are filled from a layout, and their button
// callbacks hold the root only weakly, so a late server reply finds nothing to remove instead of
// keeping a closed dialog alive. The notice leads on to a preview of the join gift, to its claim
// or to the army-group building. The player's own data is read through playerRecord, which hands
// out one shared empty object while no PlayerData exists, so key lookups still have an object to
// read.
const Json& playerRecord() {
    static const Json none = Json::object();
    return PlayerData::hasInstance() ? PlayerData::getInstanse()->basicData : none;
}

// A node that has already gone is skipped, so a second tap or a late reply may call this again.
void removeNow(const std::weak_ptr<engine::Node>& weak) {
    if (auto root = weak.lock()) root->removeFromParent();
}

// ---- player card ---------------------------------------------------------------------

void fillCard(const engine::LayoutResult& layout, const Json& line) {
    auto avatar = gRoleHeadIcon.get(JsonRecord::getInt(playerRecord(), "icon", 1));
    if (avatar) CardUtil::changePic(layout.find("icon_avator"), std::string(*avatar));
    CardUtil::setText(layout, "text_name", JsonRecord::getText(line, "fromName"));
    // A rank missing from the table gives null: the level text then has an empty title, as in
    // "(Lv.40)", and the medal keeps the layout's picture.
    const auto* rank = gMilitary_rank::get(static_cast<int>(JsonRecord::getInt(line, "warLv")));
    CardUtil::setText(
        layout, "text_lev",
        ManyDialogInfo::chatLevelText(JsonRecord::getInt(line, "lv"), rank ? StringRes::text(rank->military) : ""));
    if (rank) CardUtil::changePic(layout.find("icon_military_rank"), rank->icon);
    CardUtil::setText(layout, "text_fighting", JsonRecord::asText(JsonRecord::field(line, "combat")));
    CardUtil::setText(layout, "text_army_group_name", JsonRecord::getText(line, "guildName"));
}

// A button the layout lacks is not wired. The name and id are copied into the callbacks because
// the line belongs to the caller and may be gone by the time of a tap. Mail and private chat take
// the card down at once, blocking does so only after the server agrees, and a friend request
// leaves it up.
void wireOtherCard(const engine::LayoutResult& layout, const Json& line) {
    const std::string name = JsonRecord::getText(line, "fromName");
    const long long id = JsonRecord::getInt(line, "fromId");
    std::weak_ptr<engine::Node> weak = layout.root;
    if (auto mail = layout.find("btn_write_email")) {
        DialogUtil::addClickEvent(mail, [weak, name] {
            auto root = weak.lock();
            // The mail window goes on the card's parent, which has to be fetched before the
            // removal, since a detached card has none. The root locked here also keeps the card's
            // tree alive until this callback ends.
            auto parent = root && root->getParent() ? root->getParent()->shared_from_this() : nullptr;
            removeNow(weak);
            if (parent) MailWriteView::open(parent, Json{{"resver", name}});
        });
    }
    if (auto privateChat = layout.find("btn_chat_privite")) {
        DialogUtil::addClickEvent(privateChat, [weak, name] {
            removeNow(weak);
            if (auto chat = ChatMainView::getInstanse()) chat->priveteChat(name);
        });
    }
    if (auto block = layout.find("btn_block")) {
        DialogUtil::addClickEvent(block, [weak, name, id] {
            PromptView::type2(StringRes::text("notice"), StringRes::format("chat_address1", name),
                              StringRes::text("ok"), StringRes::text("cancel"), [weak, name, id] {
                                  ChatServer::sendMsg(
                                      ManyDialogInfo::kShieldChatPlayer, Json{{"shieldId", id}, {"shieldName", name}},
                                      [weak, name](const Json& reply) {
                                          // A state other than 1 is a refusal: the card stays up
                                          // and no message appears.
                                          if (JsonRecord::getInt(reply, "state") != 1) return;
                                          removeNow(weak);
                                          FlyWordPrompt::prompt(StringRes::format("chat_address3", name));
                                      });
                              });
        });
    }
    if (auto friendBtn = layout.find("btn_address_book")) {
        // The root is not captured here, as neither outcome of the request touches the card.
        DialogUtil::addClickEvent(friendBtn, [name, id] {
            PromptView::type2(StringRes::text("notice"), StringRes::format("chat_address2", name),
                              StringRes::text("ok"), StringRes::text("cancel"), [name, id] {
                                  Connect::sendMsg(
                                      ManyDialogInfo::kFriendAction, ManyDialogInfo::kAddFriend, Json{{"fid", id}},
                                      [name](const Json& reply) {
                                          if (JsonRecord::getInt(reply, "state") != 1) return;
                                          FlyWordPrompt::prompt(StringRes::format("chat_address4", name));
                                      },
                                      false);
                              });
        });
    }
}

// ---- army-group notice --------------------------------------------------------------------

// -30, +30, -15, +15, -8, +8, -5, +5, -3, +3, 0, then a rest: 2.08 s a cycle.
void shake(const NodePtr& button) {
    struct Turn {
        float seconds;
        float degrees;
    };
    // RotateTo takes absolute angles, so the second entry swings from -30 to +30, 60 degrees in
    // 0.4 s, at the same speed as the first 30 degrees in 0.2 s. The last entry has to be 0, or
    // the button would stay tilted through the rest.
    static constexpr Turn kTurns[] = {{0.2f, -30}, {0.4f, 30}, {0.15f, -15}, {0.15f, 15}, {0.1f, -8}, {0.1f, 8},
                                      {0.1f, -5},  {0.1f, 5},  {0.1f, -3},   {0.1f, 3},   {0.08f, 0}};
    std::vector<engine::FiniteTimeActionPtr> steps;
    for (const auto& t : kTurns) steps.push_back(engine::RotateTo::create(t.seconds, t.degrees));
    steps.push_back(engine::DelayTime::create(0.5f));
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(steps))));
}

// What one reward shows: its icon, title and count (a bag item for type 1).
struct RewardInfo {
    // Empty for an item that is not in the catalogue and for an unhandled type; fillCell then
    // leaves the layout's picture in place.
    std::string icon;
    std::string title;
    long long count = 0;
};

// An unknown reward is logged, not refused: the count is filled in first, so the amount is still
// shown without a name. The templateId matters for type 1 alone, which is why gold can pass 0.
RewardInfo rewardInfo(long long type, long long templateId, long long count) {
    RewardInfo out;
    out.count = count;
    if (type == 4) {
        out.icon = ResIconCfg::path("gold");
        out.title = StringRes::text("coin");
    } else if (type == 1) {
        if (const auto* item = gItem::get(static_cast<int>(templateId))) {
            out.icon = item->icon;
            out.title = StringRes::text(item->name);
        } else {
            engine::logf("ManyDialogInfo: the gift names item {}, not in the catalogue", templateId);
        }
    } else {
        engine::logf("ManyDialogInfo: the gift has a reward of type {}; shown without a name", type);
    }
    return out;
}

// A null cell is accepted, so a layout without one of the reward panels still shows the other.
void fillCell(const NodePtr& cell, const std::string& icon, const std::string& title, long long count) {
    if (!cell) return;
    if (!icon.empty()) CardUtil::changePic(cell->seekNodeByName("icon"), icon);
    CardUtil::setText(cell->seekNodeByName("text_name"), title);
    CardUtil::setText(cell->seekNodeByName("text_count"), std::to_string(count));
}

// The gift's contents over the notice, until a tap on its backdrop.
void showGiftPreview(const NodePtr& notice) {
    const auto* gift = gGuildgift::get(1);
    auto layout = engine::LayoutLoader::load(ManyDialogInfo::kTaskRewardLayout);
    if (!layout.root || !gift) {
        engine::log("ManyDialogInfo: no join gift to show");
        return;
    }
    // Nothing is attached until both the layout and the gift row are there, so a failure leaves
    // the notice as it was. As a child of the notice, the preview also goes when the notice is
    // removed.
    notice->addChild(layout.root, 10);
    auto panel = layout.find("Image_1");
    if (panel) NodeTranslator::transZoomOut(panel);
    CardUtil::setVisible(layout, "Text_1", false);
    auto image2 = layout.find("Image_2");
    if (image2) image2->setVisible(false);
    if (auto text2 = layout.find("Text_2")) {
        // Image_2 is hidden but still lends its height: the text moves to the image's y and keeps
        // its own x.
        if (image2) text2->setPositionY(image2->getPositionY());
        CardUtil::setText(text2, StringRes::text("join_guild_success"));
    }
    fillCell(layout.find("Panel_1"), ResIconCfg::path("gold"), StringRes::text("gold"), gift->gold);
    // The second panel shows the first item of the gift; with an empty list it keeps what the
    // layout has.
    if (!gift->items.empty()) {
        const auto& item = gift->items.front();
        const RewardInfo info = rewardInfo(item.type, item.id, item.count);
        fillCell(layout.find("Panel_2"), info.icon, info.title, info.count);
    }
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    std::weak_ptr<engine::Node> weakPanel = panel;
    // The closing animation takes time, and another tap meanwhile would start it again. The flag
    // is shared by all copies of the callback, so only the first tap gets through.
    auto closing = std::make_shared<bool>(false);
    DialogUtil::addClickEvent2(layout.root, [weakRoot, weakPanel, closing] {
        if (*closing) return;
        *closing = true;
        auto p = weakPanel.lock();
        // Without a panel there is nothing to animate and the preview goes at once; otherwise its
        // removal waits for the end of the zoom.
        if (!p) return removeNow(weakRoot);
        NodeTranslator::transZoomIn(p, [weakRoot] { removeNow(weakRoot); });
    });
}

void claimGift(const std::weak_ptr<engine::Node>& weakNotice) {
    Connect::sendMsg(
        ManyDialogInfo::kGuildAction, ManyDialogInfo::kGetJoinGuildGift, Json::object(),
        [weakNotice](const Json& reply) {
            if (PlayerData::hasInstance()) {
                auto player = PlayerData::getInstanse();
                player->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                // Marks the gift as taken in the local record, so giftEnabled answers false from
                // here on without new player data.
                player->setBasicField("guildgift", 1);
                // The count is optional in the reply. It replaces commandBook as a total and is
                // not added to it, so writing it when absent would overwrite the stored number
                // with a default.
                if (!JsonRecord::field(reply, "itemCount").is_null()) {
                    player->setBasicField("commandBook", JsonRecord::getInt(reply, "itemCount"));
                }
            }
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" + ManyDialogInfo::giftRewardText(reply));
            // The gift button was wired for the state before the claim, so the notice is closed;
            // opening it again works the state out afresh.
            removeNow(weakNotice);
        });
}

// The notice and the chat window are taken down before the building check runs on the world scene.
// The tab is 1 from the join button and 2 from the create button. No open chat window is fine.
void toArmyGroup(const std::weak_ptr<engine::Node>& weakNotice, int tab) {
    removeNow(weakNotice);
    if (auto chat = ChatMainView::current()) chat->close();
    Buildings::checkArmyGroup(gWorldScene.lock(), tab);
}

}  // namespace

// The title follows the number directly: level 40 with the title "Major" gives "(Lv.40Major)". A
// space has to come with the title itself.
std::string ManyDialogInfo::chatLevelText(long long lv, const std::string& rankTitle) {
    return "(Lv." + std::to_string(lv) + rankTitle + ")";
}

// Both parts go through rewardInfo, the gold as type 4, so names come from the same place as in
// the preview's item cell. For 100 gold and 2 of an item the text is the coin title, "x100", the
// item's title and "x2", joined without a separator.
std::string ManyDialogInfo::giftRewardText(const Json& reply) {
    std::string out;
    const RewardInfo gold = rewardInfo(4, 0, JsonRecord::getInt(reply, "giftgold"));
    out += gold.title + "x" + std::to_string(gold.count);
    const RewardInfo item = rewardInfo(JsonRecord::getInt(reply, "type"), JsonRecord::getInt(reply, "templateId"),
                                       JsonRecord::getInt(reply, "count"));
    out += item.title + "x" + std::to_string(item.count);
    return out;
}

// Without player data the answer is false. Membership of an army group plays no part here: the
// notice uses it afterwards to choose between preview and claim.
bool ManyDialogInfo::giftEnabled() {
    if (!PlayerData::hasInstance()) return false;
    const auto player = PlayerData::getInstanse();
    return JsonRecord::getInt(player->basicData, "guildgift") == 0 &&
           PlayerDataBuild::getBaseBuildLv(*player, BuildingId::CommandCentre) >= kGiftCommandCentreLevel;
}

NodePtr ManyDialogInfo::chatplayerInfo(const Json& line) {
    // The comparison picks the layout and also decides whether the buttons are wired, so the two
    // cannot disagree.
    const bool own = JsonRecord::getInt(line, "fromId") == JsonRecord::getInt(playerRecord(), "playerId");
    auto layout = engine::LayoutLoader::load(own ? kChatOwnCardLayout : kChatOtherCardLayout);
    // The caller gets null when the layout does not load and has to check before adding it.
    if (!layout.root) return nullptr;
    CardUtil::layerCenter(layout.root);
    fillCard(layout, line);
    std::weak_ptr<engine::Node> weak = layout.root;
    if (auto close = layout.find("btn_close")) DialogUtil::addClickEvent(close, [weak] { removeNow(weak); });
    if (!own) wireOtherCard(layout, line);
    return layout.root;
}

NodePtr ManyDialogInfo::chatNoticeJunTuan() {
    auto layout = engine::LayoutLoader::load(kChatNoticeLayout);
    if (!layout.root) return nullptr;
    CardUtil::layerCenter(layout.root);
    std::weak_ptr<engine::Node> weak = layout.root;
    auto dialog = layout.find("panel_army_group");
    auto list = engine::nodeCast<engine::ListView>(layout.find("listview_army_group"));
    // The row template bears the same name as the panel that holds it. A search from the root
    // could return the panel again, so the row is taken as a direct child of the panel.
    NodePtr row = dialog ? dialog->getChildByName("panel_army_group") : nullptr;
    if (list && row) {
        list->removeAllItems();
        for (const auto& entry : chatJunTuan::rows()) {
            auto copy = CardUtil::cloneRow(row);
            // A failed copy ends the filling; the rows added so far stay and the buttons below are
            // still wired.
            if (!copy) break;
            copy->setVisible(true);
            CardUtil::setText(copy->seekNodeByName("text_name"), StringRes::text(entry.title));
            CardUtil::setText(copy->seekNodeByName("text_desc"), StringRes::text(entry.desc));
            list->pushBackCustomItem(copy);
        }
    } else {
        engine::logf("ManyDialogInfo: {} lacks its list or row; no rows", kChatNoticeLayout);
    }
    if (auto gift = engine::nodeCast<engine::Button>(layout.find("btn_gift"))) {
        showShader::buttonToGray(gift);
        const bool enabled = giftEnabled();
        Common::setBtnTouchEnable(gift, enabled);
        // Membership is read once, while the notice is built, and the tap uses that value. Joining
        // a group with the notice open does not turn the preview into a claim until it is opened
        // again.
        const bool inGroup = JsonRecord::getInt(playerRecord(), "guildId") != 0;
        // The button shakes just when a tap would claim the gift, not when it would merely preview
        // it.
        if (enabled && inGroup) shake(gift);
        if (enabled) {
            DialogUtil::addClickEvent(gift, [weak, inGroup] {
                if (inGroup) return claimGift(weak);
                if (auto root = weak.lock()) showGiftPreview(root);
            });
        }
    }
    if (auto close = layout.find("btn_close")) DialogUtil::addClickEvent(close, [weak] { removeNow(weak); });
    if (auto join = layout.find("btn_join")) {
        CardUtil::setText(join, StringRes::text("chat_join_army_group"));
        DialogUtil::addClickEvent(join, [weak] { toArmyGroup(weak, 1); });
    }
    if (auto create = layout.find("btn_create")) {
        CardUtil::setText(create, StringRes::text("chat_create_army_group"));
        DialogUtil::addClickEvent(create, [weak] { toArmyGroup(weak, 2); });
    }
    return layout.root;
}

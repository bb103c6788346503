/*
 * Shows one player's record as a card over its parent and turns the card's buttons into actions.
 * Mail and chat close the card first and then hand the player's name to the other view. Add and
 * remove send the player's `fid` to the server; only a reply with `state` 1 closes the card and
 * passes the returned friend list to the friends window. The parent and the card are held weakly
 * throughout, so a late reply acts only on what still exists.
 */
#include "app/views/friend/RoleInfoView.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/friend/FriendMainView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The friends window shows the reply's list again.
void showFriends(const std::weak_ptr<engine::Node>& parent, const Json& data) {
    // The cast gives null both for a parent that is gone and for one that is not a friends window;
    // the list is then dropped.
    if (auto w = std::dynamic_pointer_cast<FriendMainView>(parent.lock()))
        w->updateList(JsonRecord::field(data, "friends"), true);
}

}  // namespace

std::shared_ptr<RoleInfoView> RoleInfoView::open(const engine::NodePtr& parent, const Json& record, bool isFriend) {
    if (!parent) return nullptr;
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<RoleInfoView> card(new RoleInfoView());
    card->setName("RoleInfoView");
    card->parent_ = parent;
    card->ui_ = engine::LayoutLoader::load(kLayout);
    if (!card->ui_)
        engine::logf("RoleInfoView: no layout {}; an empty card", kLayout);
    else
        card->addChild(card->ui_.root);
    card->setBaseMsg(record, isFriend);
    // The card owns its buttons and they own their handlers, so a strong pointer in a handler
    // would form a cycle and keep the card alive.
    std::weak_ptr<RoleInfoView> weak = card;
    // `btn_delete` only closes the card; taking the player off the friend list is `btn_remove`.
    const std::pair<const char*, void (RoleInfoView::*)()> buttons[] = {{"btn_delete", &RoleInfoView::close},
                                                                        {"btn_mail", &RoleInfoView::mail},
                                                                        {"btn_chat", &RoleInfoView::chat},
                                                                        {"btn_add", &RoleInfoView::add},
                                                                        {"btn_remove", &RoleInfoView::askRemove}};
    for (const auto& [name, fn] : buttons) {
        // C++17 lambdas cannot capture a structured binding by name, hence the copy `fn = fn`.
        DialogUtil::addClickEvent(card->ui_.find(name), [weak, fn = fn] {
            if (auto c = weak.lock()) ((*c).*fn)();
        });
    }
    parent->addChild(card, kZOrder);
    return card;
}

void RoleInfoView::setBaseMsg(const Json& record, bool isFriend) {
    record_ = record;
    const auto* rank = gMilitary_rank::get(static_cast<int>(JsonRecord::getInt(record, "warLv")));
    // The line reads as the name, then brackets round the level text and the rank's title. Without
    // a rank row the brackets hold the level alone.
    CardUtil::setText(ui_, "text_player_info",
                      JsonRecord::getText(record, "fname") + "(" +
                          StringRes::format("LV2", JsonRecord::getInt(record, "lv")) +
                          (rank ? StringRes::text(rank->military) : std::string()) + ")");
    CardUtil::setText(ui_, "text_attack_info", std::to_string(JsonRecord::getInt(record, "combat")));
    if (auto head = gRoleHeadIcon.get(JsonRecord::getInt(record, "icon")))
        CardUtil::changePic(ui_.find("icon_player"), std::string(*head));
    // Exactly one of the two buttons is meant to show: add for a stranger, remove for a friend.
    CardUtil::setVisible(ui_, "btn_add", !isFriend);
    CardUtil::setVisible(ui_, "btn_remove", isFriend);
    const std::pair<const char*, const char*> labels[] = {{"btn_mail", "friend_mail"},
                                                          {"btn_chat", "friend_chat"},
                                                          {"btn_add", "friend_add"},
                                                          {"btn_remove", "friend_remove"}};
    for (const auto& [name, key] : labels) CardUtil::setText(ui_.find(name), StringRes::text(key));
}

void RoleInfoView::mail() {
    // Parent and name are taken before `close`, since leaving the tree can release the card and
    // its members with it.
    auto parent = parent_.lock();
    const std::string name = JsonRecord::getText(record_, "fname");
    close();
    if (parent) MailWriteView::open(parent, Json{{"resver", name}});
}

void RoleInfoView::chat() {
    const std::string name = JsonRecord::getText(record_, "fname");
    close();
    // Without a chat window the tap just closes the card.
    if (auto chat = ChatMainView::getInstanse()) chat->priveteChat(name);
}

void RoleInfoView::add() {
    std::weak_ptr<RoleInfoView> weak = std::static_pointer_cast<RoleInfoView>(shared_from_this());
    // The parent is captured apart from the card, so the friends window is still refreshed if the
    // card was closed before the reply came.
    auto parent = parent_;
    Connect::sendMsg("FriendAction", "addFriend", Json{{"fid", JsonRecord::getInt(record_, "fid")}},
                     [weak, parent](const Json& data) {
                         if (JsonRecord::getInt(data, "state") != 1) return;
                         if (auto c = weak.lock()) c->close();
                         showFriends(parent, data);
                     });
}

void RoleInfoView::askRemove() {
    std::weak_ptr<RoleInfoView> weak = std::static_pointer_cast<RoleInfoView>(shared_from_this());
    auto parent = parent_;
    // The id is copied now, so the confirmed request does not depend on the card still being
    // there. Nothing is sent until the prompt's callback runs.
    const int64_t fid = JsonRecord::getInt(record_, "fid");
    PromptView::type2(
        "", StringRes::text("delete_friend"), StringRes::text("ok"), StringRes::text("cancel"), [weak, parent, fid] {
            Connect::sendMsg("FriendAction", "delFriend", Json{{"fid", fid}}, [weak, parent](const Json& data) {
                if (JsonRecord::getInt(data, "state") != 1) return;
                if (auto c = weak.lock()) c->close();
                showFriends(parent, data);
            });
        });
}

void RoleInfoView::close() { removeFromParent(); }

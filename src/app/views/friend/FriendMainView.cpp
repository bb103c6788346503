/*
 * Fills a list window with rows from the server's replies: the friend list on opening, or the
 * single hit of a name search. Both requests end in `updateList`, which drops the old rows and
 * clones a new one for each usable record through `setRoleItem`; a tap on a row opens the role
 * card. Replies and click handlers hold the window weakly, so they do nothing once it is gone.
 * `build` has to come before the first reply, as it supplies the list and the row template.
 */
#include "app/views/friend/FriendMainView.h"

#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/friend/RoleInfoView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The pointer is weak, so this record alone does not keep a window alive.
std::weak_ptr<FriendMainView>& instance() {
    static std::weak_ptr<FriendMainView> w;
    return w;
}

}  // namespace

std::shared_ptr<FriendMainView> FriendMainView::current() {
    auto w = instance().lock();
    // Other code may still hold a window that has left its parent, so being alive is not enough to
    // count as open.
    return w && w->getParent() ? w : nullptr;
}

std::shared_ptr<FriendMainView> FriendMainView::open(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("FriendMainView: no parent to open on");
        return nullptr;
    }
    auto view = PanelTabLayer::create<FriendMainView>(parent, Data{StringRes::text("friend"), std::nullopt});
    view->setName("FriendMainView");
    instance() = view;
    // `build` calls shared_from_this, so it can run only now that `create` has put the window
    // under a shared pointer.
    view->build();
    parent->addChild(view);
    NodeTranslator::transUp(view);
    view->getFriends();
    return view;
}

std::shared_ptr<engine::ListView> FriendMainView::list() const { return ui_.find<engine::ListView>("listview_friend"); }

void FriendMainView::build() {
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("FriendMainView: no layout {}; the list stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    rowTemplate_ = ui_.find("btn_player_bg");
    // The template leaves the tree so that it is not drawn as a row itself; the member keeps it
    // for cloning.
    if (rowTemplate_) rowTemplate_->removeFromParent();
    std::weak_ptr<FriendMainView> weak = std::static_pointer_cast<FriendMainView>(shared_from_this());
    if (auto b = ui_.find("btn_search")) {
        CardUtil::setText(b, StringRes::text("friend_search"));
        DialogUtil::addClickEvent(b, [weak] {
            RewardPromptView::research([weak](const std::string& name) {
                if (auto v = weak.lock()) v->search(name);
            });
        });
    }
}

void FriendMainView::getFriends() {
    std::weak_ptr<FriendMainView> weak = std::static_pointer_cast<FriendMainView>(shared_from_this());
    Connect::sendMsg("FriendAction", "getFriendList", Json(), [weak](const Json& data) {
        if (auto v = weak.lock()) v->updateList(JsonRecord::field(data, "friends"), true);
    });
}

void FriendMainView::search(const std::string& name) {
    std::weak_ptr<FriendMainView> weak = std::static_pointer_cast<FriendMainView>(shared_from_this());
    Connect::sendMsg("FriendAction", "searchFriend", Json{{"name", name}}, [weak](const Json& data) {
        auto v = weak.lock();
        // A `fid` of 0 is treated as no hit and empties the list. A reply with `fid` 7 is wrapped
        // in an array of one, so `updateList` adds one row.
        if (!v) return;
        // A search result is always shown as a stranger.
        v->updateList(JsonRecord::getInt(data, "fid") != 0 ? Json::array({data}) : Json::array(), false);
    });
}

void FriendMainView::updateList(const Json& friends, bool isFriend) {
    showsFriends_ = isFriend;
    auto lv = list();
    if (!lv) return;
    // The old rows go before the data is checked, so a reply whose `friends` is not an array
    // leaves an empty list, not stale rows.
    lv->removeAllItems();
    if (!friends.is_array()) return;
    for (const auto& record : friends) {
        if (!record.is_object()) continue;
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) continue;
        setRoleItem(row, record, isFriend);
        lv->pushBackCustomItem(row);
    }
}

void FriendMainView::setRoleItem(const std::shared_ptr<engine::Widget>& row, const Json& record, bool isFriend) {
    row->setVisible(true);
    // A `warLv` without a table row leaves the icon as the template had it.
    if (const auto* rank = gMilitary_rank::get(static_cast<int>(JsonRecord::getInt(record, "warLv"))))
        CardUtil::changePic(row->seekNodeByName("icon_army"), rank->icon);
    CardUtil::setText(row->seekNodeByName("text_player_name"), JsonRecord::getText(record, "fname"));
    CardUtil::setText(row->seekNodeByName("text_rank"), StringRes::format("LV2", JsonRecord::getInt(record, "lv")));
    CardUtil::setText(row->seekNodeByName("text_attack"),
                      StringTemp::toNumText(static_cast<double>(JsonRecord::getInt(record, "combat"))));
    std::weak_ptr<FriendMainView> weak = std::static_pointer_cast<FriendMainView>(shared_from_this());
    // The handler copies the record, because the parameter refers to the caller's data, which need
    // not last until the tap.
    DialogUtil::addClickEvent(row, [weak, record, isFriend] {
        if (auto v = weak.lock()) RoleInfoView::open(v, record, isFriend);
    });
}

void FriendMainView::close() {
    // The base close hides a kept window; this one is released instead.
    PanelTabLayer::close();
    // A later `open` may have stored a newer window here; the check keeps the closing of an older
    // one from clearing it.
    if (instance().lock().get() == this) instance().reset();
}

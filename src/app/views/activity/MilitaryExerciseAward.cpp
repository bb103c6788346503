/*
 * Shows the rewards waiting for the player and collects them singly or all at once. The window is
 * built only when the server's list has arrived; the entries are kept in list_, and redraw turns
 * them into rows. A collected entry is taken out of list_ when the server confirms it, and the
 * window closes itself once none are left. Every way of closing goes through close, which
 * refreshes the tips of the world scene and runs the caller's callback first.
 */
#include "app/views/activity/MilitaryExerciseAward.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/scenes/WorldScene.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

}  // namespace

// Nothing appears until the reply comes. The parent is held weakly, so the request does not keep
// it alive, and a reply that finds it gone is dropped.
void MilitaryExerciseAward::show(const engine::NodePtr& parent, Fn updateRank) {
    if (!parent) {
        engine::log("MilitaryExerciseAward: no parent to open on");
        return;
    }
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("RewardAction", "getRewardList", Json::object(),
                     [weakParent, updateRank = std::move(updateRank)](const Json& reply) {
                         auto parent = weakParent.lock();
                         if (!parent) return;
                         // A shared pointer must own the window before build runs, because build
                         // calls shared_from_this. It joins the parent only after build succeeds.
                         std::shared_ptr<MilitaryExerciseAward> window(new MilitaryExerciseAward());
                         window->updateRank_ = updateRank;
                         if (!window->build(reply)) return;
                         parent->addChild(window);
                     });
}

bool MilitaryExerciseAward::build(const Json& reply) {
    setName(kName);
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("MilitaryExerciseAward: no layout {}; nothing shown", kLayout);
        return false;
    }
    addChild(layout_.root);
    const Json& entries = JsonRecord::field(reply, "list");
    // A reply without a list still opens the window, with no rows and a count of 0.
    list_ = entries.is_array() ? entries : Json::array();
    entryTemplate_ = layout_.find("panel_entry");
    if (entryTemplate_) entryTemplate_->setVisible(false);
    CardUtil::setText(layout_.find("text_title"), StringRes::text("reward_centre_title"));
    std::weak_ptr<MilitaryExerciseAward> weak = std::static_pointer_cast<MilitaryExerciseAward>(shared_from_this());
    // Looks the window up at the moment of the tap; the buttons do nothing when it yields none.
    auto open = [weak]() { return EventWindow::Handle<MilitaryExerciseAward>(weak.lock()).lock(); };
    DialogUtil::onTouchEnded(layout_.find("btn_close"), [open] {
        if (auto self = open()) self->close();
    });
    DialogUtil::onTouchEnded(layout_.find("btn_get_all"), [open] {
        if (auto self = open()) self->collectAll();
    });
    // Comes last because it reads both list_ and the entry template.
    redraw();
    return true;
}

std::shared_ptr<engine::ListView> MilitaryExerciseAward::list() const {
    return layout_ ? layout_.find<engine::ListView>("list_reward") : nullptr;
}

void MilitaryExerciseAward::redraw() {
    // Set before the check below, so the count is right even when the rows cannot be drawn.
    CardUtil::setText(layout_.find("text_count"), std::to_string(list_.size()));
    auto rows = list();
    if (!rows || !entryTemplate_) return;
    rows->removeAllItems();
    std::weak_ptr<MilitaryExerciseAward> weak = std::static_pointer_cast<MilitaryExerciseAward>(shared_from_this());
    for (size_t i = 0; i < list_.size(); ++i) {
        const Json& entry = list_[i];
        auto row = CardUtil::cloneRow(entryTemplate_);
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_time"), JsonRecord::getText(entry, "createTime"));
        auto icons = engine::nodeCast<engine::ListView>(row->seekNodeByName("list_icons"));
        // A cell a reward: the icon inside, so a part's frame and label stay in the cell.
        auto iconTemplate = row->seekNodeByName("panel_icon");
        if (iconTemplate) iconTemplate->setVisible(false);
        const Json& gifts = JsonRecord::field(entry, "gifts");
        if (icons && iconTemplate && gifts.is_array()) {
            for (const Json& gift : gifts) {
                auto cell = CardUtil::cloneRow(iconTemplate);
                if (!cell) break;
                cell->setVisible(true);
                icons->pushBackCustomItem(cell);
                ActUtils::initSignItem(engine::nodeCast<engine::ImageView>(cell->seekNodeByName("icon_reward")), gift);
            }
        }
        // The index is only good for the list_ of this redraw. Every later removal is followed by
        // a redraw or a close, so the remaining rows get new indexes.
        DialogUtil::onTouchEnded(row->seekNodeByName("btn_get"), [weak, i] {
            if (auto self = EventWindow::Handle<MilitaryExerciseAward>(weak.lock()).lock()) self->collect(i);
        });
        rows->pushBackCustomItem(row);
    }
}

void MilitaryExerciseAward::collect(size_t index) {
    if (index >= list_.size()) return;
    // The index becomes an id at once because replies arrive later. With ids 7, 8, 9 and taps on
    // the first and last rows, the reply for 7 moves 9 from index 2 to 1, and the search by id
    // still finds it.
    const int64_t id = JsonRecord::getInt(list_[index], "id");
    auto self = std::static_pointer_cast<MilitaryExerciseAward>(shared_from_this());
    EventWindow::send<MilitaryExerciseAward>(
        self, "RewardAction", "getReward", Json{{"id", id}}, [id](MilitaryExerciseAward& w, const Json& reply) {
            // Any other state leaves the list and the window as they are, without a message.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            FlyWordPrompt::prompt(StringRes::text("exchange_get_reward") + ":" +
                                  ActUtils::getItemStrKessa(JsonRecord::field(reply, "gifts")));
            // By id: the list may have changed since the tap.
            for (auto it = w.list_.begin(); it != w.list_.end(); ++it) {
                if (JsonRecord::getInt(*it, "id") == id) {
                    // Erasing invalidates the iterator, so the loop has to end here. Should an id
                    // occur twice, only the first entry goes.
                    w.list_.erase(it);
                    break;
                }
            }
            if (w.list_.empty()) {
                w.close();
            } else {
                w.redraw();
            }
        });
}

// On success list_ is left as it is, since the window closes. On any other state the window stays
// open with all its rows.
void MilitaryExerciseAward::collectAll() {
    auto self = std::static_pointer_cast<MilitaryExerciseAward>(shared_from_this());
    EventWindow::send<MilitaryExerciseAward>(self, "RewardAction", "getAllReward", Json::object(),
                                             [](MilitaryExerciseAward& w, const Json& reply) {
                                                 if (JsonRecord::getInt(reply, "state") != 1) return;
                                                 FlyWordPrompt::prompt(StringRes::text("activity_descript_71"));
                                                 w.close();
                                             });
}

void MilitaryExerciseAward::close() {
    // Holds the window through the callback and the removal, either of which could release the
    // last other reference.
    auto self = shared_from_this();
    // Tested before the side effects, so a call on a closed window repeats neither the tips
    // request nor the callback.
    if (EventWindow::isClosed(this)) return;
    if (auto city = WorldScene::current()) city->getGametips();
    // Runs on every close, even when no reward was taken; a caller may also pass no callback.
    if (updateRank_) updateRank_();
    EventWindow::close(self, EventWindow::kRemove);
}

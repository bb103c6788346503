/*
 * Opens a window, requests its data and draws the counters, the info rows and the reward steps
 * from the reply. A step is known by its index in the reply's array: the row's button passes it to
 * tapStep, which reads the step's current state from data_ and either claims or leaves for the
 * field. A successful claim changes that state in data_ and redraws through freshInfo. Row order
 * and array order must therefore stay the same.
 */
#include "app/views/activity/Top_Chanllenge.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gUIeffect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The gUIeffect row and the margin for the effect on the button of a claimable step.
constexpr int kLightRow = 9;
constexpr float kLightMargin = 15;

// The reference may point into the Json passed in, so it must not be kept across a change of
// data_.
const Json& steps(const Json& data) { return JsonRecord::field(data, "pvpCountRewardVOs"); }

}  // namespace

// The window must be owned by a shared_ptr before build runs, because build calls
// shared_from_this. A failed build gives null.
std::shared_ptr<Top_Chanllenge> Top_Chanllenge::create(const std::string& time) {
    std::shared_ptr<Top_Chanllenge> w(new Top_Chanllenge());
    if (!w->build(time)) return nullptr;
    return w;
}

bool Top_Chanllenge::build(const std::string& time) {
    setName(kName);
    time_ = time;
    const gActivity::Row* act = gActivity::find(kActivityId);
    // Without a table row for the activity the title is empty, and the window still opens.
    if (!initPanel(act ? act->name : "", EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("Top_Chanllenge: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    for (const char* t : {"panel_period", "panel_rich", "panel_static", "panel_step"}) {
        CardUtil::setVisible(page_, t, false);
    }
    // Sent last, so a failed panel or layout requests nothing. The counters and lists are filled
    // when the reply arrives, not by create.
    EventWindow::send<Top_Chanllenge>(std::static_pointer_cast<Top_Chanllenge>(shared_from_this()), kAction,
                                      "openPVPCount", Json(), [](Top_Chanllenge& self, const Json& reply) {
                                          self.data_ = reply.is_object() ? reply : Json::object();
                                          self.freshInfo();
                                      });
    return true;
}

std::shared_ptr<engine::ListView> Top_Chanllenge::infoList() const {
    return page_ ? page_.find<engine::ListView>("list_info") : nullptr;
}
std::shared_ptr<engine::ListView> Top_Chanllenge::stepList() const {
    return page_ ? page_.find<engine::ListView>("list_step") : nullptr;
}
// An index past the last row gives null, as does a row without the button.
std::shared_ptr<engine::Button> Top_Chanllenge::stepButton(size_t index) const {
    auto list = stepList();
    if (!list || index >= list->getItemCount()) return nullptr;
    return std::dynamic_pointer_cast<engine::Button>(list->getItems()[index]->seekNodeByName("btn_go"));
}

// Redraws everything from data_ and clears each list first, so it can run again after a claim
// without doubling rows.
void Top_Chanllenge::freshInfo() {
    CardUtil::setText(page_.find("text_day_count"), std::to_string(JsonRecord::getInt(data_, "dayCount")));
    CardUtil::setText(page_.find("text_all_count"), std::to_string(JsonRecord::getInt(data_, "allCount")));
    // A missing info list skips only this block; the steps below are still drawn.
    if (auto list = infoList()) {
        list->removeAllItems();
        if (auto row = CardUtil::cloneRow(page_.find("panel_period"))) {
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_period"), time_);
            list->pushBackCustomItem(row);
        }
        if (auto row = CardUtil::cloneRow(page_.find("panel_rich"))) {
            row->setVisible(true);
            auto node = row->seekNodeByName("text_rich");
            float size = 24;
            if (auto t = std::dynamic_pointer_cast<engine::Text>(node)) size = t->getFontSize();
            SpecialView::addRichText(
                node, StringTemp::Descript(StringRes::text("activity_topChallengeInfo"), size, CommonColor::White));
            list->pushBackCustomItem(row);
        }
        if (auto row = CardUtil::cloneRow(page_.find("panel_static"))) {
            row->setVisible(true);
            list->pushBackCustomItem(row);
        }
    }
    auto list = stepList();
    if (!list) return;
    // Cleared before the array check, so data without steps leaves an empty list and not the old
    // rows.
    list->removeAllItems();
    const Json& all = steps(data_);
    if (!all.is_array()) return;
    std::weak_ptr<Top_Chanllenge> weak = std::static_pointer_cast<Top_Chanllenge>(shared_from_this());
    for (size_t i = 0; i < all.size(); ++i) {
        const Json& step = all[i];
        auto row = CardUtil::cloneRow(page_.find("panel_step"));
        // Stopping here, and not skipping the row, keeps row i in line with step i, which
        // stepButton relies on.
        if (!row) break;
        row->setVisible(true);
        const Json& rewards = JsonRecord::field(step, "countVOs");
        for (int k = 1; k <= kSlots; ++k) {
            auto slot =
                std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("icon_item_0" + std::to_string(k)));
            if (!slot) continue;
            // Slots count from 1 and rewards from 0. With two rewards, slots 1 and 2 show
            // rewards[0] and rewards[1], and slots 3 and 4 are hidden; a fifth reward would have
            // no slot.
            const bool has = rewards.is_array() && static_cast<size_t>(k) <= rewards.size();
            slot->setVisible(has);
            if (has) ActUtils::initSignItemKessa(slot, rewards[static_cast<size_t>(k - 1)]);
        }
        CardUtil::setText(row->seekNodeByName("text_count"),
                          StringRes::format("attack_num", JsonRecord::getInt(step, "count")));
        auto btn = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_go"));
        if (btn) {
            const int64_t state = JsonRecord::getInt(step, "state");
            // State 1 is reached and claimable, 2 is claimed and disables the button, and any
            // other value offers the way to the field.
            const char* title = state == 1 ? "attach" : state == 2 ? "already_attach" : "goto_word";
            btn->setTitleText(StringRes::text(title));
            SpecialView::setEnabled(btn, state != 2);
            if (state == 1) Animation::playAnimation(btn, gUIeffect::effect(kLightRow), true, kLightMargin);
            // The handler captures the index and not the state, so a tap acts on what data_ holds
            // at that moment.
            DialogUtil::onTouchEnded(btn, [weak, i] {
                if (auto self = EventWindow::Handle<Top_Chanllenge>(weak.lock()).lock()) self->tapStep(i);
            });
        }
        list->pushBackCustomItem(row);
    }
}

void Top_Chanllenge::tapStep(size_t index) {
    const Json& all = steps(data_);
    // Checked again at the tap, because the index was captured when the row was drawn. claim has
    // no check of its own and relies on this one.
    if (!all.is_array() || index >= all.size()) return;
    const int64_t state = JsonRecord::getInt(all[index], "state");
    if (state == 1) {
        claim(index);
    } else if (state != 2) {
        CityView::toField();
        EventWindow::removeHubThenGo(shared_from_this(), {});
    }
}

void Top_Chanllenge::claim(size_t index) {
    // The server is told the step's count, not its index. It is copied out of data_ before the
    // request is built.
    const Json count = JsonRecord::field(steps(data_)[index], "count");
    EventWindow::send<Top_Chanllenge>(
        std::static_pointer_cast<Top_Chanllenge>(shared_from_this()), kAction, "getPVPCountReward",
        Json{{"count", count}}, [index](Top_Chanllenge& self, const Json&) {
            Json& all = self.data_["pvpCountRewardVOs"];
            // data_ is looked up afresh when the reply comes, and a step that is no longer there
            // is left alone, with no prompt.
            if (!all.is_array() || index >= all.size() || !all[index].is_object()) return;
            // The claimed state is set here and not read from the reply; freshInfo then draws the
            // button disabled and without the effect.
            all[index]["state"] = 2;
            const std::string gifts = ActUtils::getItemStrKessa(JsonRecord::field(all[index], "countVOs"));
            self.freshInfo();
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" + gifts);
        });
}

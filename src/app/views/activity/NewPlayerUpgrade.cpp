/*
 * Fetches the level-up reward rows from the server, then builds a view that lists them and lets
 * the player claim them. show sends the request, open adds the view to the parent, and build
 * clones a row for each usable entry before it starts the countdown. The row data kept in rows_
 * decides both how drawState paints a button and whether claim sends anything. A confirmed claim
 * updates that one row in place, with no second fetch of the list.
 */
#include "app/views/activity/NewPlayerUpgrade.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The row's rewards as rewardVO: the gold (type 4) first, then the items.
Json rewardsOf(const Json& vo) {
    // Gold comes first, so it also takes the first icon slot: gold 500 with two items gives three
    // entries and fills all kSlots. Gold of zero or less adds no entry, and the items then start
    // at the first icon.
    Json out = Json::array();
    const int64_t gold = JsonRecord::getInt(vo, "gold");
    if (gold > 0) out.push_back({{"type", 4}, {"baseId", 0}, {"num", gold}});
    const Json& items = JsonRecord::field(vo, "rewarItemsVOs");
    if (!items.is_array()) return out;
    for (const Json& e : items) {
        if (!e.is_object()) continue;
        out.push_back({{"type", JsonRecord::getInt(e, "type")},
                       {"baseId", JsonRecord::getInt(e, "id")},
                       {"num", JsonRecord::getInt(e, "count")}});
    }
    return out;
}

// Cuts a fraction towards zero, so 2.9 becomes "2". Text passes through as sent, and null or any
// other kind gives an empty string.
std::string wholeText(const Json& v) {
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) return std::to_string(static_cast<int64_t>(v.get<double>()));
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

void NewPlayerUpgrade::show(const engine::NodePtr& parent) {
    // The reply can come after the parent has gone, so only a weak pointer waits for it. A parent
    // that still exists but is no longer running is turned away too.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "OpenActivity", Json::object(), [weak](const Json& reply) {
        auto p = weak.lock();
        if (!p || !p->isRunning()) {
            engine::log("NewPlayerUpgrade: the rows came after the centre closed");
            return;
        }
        open(p, reply);
    });
}

// The view is added to the parent before build fills it, so a failed build has to take it out
// again. Callers get null on every failure and a finished view otherwise.
std::shared_ptr<NewPlayerUpgrade> NewPlayerUpgrade::open(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    std::shared_ptr<NewPlayerUpgrade> view(new NewPlayerUpgrade());
    if (!view->initPanel(StringRes::text("activitydes_4"), EventWindow::kSlide)) return nullptr;
    EventWindow::Window::show(parent, view, true);
    if (!view->build(reply)) {
        view->removeFromParent();
        return nullptr;
    }
    return view;
}

bool NewPlayerUpgrade::build(const Json& reply) {
    setName(kName);
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("NewPlayerUpgrade: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setText(page_.find("text_header"), StringRes::text("tdes_4"));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, DescriptCfg::find("New_Player_Upgrade_Des"));
    });
    // The layout's own row serves only as the template: it stays hidden, and addRow makes each
    // clone visible.
    auto tmpl = page_.find("panel_row");
    if (tmpl) tmpl->setVisible(false);
    const Json& vos = JsonRecord::field(reply, "activityVOs");
    if (tmpl && list() && vos.is_array()) {
        for (const Json& vo : vos) addRow(tmpl, vo);
    }
    time_ = std::max(0.0, JsonRecord::getNumber(reply, "time"));
    // A tick of zero writes the starting time at once; otherwise the label would wait for the
    // first scheduled tick 0.8 s later.
    tick(0);
    schedule(
        [weak](float dt) {
            if (auto self = std::static_pointer_cast<NewPlayerUpgrade>(weak.lock())) self->tick(dt);
        },
        kTickSeconds, "countdown");
    return true;
}

std::shared_ptr<engine::ListView> NewPlayerUpgrade::list() const {
    return page_ ? page_.find<engine::ListView>("list_rows") : nullptr;
}

void NewPlayerUpgrade::addRow(const engine::NodePtr& tmpl, const Json& vo) {
    if (!vo.is_object()) return;
    auto node = CardUtil::cloneRow(tmpl);
    if (!node) return;
    node->setVisible(true);
    Row row;
    row.lv = JsonRecord::getInt(vo, "lv");
    row.state = JsonRecord::getInt(vo, "state");
    row.node = node;
    CardUtil::setText(node->seekNodeByName("text_lv"), StringRes::format("LV2", row.lv));
    const Json rewards = rewardsOf(vo);
    // Reward k, counted from zero, goes to icon_1 to icon_3, and with two rewards icon_3 is
    // hidden. Only a drawn reward adds to row.text, so the claim toast names what the icons show.
    // A title "Gold" with count 500 adds "Goldx500 ".
    for (int k = 0; k < kSlots; ++k) {
        auto icon = engine::nodeCast<engine::ImageView>(node->seekNodeByName("icon_" + std::to_string(k + 1)));
        if (!icon) continue;
        const bool used = static_cast<size_t>(k) < rewards.size();
        icon->setVisible(used);
        if (!used) continue;
        const Json info = ActUtils::initSignItem(icon, rewards[static_cast<size_t>(k)]);
        row.text += JsonRecord::getText(info, "title") + "x" + wholeText(JsonRecord::field(info, "count")) + " ";
    }
    // The button keeps the row's index, not a reference, because later push_back calls may move
    // the rows. Rows are only ever appended, so the index stays right.
    const size_t index = rows_.size();
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Only a row claimable when the view is built gets a working button.
    if (row.state == EventWindow::kClaimable) {
        DialogUtil::addClickEvent(node->seekNodeByName("btn_claim"), [weak, index] {
            if (auto self =
                    EventWindow::Handle<NewPlayerUpgrade>(std::static_pointer_cast<NewPlayerUpgrade>(weak.lock()))
                        .lock())
                self->claim(index);
        });
    }
    list()->pushBackCustomItem(node);
    rows_.push_back(std::move(row));
    drawState(rows_.back());
}

// Three looks follow from the state: claimable shows an enabled button, claimed shows the mark in
// place of the button, and any other state shows a disabled button.
void NewPlayerUpgrade::drawState(Row& row) {
    auto button = engine::nodeCast<engine::Button>(row.node->seekNodeByName("btn_claim"));
    if (button) {
        button->setTitleText(StringRes::text("act_claim"));
        button->setVisible(row.state != EventWindow::kClaimed);
        SpecialView::setEnabled(button, row.state == EventWindow::kClaimable);
    }
    if (auto mark = row.node->seekNodeByName("img_claimed")) mark->setVisible(row.state == EventWindow::kClaimed);
}

std::string NewPlayerUpgrade::rewardText(size_t row) const { return row < rows_.size() ? rows_[row].text : ""; }

// Rechecks the stored state because it is public and the button keeps its handler after a claim.
// The row turns claimed only when the reply's state is 1; any other reply leaves it claimable for
// another try.
void NewPlayerUpgrade::claim(size_t index) {
    if (EventWindow::isClosed(this) || index >= rows_.size() || rows_[index].state != EventWindow::kClaimable) return;
    auto self = std::static_pointer_cast<NewPlayerUpgrade>(shared_from_this());
    EventWindow::send<NewPlayerUpgrade>(self, kAction, "getActivityLvUpReward", Json{{"lv", rows_[index].lv}},
                                        [index](NewPlayerUpgrade& view, const Json& reply) {
                                            if (JsonRecord::getInt(reply, "state") != 1) return;
                                            Row& row = view.rows_[index];
                                            row.state = EventWindow::kClaimed;
                                            view.drawState(row);
                                            FlyWordPrompt::prompt(StringRes::format("exchange_success", row.text));
                                        });
}

// Clamped at zero, so the last tick cannot show a negative time: 0.5 s left minus 0.8 s gives 0.
void NewPlayerUpgrade::tick(double elapsed) {
    time_ = std::max(0.0, time_ - elapsed);
    CardUtil::setText(page_.find("text_time"), StringTemp::toTime2(time_));
}

/*
 * Runs a two-tab event window from a single server reply. Creation loads the layout, hides both
 * pages and sends the open request; the reply becomes the stored record from which the brief and
 * the ranking are drawn. Tab handlers are registered only once that reply is in, so neither page
 * is built before it. The reward state taken from the record decides the period text, the button
 * and whether a claim is sent, and a claim reply sets it to 2 and redraws the brief. Tab and
 * button callbacks hold the window weakly and do nothing once it is gone.
 */
#include "app/views/activity/EquipmentCompetition.h"

#include <climits>

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gItem.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Copies a template row of the layout and makes the copy visible, so a template that is itself
// hidden still gives a row that shows. The result can be null, and callers must test it before
// filling it.
std::shared_ptr<engine::Widget> cloneOf(const engine::LayoutResult& ui, const char* name) {
    auto row = CardUtil::cloneRow(ui.find(name));
    if (row) row->setVisible(true);
    return row;
}

}  // namespace

std::string EquipmentCompetition::itemsText(const Json& items) {
    std::string out;
    if (!items.is_array()) return out;
    for (const Json& it : items) {
        const int64_t id = JsonRecord::getInt(it, "id");
        // The range is tested before the cast to int: an id such as 4294967297 would otherwise
        // wrap to 1 and name a different item. An id out of range is treated like one without a
        // row.
        const gItem::Row* row = id > 0 && id <= INT_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
        if (!row) {
            engine::logf("EquipmentCompetition: granted item {} has no row; left out of the toast", id);
            continue;
        }
        // The two blanks follow each item, the last one too: two items A and B give "Ax2  Bx1  ".
        out += StringRes::text(row->name) + "x" + std::to_string(JsonRecord::getInt(it, "count")) + "  ";
    }
    return out;
}

std::shared_ptr<EquipmentCompetition> EquipmentCompetition::create() {
    const gActivity::Row* act = gActivity::find(kActivityId);
    const std::string name = act ? act->name : "";
    auto view = PanelTabLayer::create<EquipmentCompetition>(
        nullptr, Data{name, std::vector<std::string>{name, StringRes::text("ranking_list")}});
    // Has to wait until the view is owned by a shared_ptr, because build() calls
    // shared_from_this(), which throws on an object without an owner.
    view->build();
    return view;
}

void EquipmentCompetition::build() {
    setName(kName);
    ui_ = engine::LayoutLoader::load(kLayout);
    // Without a layout the open request is not sent either, so no tabs are registered. The list
    // and button getters test ui_ themselves and return null in that case.
    if (!ui_) {
        engine::logf("EquipmentCompetition: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    // Both pages stay hidden until the reply selects a tab and showPage() reveals one of them.
    if (auto p = ui_.find("panel_brief")) p->setVisible(false);
    if (auto p = ui_.find("panel_rank")) p->setVisible(false);
    std::weak_ptr<EquipmentCompetition> weak = std::static_pointer_cast<EquipmentCompetition>(shared_from_this());
    DialogUtil::onTouchEnded(ui_.find("btn_info"), [weak] {
        if (auto self = EventWindow::Handle<EquipmentCompetition>(weak.lock()).lock()) self->openInfo();
    });
    EventWindow::send<EquipmentCompetition>(std::static_pointer_cast<EquipmentCompetition>(shared_from_this()), kAction,
                                            "openActivityPrepareforwar", nullptr,
                                            [](EquipmentCompetition& self, const Json& reply) { self.onOpen(reply); });
}

std::shared_ptr<engine::ListView> EquipmentCompetition::briefList() const {
    return ui_ ? ui_.find<engine::ListView>("list_brief") : nullptr;
}
std::shared_ptr<engine::ListView> EquipmentCompetition::rankList() const {
    return ui_ ? ui_.find<engine::ListView>("list_rank") : nullptr;
}
std::shared_ptr<engine::Button> EquipmentCompetition::claimButton() const {
    return ui_ ? ui_.find<engine::Button>("btn_claim") : nullptr;
}

void EquipmentCompetition::close() {
    // The mark is set before the base class takes the window down, so whatever asks about it
    // during that close already finds it closed.
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void EquipmentCompetition::onOpen(const Json& reply) {
    // Only the first reply counts: a second one would register the tab handlers again and
    // overwrite a state that a claim may have changed.
    if (opened_ || !ui_) return;
    opened_ = true;
    // A reply that is not an object is replaced by an empty one, so record_ is an object for all
    // later field reads.
    record_ = reply.is_object() ? reply : Json::object();
    state_ = JsonRecord::getInt(record_, "activityState");
    std::weak_ptr<EquipmentCompetition> weak = std::static_pointer_cast<EquipmentCompetition>(shared_from_this());
    // The view keeps these handlers itself, so capturing a shared_ptr here would form a cycle and
    // the window would never be freed.
    registerTabEvent(1, [weak] {
        if (auto self = weak.lock()) {
            self->buildBrief();
            self->showPage(1);
        }
    });
    registerTabEvent(2, [weak] {
        if (auto self = weak.lock()) {
            self->buildRanking();
            self->showPage(2);
        }
    });
    // Comes after both registrations, so that the handler of tab 1 is in place when the tab is
    // selected.
    setTabSelect(1);
}

void EquipmentCompetition::showPage(int tab) {
    if (auto p = ui_.find("panel_brief")) p->setVisible(tab == 1);
    if (auto p = ui_.find("panel_rank")) p->setVisible(tab == 2);
}

void EquipmentCompetition::openInfo() {
    DescriptView::open(shared_from_this(), StringTemp::Descript(StringRes::text("activity_descript_58")));
}

// Runs on selection of tab 1 and again after a claim, so everything here must bear repeating; that
// is why the list is emptied before its rows are added.
void EquipmentCompetition::buildBrief() {
    auto time = ui_.find("text_time");
    switch (state_) {
        case 1:
        case 2:
            CardUtil::setText(time, StringRes::text("good_get_reward"));
            break;
        case 3:
            CardUtil::setText(time, StringRes::text("can_not_get_reward"));
            // The colour needs no way back: state_ changes after opening only through claim(),
            // which leaves any state but 1 alone, so a window in state 3 stays there.
            CardUtil::setTextColor(time, engine::Color3B{250, 20, 20});
            break;
        default:
            CardUtil::setText(time, JsonRecord::getText(record_, "startTime") + "\xEF\xBD\x9E" +
                                        JsonRecord::getText(record_, "endTime"));
            break;
    }
    CardUtil::setText(ui_.find("text_dialog"), StringRes::text("activity_descript_57"));
    if (auto list = briefList()) {
        list->removeAllItems();
        for (const char* key : {"activity_descript_61", "activity_descript_62"}) {
            auto row = cloneOf(ui_, "panel_outline_row");
            if (!row) break;
            CardUtil::setText(row->seekNodeByName("text_outline"), StringRes::text(key));
            list->pushBackCustomItem(row);
        }
    }
    auto button = claimButton();
    if (!button) return;
    std::weak_ptr<EquipmentCompetition> weak = std::static_pointer_cast<EquipmentCompetition>(shared_from_this());
    // In state 3 the button keeps the look it has, and a tap does nothing.
    if (state_ != 3) {
        // Only state 1 leaves the button enabled. State 2 disables it with the "already_attach"
        // title; a state such as 0 disables it too, but with the title "attach".
        Common::setButtonEnabled(button, state_ == 1);
        button->setTitleText(StringRes::text(state_ == 2 ? "already_attach" : "attach"));
    }
    DialogUtil::onTouchEnded(button, [weak] {
        if (auto self = EventWindow::Handle<EquipmentCompetition>(weak.lock()).lock()) self->claim();
    });
}

void EquipmentCompetition::buildRanking() {
    auto list = rankList();
    if (!list) return;
    list->removeAllItems();
    const Json& ranking = JsonRecord::field(record_, "activityPrepareforwarRankVOs");
    if (!ranking.is_array()) return;
    for (const Json& e : ranking) {
        // A malformed entry is skipped and the ranking goes on, whereas a row that cannot be
        // cloned ends the list below.
        if (!e.is_object()) continue;
        const int64_t rank = JsonRecord::getInt(e, "rank");
        // The row style follows the entry's own rank field, not its position, and rows keep the
        // order of the reply.
        const char* style = rank == 1   ? "panel_rank_1"
                            : rank == 2 ? "panel_rank_2"
                            : rank == 3 ? "panel_rank_3"
                                        : "panel_rank_other";
        auto row = cloneOf(ui_, style);
        if (!row) break;
        // Ranks 1 to 3 have row styles of their own and get no number; rank 4 prints "4", and a
        // rank of 0 would print "0" in the common row.
        CardUtil::setText(row->seekNodeByName("text_rank"), rank >= 1 && rank <= 3 ? "" : std::to_string(rank));
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(e, "guildName"));
        CardUtil::setText(row->seekNodeByName("text_count"), std::to_string(JsonRecord::getInt(e, "count")));
        CardUtil::setText(row->seekNodeByName("text_contr"), std::to_string(JsonRecord::getInt(e, "contr")));
        list->pushBackCustomItem(row);
    }
}

void EquipmentCompetition::claim() {
    // This test is what makes a tap do nothing in state 3, where buildBrief() leaves the button's
    // enabled look untouched.
    if (state_ != 1) return;
    EventWindow::send<EquipmentCompetition>(
        std::static_pointer_cast<EquipmentCompetition>(shared_from_this()), kAction,
        "getActivityPrepareforwarRankReward", nullptr, [](EquipmentCompetition& self, const Json& reply) {
            // Set before the redraw, because buildBrief() reads state_ to disable the button and
            // change its title.
            self.state_ = 2;
            self.buildBrief();
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" +
                                  itemsText(JsonRecord::field(reply, "itemsType30s")));
        });
}

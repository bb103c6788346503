/*
 * Runs the unit picker that a formation editor opens over itself. open mounts the layout, wires
 * the buttons and slider, and has build turn each offered stack into a card before it selects row
 * 0. From then on taps on cards go through select, while minus, plus and the slider go through
 * setCount. These two keep selected_, maximum_ and count_ in step with the cards, the count text
 * and the slider. confirm passes that state to the callback and closes.
 */
#include "app/views/troops/SelectTroopsView.h"

#include <algorithm>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/TankInfoPanel.h"
#include "app/views/troops/PickerUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

engine::NodePtr child(const engine::NodePtr& node, const char* name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

}  // namespace

void SelectTroopsView::open(const engine::NodePtr& editor, PickFn callback, int64_t leadcount,
                            const Formation::Candidates* troopslist) {
    if (!troopslist) {
        engine::log("SelectTroopsView: no unit list; nothing opens");
        return;
    }
    std::shared_ptr<SelectTroopsView> view(new SelectTroopsView());
    view->callback_ = std::move(callback);
    view->leadcount_ = leadcount;
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!PickerUtil::mount(view, kName, editor, layout)) return;

    const Formation::Candidates list = *troopslist;
    // Has to come before build, which adds no rows without the template.
    view->rowTemplate_ = PickerUtil::takeTemplate(layout, "Image_item");
    view->slider_ = layout.find<engine::Slider>("Slider_scale");
    view->countText_ = layout.find("Text_count");
    CardUtil::setText(layout.find("Text_title"), StringRes::text("select_troops_title"));
    CardUtil::setText(layout.find("Text_amount"), StringRes::text("select_troops_amount"));
    CardUtil::setText(layout.find("Button_ok"), StringRes::text("ok"));
    CardUtil::setText(layout.find("Button_cancer"), StringRes::text("cancel"));

    std::weak_ptr<SelectTroopsView> weak = view;
    // Turns a member function into a click handler. The handler holds the view weakly, and the
    // locked pointer keeps it alive until the call returns, even when close takes it off its
    // parent.
    auto act = [weak](void (SelectTroopsView::*fn)()) {
        return [weak, fn] {
            if (auto self = weak.lock()) ((*self).*fn)();
        };
    };
    DialogUtil::addClickEvent(layout.find("Button_close"), act(&SelectTroopsView::close));
    DialogUtil::addClickEvent(layout.find("Button_cancer"), act(&SelectTroopsView::close));
    DialogUtil::addClickEvent(layout.find("Button_ok"), act(&SelectTroopsView::confirm));
    auto sub = layout.find<engine::Widget>("Image_sub");
    auto add = layout.find<engine::Widget>("Image_add");
    DialogUtil::addClickEvent(sub, [weak] {
        auto self = weak.lock();
        // Minus stops at 1, so an empty choice cannot be reached by tapping down.
        if (self && self->selected_ && self->count_ > 1) self->setCount(self->count_ - 1);
    });
    DialogUtil::addClickEvent(add, [weak] {
        auto self = weak.lock();
        if (self && self->selected_ && self->count_ < self->maximum_) self->setCount(self->count_ + 1);
    });
    auto slider = view->slider_.lock();
    if (slider) {
        // Reset before the listener is attached and before a row is selected, so it cannot count
        // as a choice.
        slider->setPercent(0);
        slider->addEventListener([weak](engine::Slider* s, engine::Slider::EventType event) {
            auto self = weak.lock();
            if (!self || !self->selected_ || event != engine::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
            // The true flag keeps setCount from writing a percent back into the slider while it is
            // being moved.
            self->setCount(Formation::countAtPercent(s->getPercent(), self->maximum_), true);
        });
    }
    view->build(list, layout.find<engine::ListView>("ListView_troops"));

    // There are no rows when the list is empty or when the template or list view is missing. The
    // count controls are then off, but OK still works and hands over no entry with count 0.
    const bool any = !view->rows_.empty();
    Common::setBtnTouchEnable(slider, any);
    Common::setBtnTouchEnable(sub, any);
    Common::setBtnTouchEnable(add, any);
    CardUtil::setText(view->countText_.lock(), "0");
    if (any) view->select(0);
}

void SelectTroopsView::build(const Formation::Candidates& list, const std::shared_ptr<engine::ListView>& listView) {
    if (!listView || !rowTemplate_) return;
    listView->removeAllItems();
    std::weak_ptr<SelectTroopsView> weak = std::static_pointer_cast<SelectTroopsView>(shared_from_this());
    for (const Formation::Entry& entry : list) {
        auto card = CardUtil::cloneRow(rowTemplate_);
        if (!card) return;
        // Taken before the push, so it is the row's own position in rows_. Each pass adds one row
        // or ends the loop, so it matches the offer list too.
        const size_t index = rows_.size();
        if (const Tank::Row* unit = Tank::get(static_cast<int>(entry.id))) {
            CardUtil::changePic(child(card, "Image_icon"), unit->icon);
            auto name = engine::nodeCast<engine::Text>(child(card, "Text_name"));
            CardUtil::setText(name, StringRes::text(unit->name));
            Common::setUnitTitleColor(name, *unit);
        } else {
            engine::logf("SelectTroopsView: unit {} is not in the unit table; shown without name", entry.id);
        }
        DialogUtil::addClickEvent(child(card, "Image_icon"), [weak, index] {
            if (auto self = weak.lock()) self->select(index);
        });
        const int unitId = static_cast<int>(entry.id);
        DialogUtil::addClickEvent(child(card, "icon_tip"), [weak, unitId] {
            if (auto self = weak.lock()) TankInfoPanel::show(self, unitId);
        });
        rows_.push_back({entry, card});
        showRowCount(rows_.back(), std::nullopt);
        PickerUtil::addCard(listView, card, index);
    }
}

// An empty chosen means the card is not selected: full stack, no mark. Otherwise the card shows
// what is left, so a stack of 500 with 120 chosen reads 380 beside 120.
void SelectTroopsView::showRowCount(const Row& row, std::optional<int64_t> chosen) {
    auto card = row.node.lock();
    if (!card) return;
    CardUtil::setText(child(card, "Text_num"), std::to_string(row.entry.count - chosen.value_or(0)));
    auto mark = child(card, "Image_select");
    if (mark) mark->setVisible(chosen.has_value());
    if (chosen) CardUtil::setText(child(card, "Text_select"), std::to_string(*chosen));
}

void SelectTroopsView::select(size_t index) {
    if (index >= rows_.size()) return;
    // Gives the card left behind its full count back. Tapping the selected card again skips this
    // and only resets the count to the maximum.
    if (selected_ && *selected_ != index) showRowCount(rows_[*selected_], std::nullopt);
    selected_ = index;
    // A stack of 800 under a lead limit of 500 gives a maximum of 500, which is also the starting
    // count.
    maximum_ = std::min(rows_[index].entry.count, leadcount_);
    setCount(maximum_);
}

// The count is stored as given, without a range check, so callers must keep it within maximum_.
void SelectTroopsView::setCount(int64_t count, bool fromSlider) {
    if (!selected_) return;
    count_ = count;
    CardUtil::setText(countText_.lock(), std::to_string(count));
    showRowCount(rows_[*selected_], count);
    if (!fromSlider) {
        if (auto slider = slider_.lock()) slider->setPercent(Formation::sliderPercent(count, maximum_));
    }
}

void SelectTroopsView::confirm() {
    // Keeps the view alive through the callback, which may take it off the editor, so that close
    // still has an object to work on.
    auto self = shared_from_this();
    std::optional<Formation::Entry> entry;
    if (selected_) entry = rows_[*selected_].entry;
    const int64_t count = selected_ ? count_ : 0;
    if (callback_) callback_(entry, count);
    close();
}

void SelectTroopsView::close() {
    rowTemplate_.reset();
    // The parent check lets close run again after the view has been removed.
    if (getParent()) removeFromParent();
}

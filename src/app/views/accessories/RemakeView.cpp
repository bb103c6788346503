/*
 * Shows one reform step of a part and sends it. create() loads the layout, fills what never
 * changes and wires the taps, but draws no state, so update() has to run before a tap counts: it
 * works out the price, covers_ and short_, which tapReform() relies on. tapKeep() flips keep_ and
 * redraws only the levels and the bonus. After a reform the reply is written into the shared part
 * and the store, and update() then redraws from those.
 */
#include "app/views/accessories/RemakeView.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/unit/AddAttrCost.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/accessories/AddAttributeView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"

namespace {

constexpr int kSourceSupplyLine = 1;
constexpr int kSourceActivity = 2;

// The four materials of the price, in the order they are checked.
struct Material {
    // The item's data id, used for its table row as well as for the owned count in the store.
    int64_t id;
    AddAttrCost::Entry entry;
    const char* cell;
    const char* text;  // ownAndneed or ownAndneed_part
};
constexpr std::array<Material, 4> kMaterials = {{
    {238, AddAttrCost::Blueprints, "Image_blueprint", "ownAndneed"},
    {239, AddAttrCost::Minerals, "Image_mineral", "ownAndneed"},
    {240, AddAttrCost::Drills, "Image_drill", "ownAndneed"},
    {241, AddAttrCost::Components, "Image_component", "ownAndneed_part"},
}};
// Reply fields of the new counts of 238 to 242.
constexpr std::array<std::pair<int64_t, const char*>, 5> kReplyCounts = {
    {{238, "blueprint"}, {239, "mineral"}, {240, "electrodrill"}, {241, "component"}, {242, "drawing"}}};

PlayerData& player() { return *PlayerData::getInstanse(); }

void card(int64_t id, int source) { PartPageHead::materialCard(id, source); }

}  // namespace

std::shared_ptr<RemakeView> RemakeView::create(const PartPtr& part) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<RemakeView> view(new RemakeView());
    view->part_ = part;
    view->layout_ = PartPageHead::load(kLayout, "RemakeView", part);
    // A failed load still returns a view, never null. Its root is empty and update() does nothing
    // on it.
    if (!view->layout_) return view;
    for (const Material& m : kMaterials) {
        auto cell = view->layout_.find(m.cell);
        if (const parts::Row* row = AccessoryItem::getDataById(m.id)) {
            CardUtil::changePic(cell, row->icon);
            if (cell) CardUtil::setText(cell->seekNodeByName("Text_name"), row->name);
        }
        // Components come from decomposing; the other three from the supply line.
        if (m.id != 241) DialogUtil::addClickEvent(cell, [id = m.id] { card(id, kSourceSupplyLine); });
    }
    auto drawing = view->layout_.find("Image_drawing");
    if (const parts::Row* row = AccessoryItem::getDataById(kRestoreDrawing)) CardUtil::changePic(drawing, row->icon);
    DialogUtil::addClickEvent(drawing, [] { card(kRestoreDrawing, kSourceActivity); });
    // The view owns the layout and the layout's nodes hold the handlers, so a shared pointer in a
    // handler would close a cycle and the view would never be freed.
    std::weak_ptr<RemakeView> weak = view;
    DialogUtil::addClickEvent(view->layout_.find("Button_reform"), [weak] {
        if (auto self = weak.lock()) self->tapReform();
    });
    if (auto box = view->layout_.find<engine::CheckBox>("CheckBox_keep")) {
        // The page decides the box's state; the box's own toggling is undone first.
        box->addEventListener([weak](engine::CheckBox* b, engine::CheckBox::EventType) {
            if (auto self = weak.lock()) {
                // tapKeep() returns without redrawing when too few drawings are owned, so the tick
                // must already match keep_ before it is called.
                b->setSelected(self->keep_);
                self->tapKeep();
            }
        });
    }
    if (auto button = view->layout_.find<engine::Button>("Button_reform"))
        button->setTitleText(StringRes::text("reform"));
    return view;
}

// Needs part_ and its data to be set; both callers test this first.
void RemakeView::drawLevels() {
    // A part cannot lose more levels than it has: level 2 loses 2, level 7 loses 3, and with the
    // keep box ticked the loss is 0.
    lost_ = keep_ ? 0 : static_cast<int>(std::min<int64_t>(part_->strLv, kMaxLevelsLost));
    if (auto box = layout_.find<engine::CheckBox>("CheckBox_keep")) box->setSelected(keep_);
    CardUtil::setText(layout_.find("Text_strength"), StringRes::format("strength_lv", part_->strLv));
    // With nothing lost the label is overwritten with blanks, so that the drop drawn before the
    // box was ticked does not stay.
    PartPageHead::besides(layout_, "Text_strength", "Text_strength_add",
                          lost_ > 0 ? fmt::format("  ↓ -{}", lost_) : std::string("  "));
    CardUtil::setText(layout_.find("Text_reform"), StringRes::format("reform_lv", part_->relv));
    PartPageHead::besides(layout_, "Text_reform", "Text_reform_add", "  ↑ +1");
    const auto& reform = part_->data->reformGain;
    const auto& strength = part_->data->strengthGain;
    const int lost = lost_;
    // The change shown is the net one: a reform gain of 10 with 3 levels lost at 2 each gives 10 -
    // 3 * 2 = +4. It can come out negative when the lost levels outweigh the gain.
    PartPageHead::drawAttributes(layout_, *part_, [&](const std::string& attr) {
        return PartPageHead::valueOf(reform, attr) - lost * PartPageHead::valueOf(strength, attr);
    });
}

void RemakeView::update() {
    if (!part_ || !part_->data || !layout_) return;
    // Cleared before drawLevels(), which derives the lost levels from it. The box must therefore
    // be ticked again for each reform.
    keep_ = false;
    drawLevels();
    const auto price = AddAttrCost::getReformCost(part_->relv, part_->que());
    const AccessoryItem& store = AccessoryItem::instance();
    // Both start fresh on each redraw: covers_ holds until one material falls short, and short_
    // gathers the names of those that do.
    covers_ = true;
    short_.clear();
    for (const Material& m : kMaterials) {
        const int64_t owned = store.countOf(m.id), need = price[m.entry];
        auto text = layout_.find(std::string(m.cell) + "/Text_need");
        CardUtil::setText(text, StringRes::format(m.text, owned, need));
        CardUtil::setTextColor(text, owned >= need ? CommonColor::Green : CommonColor::Red);
        // Owning exactly the price is enough, in line with the green colour above.
        if (owned < need) {
            covers_ = false;
            const parts::Row* row = AccessoryItem::getDataById(m.id);
            short_ += (row ? row->name : std::string()) + ",";
        }
    }
    // tapReform() does not compare with the part's cap itself; hiding the button is what keeps a
    // finished part from being sent.
    const bool atMax = part_->relv >= part_->data->reformlv;
    CardUtil::setVisible(layout_, "Text_isMaxLv", atMax);
    CardUtil::setVisible(layout_, "Button_reform", !atMax);
    CardUtil::setText(layout_.find("Text_own_count"), StringRes::format("own_count", store.countOf(kRestoreDrawing)));
}

void RemakeView::tapKeep() {
    if (!part_ || !part_->data) return;
    // Four drawings leave the box as it is without a message; five let it flip.
    if (AccessoryItem::instance().countOf(kRestoreDrawing) < kKeepDrawings) return;
    keep_ = !keep_;
    drawLevels();
}

void RemakeView::tapReform() {
    if (!part_ || !part_->data) return;
    // The reform level may reach the player's level but not pass it: at player level 10, a part at
    // 9 goes on and one at 10 is refused.
    if (part_->relv >= player().basic().lv) {
        FlyWordPrompt::prompt(StringRes::text("rolelv_unenough_re"));
        return;
    }
    // Uses the result of the last update(), not a new count of the store.
    if (!covers_) {
        FlyWordPrompt::prompt(short_ + StringRes::text("re_cost_unenough"));
        return;
    }
    std::weak_ptr<RemakeView> weak = weak_from_this();
    // The reply holds the part itself but the page only weakly, so the new levels are stored even
    // when the page is gone by then.
    PartPtr part = part_;
    // "count" carries the keep choice as 1 or 0, not a number of drawings.
    Connect::sendMsg(kAction, "reformParts", engine::Json{{"id", part_->id}, {"count", keep_ ? 1 : 0}},
                     [weak, part](const engine::Json& reply) {
                         // A reply without a level keeps the present one, and a negative level is
                         // stored as 0.
                         part->strLv = std::max<int64_t>(0, JsonRecord::getInt(reply, "strlv", part->strLv));
                         part->relv = std::max<int64_t>(0, JsonRecord::getInt(reply, "relv", part->relv));
                         const AccessoryItem& store = AccessoryItem::instance();
                         for (const auto& [id, field] : kReplyCounts) {
                             auto entry = store.getByDataId(id);
                             // A count missing from the reply leaves the store's number alone, and
                             // an item the store does not hold is not created.
                             if (entry && !JsonRecord::field(reply, field).is_null())
                                 entry->count = std::max<int64_t>(0, JsonRecord::getInt(reply, field));
                         }
                         if (auto self = weak.lock()) self->update();
                     });
}

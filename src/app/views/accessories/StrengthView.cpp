/*
 * Lets the player choose toolboxes for one strengthen attempt and sends it. update() must run
 * first, since it sets owned_ and covers_, which limit the later taps. Minus, plus and typing
 * change selected_ and end in drawChance(), so the field and the chance stay in step.
 * tapStrength() sends the level attempt with the selection; the reply updates the part, the
 * crystal and the toolbox count, and replied() then redraws and tells the outcome.
 */
#include "app/views/accessories/StrengthView.h"

#include <charconv>

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/TableFile.h"
#include "app/unit/AddAttrCost.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/accessories/AddAttributeView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

constexpr int kSourceActivity = 2;

PlayerData& player() { return *PlayerData::getInstanse(); }

void toolboxCard() { PartPageHead::materialCard(StrengthView::kToolbox, kSourceActivity); }

}  // namespace

std::shared_ptr<StrengthView> StrengthView::create(const PartPtr& part) {
    std::shared_ptr<StrengthView> view(new StrengthView());
    view->part_ = part;
    view->layout_ = PartPageHead::load(kLayout, "StrengthView", part);
    // Without a layout the view comes back unwired instead of null, and update() leaves it alone.
    if (!view->layout_) return view;
    if (const parts::Row* box = AccessoryItem::getDataById(kToolbox)) {
        CardUtil::changePic(view->layout_.find("Image_box"), box->icon);
        CardUtil::setText(view->layout_.find("Text_box"), box->name);
    }
    std::weak_ptr<StrengthView> weak = view;
    // Binds a button to a method through a weak pointer, because the view owns the layout that
    // stores these handlers.
    auto on = [&](std::string_view name, void (StrengthView::*fn)()) {
        DialogUtil::addClickEvent(view->layout_.find(name), [weak, fn] {
            if (auto self = weak.lock()) ((*self).*fn)();
        });
    };
    on("Button_minus", &StrengthView::tapMinus);
    on("Button_plus", &StrengthView::tapPlus);
    on("Button_strength", &StrengthView::tapStrength);
    DialogUtil::addClickEvent(view->layout_.find("Image_box"), [] { toolboxCard(); });
    if (auto button = view->layout_.find<engine::Button>("Button_strength"))
        button->setTitleText(StringRes::text("strength"));
    if (auto field = view->layout_.find<engine::TextField>("TextField_count")) {
        field->addEventListener([weak](engine::TextField* f, engine::TextField::EventType type) {
            // Only events that change the text are passed on; the others carry no new count.
            if (type != engine::TextField::EventType::INSERT_TEXT &&
                type != engine::TextField::EventType::DELETE_BACKWARD)
                return;
            if (auto self = weak.lock()) self->typed(f->getString());
        });
    }
    return view;
}

double StrengthView::chance() const {
    if (!part_) return 0;
    // Worked out anew from the part's present level and the selection on each call, so it cannot
    // lag behind either.
    return AddAttrCost::strengthChance(part_->strLv, part_->que(), selected_);
}

void StrengthView::drawChance() {
    // Writing the count back also replaces typed text that typed() rejected.
    if (auto field = layout_.find<engine::TextField>("TextField_count")) field->setString(std::to_string(selected_));
    // The chance is a fraction and the label wants percent: 0.25 is shown from 25.
    CardUtil::setText(layout_.find("Text_chance"),
                      StringRes::format("succ_scale", TableFile::shortNumber(chance() * 100, 3)));
}

void StrengthView::update() {
    if (!part_ || !part_->data || !layout_) return;
    // A snapshot that caps the plus button and typed counts until the next update().
    owned_ = AccessoryItem::instance().countOf(kToolbox);
    CardUtil::setText(layout_.find("Text_reform"), StringRes::format("reform_lv", part_->relv));
    CardUtil::setText(layout_.find("Text_strength"), StringRes::format("strength_lv", part_->strLv));
    PartPageHead::besides(layout_, "Text_strength", "Text_strength_add", "  ↑ +1");
    const auto gains = part_->data->strengthGain;
    // One success adds one level, so the preview is a single strengthGain whatever the present
    // level.
    PartPageHead::drawAttributes(layout_, *part_,
                                 [&gains](const std::string& attr) { return PartPageHead::valueOf(gains, attr); });
    CardUtil::setText(layout_.find("Text_own_count"), std::to_string(owned_));
    const int64_t price = AddAttrCost::getStrenCost(part_->strLv, part_->que())[AddAttrCost::Crystal];
    const int64_t crystal = player().basic().crystal;
    covers_ = crystal >= price;
    auto text = layout_.find("Text_crystal");
    CardUtil::setText(text, StringRes::format("ownAndneed_crystal", StringTemp::toNumText(static_cast<double>(crystal)),
                                              StringTemp::toNumText(static_cast<double>(price))));
    CardUtil::setTextColor(text, covers_ ? CommonColor::Green : CommonColor::Red);
    // Reset before drawChance(), which reads it for both the field and the chance.
    selected_ = 0;
    drawChance();
    const bool atMax = part_->strLv >= part_->data->strengthlv;
    CardUtil::setVisible(layout_, "Text_isMaxLv", atMax);
    CardUtil::setVisible(layout_, "Button_strength", !atMax);
}

void StrengthView::tapMinus() {
    if (selected_ > 0) --selected_;
    drawChance();
}

void StrengthView::tapPlus() {
    // Without toolboxes the tap opens the item's card instead. The test below then fails as well,
    // so the count stays put.
    if (owned_ <= 0) toolboxCard();
    if (selected_ < owned_) ++selected_;
    drawChance();
}

void StrengthView::typed(const std::string& text) {
    // Starts at -1 so that text which yields no number also fails the range test.
    int64_t n = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // The whole text must be one number from 0 to owned_. With 5 owned and 1 selected, "3" is
    // taken, while "12", "2a" and an empty field leave the 1, which drawChance() puts back.
    if (!text.empty() && ec == std::errc() && ptr == end && n >= 0 && n <= owned_) selected_ = n;
    drawChance();
}

void StrengthView::tapStrength() {
    if (!part_ || !part_->data) return;
    // The strengthen level may reach the player's level but not pass it, so equal levels are
    // refused.
    if (part_->strLv >= player().basic().lv) {
        FlyWordPrompt::prompt(StringRes::text("rolelv_unenough_str"));
        return;
    }
    if (!covers_) {
        FlyWordPrompt::prompt(StringRes::text("crystal_unenougth"));
        return;
    }
    std::weak_ptr<StrengthView> weak = weak_from_this();
    // Held strongly so that a reply arriving after the page is gone still updates the part; the
    // page itself is held weakly.
    PartPtr part = part_;
    Connect::sendMsg(kAction, "strengthenParts", engine::Json{{"id", part_->id}, {"count", selected_}},
                     [weak, part](const engine::Json& reply) {
                         const int64_t state = JsonRecord::getInt(reply, "state");
                         // The level is not read from the reply, so a success, state 1, is counted
                         // here. Other states leave it unchanged.
                         if (state == 1) ++part->strLv;
                         player().setBasicField("crystal", JsonRecord::getInt(reply, "crystal"));
                         // The toolbox count is taken from the reply whatever the outcome. A store
                         // without the item is left as it is.
                         if (auto box = AccessoryItem::instance().getByDataId(kToolbox))
                             box->count = std::max<int64_t>(0, JsonRecord::getInt(reply, "boxCount"));
                         if (auto self = weak.lock()) self->replied(state);
                     });
}

void StrengthView::replied(int64_t state) {
    // Redraws before the toast, so the page already shows the new level and crystal, with the
    // selection back at 0.
    update();
    // State 1 is a success and 2 has a text of its own; anything else, a missing state included,
    // is told as a failure.
    const char* key = state == 1 ? "succ_strength" : state == 2 ? "text_world00034" : "fail_strength";
    FlyWordPrompt::prompt(StringRes::text(key));
}

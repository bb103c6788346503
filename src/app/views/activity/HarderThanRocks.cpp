/*
 * Shows a list of days with their reward icons and a single claim button whose look follows
 * state_. build() loads the layout and sends the open request; the first reply goes to onOpen(),
 * which fills record_ and state_ and lets buildPage() draw them. A claim's reply changes the same
 * two fields and calls buildPage() again, so that method has to be repeatable on a page already
 * filled.
 */
#include "app/views/activity/HarderThanRocks.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gUIeffect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/FightingCompetitionActivity.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr float kEffectSpace = 15;

}  // namespace

std::shared_ptr<HarderThanRocks> HarderThanRocks::create() {
    // The window must be owned by a shared_ptr before build() runs, because build() calls
    // shared_from_this(); for the same reason this work can't move into the constructor.
    std::shared_ptr<HarderThanRocks> window(new HarderThanRocks());
    if (!window->build()) return nullptr;
    return window;
}

bool HarderThanRocks::build() {
    setName(kName);
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("HarderThanRocks: no layout {}; the page stays unfilled", kLayout);
        // Success is returned even without a layout, so the caller still gets the empty panel. The
        // open request is not sent in that case, and dayList() and claimButton() return null.
        return true;
    }
    addChild(page_.root);
    // Hidden until onOpen() knows the state, so the player can't see a button whose meaning isn't
    // settled yet.
    if (auto b = claimButton()) b->setVisible(false);
    std::weak_ptr<HarderThanRocks> weak = std::static_pointer_cast<HarderThanRocks>(shared_from_this());
    DialogUtil::onTouchEnded(page_.find("btn_info"), [weak] {
        if (auto self = EventWindow::Handle<HarderThanRocks>(weak.lock()).lock()) self->openInfo();
    });
    EventWindow::send<HarderThanRocks>(std::static_pointer_cast<HarderThanRocks>(shared_from_this()), kAction, "open",
                                       nullptr, [](HarderThanRocks& self, const Json& reply) { self.onOpen(reply); });
    return true;
}

std::shared_ptr<engine::ListView> HarderThanRocks::dayList() const {
    return page_ ? page_.find<engine::ListView>("list_day") : nullptr;
}
std::shared_ptr<engine::Button> HarderThanRocks::claimButton() const {
    return page_ ? page_.find<engine::Button>("btn_claim") : nullptr;
}

void HarderThanRocks::openInfo() {
    DescriptView::open(shared_from_this(), StringTemp::Descript(StringRes::text("activity_descript_29")));
}

void HarderThanRocks::onOpen(const Json& reply) {
    // The first reply alone is taken. A later one would overwrite record_ and state_, and with
    // them a claim recorded since.
    if (opened_ || !page_) return;
    opened_ = true;
    record_ = reply.is_object() ? reply : Json::object();
    // buildPage() loops over "gift" and claim() takes its size, so both rely on it being an array
    // from here on.
    if (!record_["gift"].is_array()) record_["gift"] = Json::array();
    state_ = JsonRecord::getInt(record_, "state");
    if (auto b = claimButton()) b->setVisible(true);
    buildPage();
}

// Draws everything from record_ and state_. It runs once after the open reply and again after a
// claim, which is why the list is emptied before rows are added.
void HarderThanRocks::buildPage() {
    CardUtil::setText(page_.find("text_time"), JsonRecord::getText(record_, "startTime") + "\xEF\xBD\x9E" +
                                                   JsonRecord::getText(record_, "endTime"));
    CardUtil::setText(page_.find("text_desc"), StringRes::text("activity_descript_28"));
    if (auto list = dayList()) {
        list->removeAllItems();
        for (const Json& day : record_["gift"]) {
            auto row = CardUtil::cloneRow(page_.find("panel_day"));
            // The rows share one template, so if one clone fails the rest are given up too.
            if (!row) break;
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_day"),
                              StringRes::format("day_info", std::to_string(JsonRecord::getInt(day, "day"))));
            const Json& gifts = JsonRecord::field(day, "gifts");
            // Rewards beyond the slots are not shown; slots left over keep their look.
            for (size_t k = 0; gifts.is_array() && k < gifts.size() && k < kSlots; ++k) {
                // Slots count from 0 here and from 1 in the node names: k = 0 finds icon_item_01
                // and k = 3 finds icon_item_04. The fixed "0" fits single-digit slots, so kSlots
                // can't grow past 9 without changing the name.
                auto icon =
                    engine::nodeCast<engine::ImageView>(row->seekNodeByName("icon_item_0" + std::to_string(k + 1)));
                ActUtils::initSignItem(icon, gifts[k]);
            }
            // Any value but 0 counts as claimed; claim() writes 1 here before it redraws.
            if (auto mark = row->seekNodeByName("img_claimed"))
                mark->setVisible(JsonRecord::getInt(day, "getState") != 0);
            list->pushBackCustomItem(row);
        }
    }
    auto button = claimButton();
    if (!button) return;
    const std::string effect(gUIeffect::effect(gUIeffect::kRotatingGlow));
    std::weak_ptr<HarderThanRocks> weak = std::static_pointer_cast<HarderThanRocks>(shared_from_this());
    // State 1 gives an enabled, glowing button that claims, and state 2 a disabled one. Another
    // state changes nothing, so the button keeps its look from the layout.
    if (state_ == 1) {
        button->setTitleText(StringRes::text("attach"));
        Common::setButtonEnabled(button, true);
        Animation::playAnimation(button, effect, true, kEffectSpace);
        DialogUtil::onTouchEnded(button, [weak] {
            if (auto self = EventWindow::Handle<HarderThanRocks>(weak.lock()).lock()) self->claim();
        });
    } else if (state_ == 2) {
        button->setTitleText(StringRes::text("already_attach"));
        Common::setButtonEnabled(button, false);
        // The button is the same node across redraws, not a clone, so the glow started in state 1
        // has to be stopped explicitly and by the same effect name.
        Animation::stopAnimation(button, effect);
        DialogUtil::onTouchEnded(button, {});
    }
}

void HarderThanRocks::claim() {
    // claim() is public and can be called without the button, so it tests the state itself. After
    // the reply has set 2, further calls send nothing.
    if (state_ != 1) return;
    EventWindow::send<HarderThanRocks>(
        std::static_pointer_cast<HarderThanRocks>(shared_from_this()), kAction, "getGift", nullptr,
        [](HarderThanRocks& self, const Json& reply) {
            // Set before the day is looked up: the claim counts as done even if the reply names a
            // day that isn't in the list.
            self.state_ = 2;
            Json& days = self.record_["gift"];
            const int64_t day = JsonRecord::getInt(reply, "getDay");
            std::string gifts;
            // A day that is no position of the list is left alone.
            if (day >= 1 && static_cast<uint64_t>(day) <= days.size() && days[day - 1].is_object()) {
                Json& entry = days[static_cast<size_t>(day - 1)];
                entry["getState"] = 1;
                gifts = FightingCompetitionActivity::getItemStr(JsonRecord::field(entry, "gifts"));
            } else {
                engine::logf("HarderThanRocks: claimed day {} is not in the list of {}", day, days.size());
            }
            // Redrawn after both fields are changed, so the claimed mark and the disabled button
            // appear together.
            self.buildPage();
            // gifts is still empty when the day was not found, and the prompt then shows just its
            // fixed text.
            FlyWordPrompt::prompt(StringRes::text("new_server_combat2") + " " + gifts);
        });
}

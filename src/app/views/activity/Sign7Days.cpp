/*
 * Builds one row for each entry of the opening reply's gifts and lets the player claim the days
 * whose state allows it. days_ keeps the entries as they came, while states_ holds what is
 * displayed; rows_, states_ and texts_ share the index of days_. The rows are built once, and an
 * accepted claim changes only its own row. The claim reply also carries the player's new figures
 * and tells whether the window should close.
 */
#include "app/views/activity/Sign7Days.h"

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Icon slots in a row, icon_reward1 to icon_reward5; further rewards are neither drawn nor named
// in the toast.
constexpr size_t kRewards = 5;

}  // namespace

void Sign7Days::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("Sign7Days: no parent to open on");
        return;
    }
    // Held weakly, because the parent may be gone before the reply arrives.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("SevenDaysAction", "open7daysGift", Json::object(), [weakParent](const Json& reply) {
        auto parent = weakParent.lock();
        if (!parent) return;
        auto window = create(reply);
        if (!window) return;
        EventWindow::Window::show(parent, window, true);
        ViewManager::OpenView(window);
    });
}

std::shared_ptr<Sign7Days> Sign7Days::create(const Json& reply) {
    // Owned by a shared_ptr before build, which calls shared_from_this for the button handlers.
    std::shared_ptr<Sign7Days> window(new Sign7Days());
    if (!window->build(reply)) return nullptr;
    return window;
}

bool Sign7Days::build(const Json& reply) {
    setName(kName);
    if (!initPanel(StringRes::text("sign7days"), EventWindow::kSlide)) return false;
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("Sign7Days: no layout {}; nothing shown", kLayout);
        return false;
    }
    addChild(layout_.root);
    const Json& gifts = JsonRecord::field(reply, "gifts");
    // Kept as a member because claim reads the day number from it later. Anything but an array
    // leaves the window open with an empty list.
    days_ = gifts.is_array() ? gifts : Json::array();
    auto tmpl = layout_.find("panel_day");
    if (tmpl) tmpl->setVisible(false);
    auto list = layout_.find<engine::ListView>("list_days");
    bool tomorrowGiven = false;
    std::weak_ptr<Sign7Days> weak = std::static_pointer_cast<Sign7Days>(shared_from_this());
    for (size_t i = 0; i < days_.size(); ++i) {
        const Json& day = days_[i];
        const int64_t server = JsonRecord::getInt(day, "state");
        // Only 1 and 2 are taken over from the server. The first day with exactly 0 is marked as
        // tomorrow's and later ones stay not yet, so 2, 1, 0, 0 is shown as 2, 1, 3, 0.
        int state = server == kClaimable || server == kClaimed ? static_cast<int>(server) : kNotYet;
        if (server == 0 && !tomorrowGiven) {
            state = kTomorrow;
            tomorrowGiven = true;
        }
        states_.push_back(state);
        auto row = tmpl ? CardUtil::cloneRow(tmpl) : nullptr;
        // Null when there is no template; the entry is still added so that the index stays common
        // to all the lists.
        rows_.push_back(row);
        std::string text;
        const Json& rewards = JsonRecord::field(day, "gifts");
        for (size_t k = 0; k < kRewards; ++k) {
            auto icon =
                row ? engine::nodeCast<engine::ImageView>(row->seekNodeByName("icon_reward" + std::to_string(k + 1)))
                    : nullptr;
            const bool has = rewards.is_array() && k < rewards.size();
            if (icon) icon->setVisible(has);
            if (!has) continue;
            ActUtils::Options options;
            // With no icon to draw on, only the data is requested, so the toast text is complete
            // even without the row.
            options.onlyData = icon == nullptr;
            const Json info = ActUtils::initSignItem(icon, rewards[k], options);
            text += JsonRecord::getText(info, "title") + "x" + std::to_string(JsonRecord::getInt(info, "count")) + " ";
        }
        texts_.push_back(text);
        if (!row) continue;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_day"),
                          StringRes::format("day_info", JsonRecord::getInt(day, "day")));
        // The handler holds the window weakly, since the button is part of the window and a strong
        // pointer would form a cycle.
        DialogUtil::onTouchEnded(row->seekNodeByName("btn_get"), [weak, i] {
            if (auto s = EventWindow::Handle<Sign7Days>(weak.lock()).lock()) s->claim(i);
        });
        // Needs the state and the row to be stored already, as drawRow reads both by index.
        drawRow(i);
        if (list) list->pushBackCustomItem(row);
    }
    if (list) list->refreshView();
    return true;
}

// Shows the label, the tick or the button according to states_; the caller updates the state
// first.
void Sign7Days::drawRow(size_t index) {
    if (index >= rows_.size() || !rows_[index]) return;
    const auto& row = rows_[index];
    const int state = states_[index];
    if (auto n = row->seekNodeByName("text_tomorrow")) {
        n->setVisible(state == kTomorrow);
        CardUtil::setText(n, StringRes::text("sign_tomorrow"));
    }
    if (auto n = row->seekNodeByName("icon_get")) n->setVisible(state == kClaimed);
    if (auto button = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_get"))) {
        button->setVisible(state == kClaimable);
        button->setTitleText(StringRes::text("attach"));
    }
    if (state == kClaimable) CardUtil::changePic(row->seekNodeByName("bg_day"), ResIconCfg::path("bg_7daysLight"));
}

void Sign7Days::claim(size_t index) {
    // The state is checked at the tap, so a day already marked as claimed sends no further
    // request.
    if (index >= states_.size() || states_[index] != kClaimable) return;
    const int64_t day = JsonRecord::getInt(days_[index], "day");
    EventWindow::send<Sign7Days>(
        std::static_pointer_cast<Sign7Days>(shared_from_this()), "SevenDaysAction", "get7daysGift", Json{{"day", day}},
        [index](Sign7Days& w, const Json& reply) {
            // Any state but 1 leaves the row and the player's figures as they were.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            if (PlayerData::hasInstance()) {
                auto pd = PlayerData::getInstanse();
                // Each figure falls back to its present value, so a field absent from the reply
                // does not reset it. The reply's names differ from the player's: combat goes to
                // comat, pre to prestige and preLv to prestigeLv.
                pd->setBasicField("comat", JsonRecord::getInt(reply, "combat", pd->basic().comat));
                pd->setBasicField("gold", JsonRecord::getInt(reply, "gold", pd->basic().gold));
                pd->setBasicField("prestige", JsonRecord::getInt(reply, "pre", pd->basic().prestige));
                pd->setBasicField("prestigeLv", JsonRecord::getInt(reply, "preLv", pd->basic().prestigeLv));
            }
            if (index < w.states_.size()) w.states_[index] = kClaimed;
            w.drawRow(index);
            FlyWordPrompt::prompt(StringRes::format("exchange_success", w.texts_[index]));
            // The value 2 moves the player on to the thirty-day sign-in. A standing city switches
            // its icon itself; without one the value is left in PlayerData. The window closes
            // last, after the row and the toast are done.
            if (JsonRecord::getInt(reply, "openSign") == 2) {
                if (auto city = WorldScene::current()) {
                    city->refreshSignIcon(2);
                } else if (PlayerData::hasInstance()) {
                    PlayerData::getInstanse()->signOr7day = 2;
                }
                w.closeWindow();
            }
        });
}

void Sign7Days::closeWindow() {
    // Lets the tips request and the closing slide run only once.
    if (EventWindow::isClosed(this)) return;
    if (auto city = WorldScene::current()) city->getGametips();
    EventWindow::close(shared_from_this(), EventWindow::kSlide);
}

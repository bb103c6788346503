/*
 * Runs the arena's challenge tab: opponents, fight counts, log badge, rewards and two countdowns.
 * The widgets sit in one kept Ui shared by successive tab objects, while the numbers belong to
 * each tab. uiLoad() has to fill that Ui before create(), which otherwise wires no buttons;
 * update() then stores a server record and draws from it. Both timers hang on the kept panel, and
 * destroy() stops them. Buying a ticket or ending the cooldown corrects single fields from the
 * reply, while a fight or the settlement has the window load its data again.
 */
#include "app/views/combat/MilitaryChallengeView.h"

#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/activity/MilitaryExerciseAward.h"
#include "app/views/battle/BattleUtils.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr long long kFirstTicketPrice = 50;
constexpr long long kTicketStep = 25;

// child() and the helpers below pass over a null node, so callers need not test each part of the
// layout.
engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

std::shared_ptr<engine::Button> buttonIn(const engine::NodePtr& root, std::string_view name) {
    return engine::nodeCast<engine::Button>(child(root, name));
}

void titleKey(const std::shared_ptr<engine::Button>& b, std::string_view key) {
    if (b) b->setTitleText(StringRes::text(key));
}

void enable(const std::shared_ptr<engine::Button>& b, bool on) {
    if (b) SpecialView::setEnabled(b, on);
}

void show(const engine::NodePtr& n, bool on) {
    if (n) n->setVisible(on);
}

// The timers belong to the kept panel, so there is one of each in the client.
const engine::NodePtr& timerNode() {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const engine::NodePtr none;
    const auto* u = MilitaryChallengeView::ui();
    return u ? u->panel : none;
}

}  // namespace

void MilitaryChallengeView::uiLoad(const engine::NodePtr& panel) {
    keptOf<Ui, MilitaryChallengeView>().loadOnce([&]() -> std::unique_ptr<Ui> {
        auto ui = std::make_unique<Ui>();
        ui->panel = panel;
        ui->list = engine::nodeCast<engine::ListView>(child(panel, "listview_opponent"));
        ui->streak = child(panel, "Text_streak");
        ui->log = buttonIn(panel, "Button_log");
        ui->badge = child(panel, "Image_badge");
        ui->badgeCount = child(panel, "Text_badge");
        ui->fought = child(panel, "Text_fought");
        ui->left = child(panel, "Text_left");
        ui->oldRank = child(panel, "Text_old_rank");
        ui->settle = child(panel, "Text_settle");
        ui->cooldown = child(panel, "Text_cooldown");
        ui->add = buttonIn(panel, "Button_add");
        ui->reward = buttonIn(panel, "Button_reward");
        if (ui->reward) showShader::buttonToGray(ui->reward);
        titleKey(ui->log, "war_record");
        titleKey(ui->reward, "arena_rewards");
        for (const auto& [name, key] : {std::pair{"Text_streak_title", "arena_streak"},
                                        {"Text_fought_title", "arena_fought"},
                                        {"Text_left_title", "arena_left"},
                                        {"Text_old_rank_title", "arena_old_rank"},
                                        {"Text_settle_title", "arena_settlement"}}) {
            CardUtil::setText(child(panel, name), StringRes::text(key));
        }
        // The design is looked up while it is still under the panel; once detached it serves only
        // for cloning.
        auto rowTemplate = child(panel, "panel_opponent");
        if (ui->list) ui->list->removeAllItems();
        if (!rowTemplate) {
            engine::log("MilitaryChallengeView: the panel has no opponent row; no opponents are shown");
            return ui;
        }
        rowTemplate->removeFromParent(false);
        // The rows are made here in advance, up to kRows, and drawRows() fills or hides them for
        // each set of opponents.
        for (size_t i = 0; i < kRows; ++i) {
            auto row = CardUtil::cloneRow(rowTemplate);
            if (!row) break;
            auto attack = buttonIn(row, "Button_attack");
            titleKey(attack, "attack");
            CardUtil::setText(child(row, "Text_self"), StringRes::text("arena_self"));
            if (attack) showShader::buttonToGray(attack);
            ui->rows.push_back(row);
            if (ui->list) ui->list->pushBackCustomItem(row);
        }
        return ui;
    });
}

const MilitaryChallengeView::Ui* MilitaryChallengeView::ui() { return keptOf<Ui, MilitaryChallengeView>().get(); }

void MilitaryChallengeView::resetForTests() { keptOf<Ui, MilitaryChallengeView>().reset(); }

std::shared_ptr<MilitaryChallengeView> MilitaryChallengeView::create(
    const std::shared_ptr<MilitaryExerciseView>& window, const engine::NodePtr&) {
    std::shared_ptr<MilitaryChallengeView> tab(new MilitaryChallengeView());
    tab->self_ = tab;
    tab->window_ = window;
    // The player record must be loaded by now. The id lets drawRows() recognise the player's own
    // row.
    tab->playerId_ = PlayerData::getInstanse()->basic().playerId;
    const Ui* u = ui();
    if (!u) return tab;
    std::weak_ptr<MilitaryChallengeView> weak = tab;
    // The buttons outlive the tab, so their handlers hold it weakly and do nothing once it is
    // gone.
    DialogUtil::addClickEvent(u->log, [weak] {
        if (auto t = weak.lock()) t->tapLog();
    });
    DialogUtil::addClickEvent(u->add, [weak] {
        if (auto t = weak.lock()) t->tapAdd();
    });
    DialogUtil::addClickEvent(u->reward, [weak] {
        if (auto t = weak.lock()) t->tapReward();
    });
    return tab;
}

long long MilitaryChallengeView::ticketPrice(int64_t bought) {
    // The price is 50 for the first ticket, 75 after one purchase and 125 after three; a negative
    // count is priced as 0.
    return kFirstTicketPrice + kTicketStep * std::max<int64_t>(0, bought);
}

long long MilitaryChallengeView::speedUpPrice(double cooldownSeconds) {
    // Written as a negated test so that NaN costs nothing as well.
    if (!(cooldownSeconds > 0)) return 0;
    // Begun minutes are charged whole: 60 seconds cost 1, 61 cost 2.
    return static_cast<long long>(std::ceil(cooldownSeconds / 60.0));
}

int MilitaryChallengeView::unread() const {
    int n = 0;
    if (!records_->is_array()) return 0;
    // A record counts as unread while its state is 0, which CombatLogView changes to 1 in this
    // same list.
    for (const Json& r : *records_) n += JsonRecord::getInt(r, "state") == 0 ? 1 : 0;
    return n;
}

void MilitaryChallengeView::update(const Json& record) {
    fought_ = JsonRecord::getInt(record, "fightCount");
    // The record gives fights done and tickets left; 3 and 7 make a total of 10, and drawCounts()
    // shows 10 - 3 = 7 left.
    total_ = fought_ + JsonRecord::getInt(record, "ticket");
    streak_ = JsonRecord::getInt(record, "steak");
    oldRank_ = JsonRecord::getInt(record, "oldRank");
    bought_ = JsonRecord::getInt(record, "buyTimes");
    settle_ = JsonRecord::getNumber(record, "nextReward");
    cooldown_ = JsonRecord::getNumber(record, "fightRemain");
    const Json& records = JsonRecord::field(record, "records");
    // A fresh shared list replaces the old one, so a log window still holding the former list does
    // not lose it.
    records_ = std::make_shared<Json>(records.is_array() ? records : Json::array());
    const Json& defiers = JsonRecord::field(record, "defiers");
    defiers_ = defiers.is_array() ? defiers : Json::array();
    rewardsPending_ = JsonRecord::getInt(PlayerData::getInstanse()->getGametipsVO, "haveRewardGift") == 1;

    // The draw calls read the fields and not the record, so they come after all fields are stored.
    updateCount();
    drawCounts();
    drawRows();
    setAttacksEnabled();
    updateRank();
    startSettlement();
    startCooldown();
}

void MilitaryChallengeView::updateCount() {
    const Ui* u = ui();
    if (!u) return;
    CardUtil::setText(u->streak, std::to_string(streak_));
    const int n = unread();
    show(u->badge, n > 0);
    CardUtil::setText(u->badgeCount, std::to_string(n));
}

void MilitaryChallengeView::updateRank() {
    const Ui* u = ui();
    if (!u) return;
    CardUtil::setText(u->oldRank, std::to_string(oldRank_));
    enable(u->reward, rewardsPending_);
}

void MilitaryChallengeView::drawCounts() {
    const Ui* u = ui();
    if (!u) return;
    CardUtil::setText(u->fought, std::to_string(fought_));
    CardUtil::setText(u->left, std::to_string(std::max<int64_t>(0, total_ - fought_)));
}

void MilitaryChallengeView::drawRows() {
    const Ui* u = ui();
    if (!u) return;
    if (defiers_.size() > u->rows.size()) {
        engine::logf("MilitaryChallengeView: {} opponents for {} rows; the rest are not shown", defiers_.size(),
                     u->rows.size());
    }
    auto weak = weakSelf();
    for (size_t i = 0; i < u->rows.size(); ++i) {
        const auto& row = u->rows[i];
        // A row without a usable entry is hidden and the others keep their places: with 3
        // opponents, rows 0 to 2 show and the rest disappear.
        if (i >= defiers_.size() || !defiers_[i].is_object()) {
            row->setVisible(false);
            continue;
        }
        const Json& entry = defiers_[i];
        row->setVisible(true);
        CardUtil::setText(child(row, "Text_rank"), std::to_string(JsonRecord::getInt(entry, "rank")));
        CardUtil::setText(child(row, "Text_name"), JsonRecord::getText(entry, "name"));
        CardUtil::setText(child(row, "Text_lv"), "Lv." + std::to_string(JsonRecord::getInt(entry, "lv")));
        const Json& reward = JsonRecord::field(entry, "reward");
        CardUtil::setText(child(row, "Text_reward"), reward.is_string()
                                                         ? reward.get<std::string>()
                                                         : std::to_string(JsonRecord::getInt(entry, "reward")));
        const int64_t id = JsonRecord::getInt(entry, "id");
        auto attack = buttonIn(row, "Button_attack");
        // The player can stand among the opponents; that row shows the self mark in place of the
        // attack button.
        show(attack, id != playerId_);
        show(child(row, "Image_self"), id == playerId_);
        // The handler keeps the opponent's id and not the row number, because the same rows are
        // filled anew at each update.
        DialogUtil::addClickEvent(attack, [weak, id] {
            if (auto t = weak.lock()) t->attack(id);
        });
    }
    if (u->list) u->list->refreshView();
}

void MilitaryChallengeView::setAttacksEnabled() {
    const Ui* u = ui();
    if (!u) return;
    const bool on = canChallenge();
    for (const auto& row : u->rows) enable(buttonIn(row, "Button_attack"), on);
}

// ---- the two countdowns ---------------------------------------------------------------

void MilitaryChallengeView::startSettlement() {
    const auto& node = timerNode();
    if (!node) return;
    // The panel outlives a tab, so a countdown left by an earlier update or tab is stopped before
    // this one starts.
    node->unschedule(kSettleTimer);
    const Ui* u = ui();
    CardUtil::setText(u->settle, settle_ > 0 ? StringTemp::toTime(settle_) : std::string());
    if (settle_ <= 0) return;
    auto weak = weakSelf();
    node->schedule(
        [weak](float dt) {
            auto t = weak.lock();
            if (!t) return;
            t->settle_ -= dt;
            CardUtil::setText(ui()->settle, t->settle_ > 0 ? StringTemp::toTime(t->settle_) : std::string());
            if (t->settle_ > 0) return;
            // Stopped before the reload, so that a countdown the reload may start under the same
            // name is not removed.
            timerNode()->unschedule(kSettleTimer);
            if (auto w = t->window()) w->initData(false);
        },
        1.0f, kSettleTimer);
}

void MilitaryChallengeView::startCooldown() {
    const auto& node = timerNode();
    if (!node) return;
    node->unschedule(kCooldownTimer);
    // No cooldown takes the same way out as an expired one: text hidden, button back to buying
    // tickets, attacks judged again.
    if (cooldown_ <= 0) {
        cooldownOver();
        return;
    }
    const Ui* u = ui();
    show(u->cooldown, true);
    // Button_add has two jobs; tapAdd() chooses by the same test of cooldown_, so title and action
    // agree.
    titleKey(u->add, "speedup");
    drawCooldownText();
    auto weak = weakSelf();
    node->schedule(
        [weak](float dt) {
            auto t = weak.lock();
            if (!t) return;
            t->cooldown_ -= dt;
            if (t->cooldown_ > 0) {
                t->drawCooldownText();
                return;
            }
            timerNode()->unschedule(kCooldownTimer);
            t->cooldownOver();
        },
        1.0f, kCooldownTimer);
}

void MilitaryChallengeView::drawCooldownText() {
    if (const Ui* u = ui()) CardUtil::setText(u->cooldown, StringTemp::toTime(cooldown_));
}

void MilitaryChallengeView::cooldownOver() {
    const Ui* u = ui();
    if (!u) return;
    show(u->cooldown, false);
    titleKey(u->add, "add");
    setAttacksEnabled();
}

void MilitaryChallengeView::destroy() {
    // The timer names are the same for each tab, so this also stops timers another tab has
    // started; a tab being replaced must be destroyed before its successor is updated.
    if (const auto& node = timerNode()) {
        node->unschedule(kSettleTimer);
        node->unschedule(kCooldownTimer);
    }
}

// ---- the buttons ---------------------------------------------------------------------

void MilitaryChallengeView::tapAdd() {
    auto weak = weakSelf();
    if (cooldown_ > 0) {
        PromptView::spendGold(speedUpPrice(cooldown_), [weak] {
            Connect::sendMsg(MilitaryExerciseView::kAction, "speedUp", Json(), [weak](const Json& reply) {
                // Any other state leaves gold and cooldown as they were.
                if (JsonRecord::getInt(reply, "state") != 1) return;
                // The gold belongs to the player and is stored even when the tab is gone; what
                // follows needs the tab.
                PlayerData::getInstanse()->setBasicField("gold", JsonRecord::getInt(reply, "remainGold"));
                auto t = weak.lock();
                if (!t) return;
                // The value is cleared and the timer stopped before the ending is drawn; a timer
                // left running would go through the ending again at its next tick.
                t->cooldown_ = 0;
                if (const auto& node = timerNode()) node->unschedule(kCooldownTimer);
                t->cooldownOver();
            });
        });
        return;
    }
    const long long price = ticketPrice(bought_);
    PromptView::type2(
        StringRes::text("notice"), StringRes::format("add_exercise", price), StringRes::text("ok"),
        StringRes::text("cancel"), [weak] {
            Connect::sendMsg(MilitaryExerciseView::kAction, "buyTicket", Json(), [weak](const Json& reply) {
                PlayerData::getInstanse()->setBasicField("gold", JsonRecord::getInt(reply, "remainGold"));
                auto t = weak.lock();
                if (!t) return;
                // Counted here because the reply is read only for gold and tickets; after the
                // second purchase the next price shown is 100.
                ++t->bought_;
                // The reply's ticket count is what is left, so the fights done are added to keep
                // total_ minus fought_ equal to it.
                t->total_ = JsonRecord::getInt(reply, "ticket") + t->fought_;
                t->drawCounts();
                t->setAttacksEnabled();
            });
        });
}

void MilitaryChallengeView::tapLog() {
    auto self = self_.lock();
    // The log gets the list itself and cuts it to kLogCap, so records beyond the cap leave the
    // unread count too.
    if (self) CombatLogView::open(self, records_, kLogCap);
}

void MilitaryChallengeView::tapReward() {
    std::weak_ptr<MilitaryChallengeView> weak = self_;
    if (auto w = window()) MilitaryExerciseAward::show(w, [weak] {
        if (auto self = weak.lock()) self->updateRank();
    });
}

void MilitaryChallengeView::attack(int64_t targetId) {
    if (!canChallenge()) return;
    std::weak_ptr<MilitaryExerciseView> weakWindow = window_;
    // Only the window is held, and weakly: the result is handled even when this tab object has
    // been replaced, and the reload runs only if the window still exists.
    Connect::sendMsg(MilitaryExerciseView::kAction, "fight", Json{{"tarId", targetId}},
                     [weakWindow](const Json& reply) {
                         auto w = weakWindow.lock();
                         auto reload = [weakWindow] {
                             if (auto open = weakWindow.lock()) open->initData(false);
                         };
                         BattleUtils::showResult(w, reply, reload);
                     });
}

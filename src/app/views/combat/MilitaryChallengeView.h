#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Button;
class ListView;
class Widget;
}  // namespace engine

class MilitaryExerciseView;

// The arena window's challenge tab: up to eight opponents with an attack
// button each, the win streak, the battle-log button with its unread count,
// the challenges fought and left, the previous rank with the reward button,
// the time to the next reward settlement, and one button that buys a
// challenge or, while a cooldown runs, ends it for gold. It counts the two
// times down itself (one timer each in the whole client) and has the window
// reload the record when the settlement time runs out or a challenge ends.
class MilitaryChallengeView {
public:
    using Json = engine::Json;

    static constexpr size_t kRows = 8;
    static constexpr int kLogCap = 100;
    static constexpr const char* kSettleTimer = "arenaSettlement";
    static constexpr const char* kCooldownTimer = "arenaCooldown";

    // The parts of the kept panel, found once.
    struct Ui {
        engine::NodePtr panel;
        std::shared_ptr<engine::ListView> list;             // listview_opponent
        std::vector<std::shared_ptr<engine::Widget>> rows;  // kRows copies of panel_opponent
        engine::NodePtr streak, badge, badgeCount, fought, left, oldRank, settle, cooldown;
        std::shared_ptr<engine::Button> log, add, reward;
    };

    static void uiLoad(const engine::NodePtr& panel);
    static const Ui* ui();
    static void resetForTests();

    // The tab of the window on the kept panel (null when the layout is missing).
    static std::shared_ptr<MilitaryChallengeView> create(const std::shared_ptr<MilitaryExerciseView>& window,
                                                         const engine::NodePtr& panel);

    // Keeps the record's values and redraws everything.
    void update(const Json& record);
    // Redraws the win streak and the unread badge from the kept log.
    void updateCount();
    // Redraws the previous rank and the reward button from the last update.
    void updateRank();
    // Stops both countdowns.
    void destroy();

    void tapAdd();
    void tapLog();
    void tapReward();
    void attack(int64_t targetId);

    // Gold prices: the next challenge, and ending a cooldown of that many seconds.
    static long long ticketPrice(int64_t bought);
    static long long speedUpPrice(double cooldownSeconds);

    bool canChallenge() const { return total_ > fought_ && cooldown_ <= 0; }
    double cooldown() const { return cooldown_; }
    double settlement() const { return settle_; }
    int64_t total() const { return total_; }
    int64_t fought() const { return fought_; }
    int64_t bought() const { return bought_; }
    int unread() const;
    // The log list shared with the battle log.
    const std::shared_ptr<Json>& records() const { return records_; }
    std::shared_ptr<MilitaryExerciseView> window() const { return window_.lock(); }

private:
    MilitaryChallengeView() = default;
    std::weak_ptr<MilitaryChallengeView> weakSelf() const { return self_; }

    void drawCounts();
    void drawRows();
    void setAttacksEnabled();
    void startSettlement();
    void startCooldown();
    void cooldownOver();
    void drawCooldownText();

    std::weak_ptr<MilitaryChallengeView> self_;
    std::weak_ptr<MilitaryExerciseView> window_;
    int64_t playerId_ = 0;
    int64_t total_ = 0, fought_ = 0, streak_ = 0, oldRank_ = 0, bought_ = 0;
    double settle_ = 0, cooldown_ = 0;
    bool rewardsPending_ = false;
    std::shared_ptr<Json> records_ = std::make_shared<Json>(Json::array());
    Json defiers_ = Json::array();
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
class LoadingBar;
}  // namespace engine

// What the recharge-tied event windows share: bar fractions that do not
// divide by zero, whole percentages rounded up past float noise, the rotating
// highlight of a button, and the recharge window with an optional re-query.
namespace RechargeEvent {

using Json = engine::Json;

// value / max as per cent, 0 to 100; a max of 0 or less gives `whenNoMax`.
float percentOf(double value, double max, float whenNoMax = 0);
// x rounded up to a whole number, where x within 1e-6 of a whole number is
// that number (0.55 * 100 is 55, not 56; 67.2 is 68).
long long ceilWhole(double x);
// A number as a text without a decimal point when it is whole.
std::string numberText(double x);
void setHighlight(const std::shared_ptr<engine::Button>& button, bool on);
// Gives the button its grey disabled look, then enables it or not.
void setButton(const std::shared_ptr<engine::Button>& button, bool enabled);
// Sets the player's gold and tells the screens the record changed.
void setGold(long long gold);
void addGoldAndCrystal(long long gold, long long crystal);
// Opens the recharge window on the main city; with `onExit`, runs it once
// when the window leaves the scene. Returns whether a window opened.
bool openRecharge(std::function<void()> onExit = {});
// An opener's argument: a whole number (0 otherwise) or a text (empty otherwise).
int64_t argInt(const Json& args, size_t index);
std::string argText(const Json& args, size_t index);

}  // namespace RechargeEvent

// The recharge streak (activities 29 and 85): a gift for recharging at least
// needGold on each day of the run. Opened only from a successful reply;
// slides in and out; its close reloads the centre's list.
class ContinuousRecharge : public engine::Layer {
public:
    static constexpr const char* kName = "ContinuousRecharge";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/continuous_recharge/ui_continuous_recharge_main.csb";

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    static void show(const engine::NodePtr& parent, int64_t id);
    // Builds the window from a record (what show does with the reply).
    static std::shared_ptr<ContinuousRecharge> create(int64_t id, const engine::Json& record);

    std::string typeName() const override { return kName; }
    void close();
    void updateItems();
    void claim();
    void recharge();

    const engine::LayoutResult& layout() const { return layout_; }
    std::shared_ptr<engine::ListView> days() const;

private:
    ContinuousRecharge() = default;
    bool build(int64_t id, const engine::Json& record);

    engine::LayoutResult layout_;
    int64_t dataType = 0;
    engine::Json record_;
    std::string giftText_;
};

// The daily recharge tiers (activities 41 and 95): claimed one tier at a
// time with one button, the first claimable tier in list order first.
class DailyRechargeReward : public engine::Layer {
public:
    static constexpr const char* kName = "DailyRechargeReward";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/daily_recharge_reward/ui_daily_recharge_reward_main.csb";

    struct Target {
        int64_t id = 0;
        size_t index = 0;
        std::string toast;
    };

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    static void show(const engine::NodePtr& parent, int64_t id);
    static std::shared_ptr<DailyRechargeReward> create(int64_t id, const engine::Json& record);

    std::string typeName() const override { return kName; }
    void close();
    void updateItems();
    void claim();

    const engine::LayoutResult& layout() const { return layout_; }
    std::shared_ptr<engine::ListView> tiers() const;
    const std::optional<Target>& target() const { return attachData; }
    int64_t maxGold() const { return maxGold_; }

private:
    DailyRechargeReward() = default;
    bool build(int64_t id, const engine::Json& record);

    engine::LayoutResult layout_;
    int64_t dataType = 0;
    int64_t maxGold_ = 0;
    engine::Json record_;
    std::optional<Target> attachData;
};

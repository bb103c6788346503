#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

// The recharge rebates. Both are made by the centre with (time, id), ask for
// their record themselves and ask again once the recharge window their
// recharge button opened has closed. The server computes every amount.

// The first recharge in the period returned in gold by a factor (activities 65 to 69).
class Limit_time_first_recharge : public EventWindow::Window {
public:
    static constexpr const char* kName = "Limit_time_first_recharge";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/limit_time_first_recharge/"
        "ui_limit_time_first_recharge_main.csb";

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    static std::shared_ptr<Limit_time_first_recharge> create(const std::string& time, int64_t id);
    // The id of the latest view made, sent by every request of the module.
    static int64_t activityId();
    // The factor as a whole percentage, rounded up (0.35 -> 35).
    static long long percent(double coe);

    std::string typeName() const override { return kName; }
    void freshInfo();
    void recharge();
    void claim();
    void requery();
    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& record() const { return record_; }

private:
    Limit_time_first_recharge() = default;
    bool build(const std::string& time);

    engine::LayoutResult page_;
    engine::Json record_;
    std::string time_;
};

// Recharges returned in gold by one factor and in crystal by another (activities 72 and 73).
class Rewarding_Experience : public EventWindow::Window {
public:
    static constexpr const char* kName = "Rewarding_Experience";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/rewarding_experience/ui_rewarding_experience_main.csb";
    static constexpr int kExampleGold = 960;

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    static std::shared_ptr<Rewarding_Experience> create(const std::string& time, int64_t id);
    static int64_t activityId();

    std::string typeName() const override { return kName; }
    void freshInfo();
    void recharge();
    void claim();
    void requery();
    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& record() const { return record_; }

private:
    Rewarding_Experience() = default;
    bool build(const std::string& time);

    engine::LayoutResult page_;
    engine::Json record_;
    std::string time_;
};

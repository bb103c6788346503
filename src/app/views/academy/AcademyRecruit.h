#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/unit/AcademyCommon.h"
#include "app/views/public/PanelTabLayer.h"

namespace engine {
class Widget;
}

// The recruit page of the war college: one row per recruit kind (common,
// elite, premium) with its free uses and their countdowns, the gold prices,
// the recruit request and the results shown one pop-up at a time. It lies on
// the war-college entry window, whose free-recruit hint it keeps up to date.
class AcademyRecruit : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/academy/recruit/ui_academy_recruit.csb";
    static constexpr const char* kName = "AcademyRecruit";
    static constexpr const char* kAction = "WarCollegeAction";
    static constexpr float kTick = 1.0f;

    // Asks for the recruit state (with the wait layer); the reply builds the
    // page on the parent (the entry window) and slides it in.
    static void show(const engine::NodePtr& parent);
    // The page for a state, not added anywhere.
    static std::shared_ptr<AcademyRecruit> create(const engine::NodePtr& parent,
                                                  const AcademyCommon::RecruitState& state);

    std::string typeName() const override { return "AcademyRecruit"; }

    const AcademyCommon::RecruitState& state() const { return state_; }
    // The row of a kind (1 common, 2 elite, 3 premium); null when it has none.
    std::shared_ptr<engine::Widget> row(int kind) const;
    // The taps of a row's two buttons.
    void tapFree();
    void tapGold(int kind);
    // One step of the countdown (the page's 1 s timer calls it).
    void tick(float elapsed);

private:
    AcademyRecruit() = default;
    friend class PanelTabLayer;

    void build();
    void drawRow(int kind);
    void recruit(int kind);
    void recruited(int kind, const engine::Json& reply);
    // Shows result `index` of the list; its confirm shows the next one.
    static void showResult(const std::weak_ptr<AcademyRecruit>& page,
                           const std::shared_ptr<const engine::Json>& results, size_t index);

    engine::LayoutResult content_;
    std::map<int, std::shared_ptr<engine::Widget>> rows_;
    AcademyCommon::RecruitState state_;
};

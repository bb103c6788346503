#pragma once

#include <memory>

#include "app/unit/AcademyCommon.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"

// The war college's entry window: one row per entry of the academy table
// (recruit, manage), each with an information button and a go button; the
// recruit entry's go button carries the free-recruit hint.
class AcademyMain : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/academy/recruit/ui_academy_main.csb";
    static constexpr const char* kName = "AcademyMain";
    static constexpr const char* kAction = "WarCollegeAction";

    // Asks for the recruit state (with the wait layer); the reply builds the
    // window, adds it to the parent and slides it in. A refused request opens nothing.
    static void show(const engine::NodePtr& parent);
    // The window for a recruit state, not added anywhere.
    static std::shared_ptr<AcademyMain> create(const engine::NodePtr& parent, const AcademyCommon::RecruitState& state);

    std::string typeName() const override { return "AcademyMain"; }

    // Recomputes the free-recruit hint from the state and shows or hides it.
    void updateHaveFree(const AcademyCommon::RecruitState& state);
    bool hintShown() const;
    const engine::LayoutResult& content() const { return content_; }

private:
    AcademyMain() = default;
    friend class PanelTabLayer;

    void build();

    engine::LayoutResult content_;
    engine::NodePtr recruitTip_;
    AcademyCommon::RecruitState state_;
};

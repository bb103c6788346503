#pragma once

#include <memory>

#include "app/unit/AcademyCommon.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The result pop-up of the war college: three lines, and either a general's
// portrait in its quality frame with its stars, or a plain item icon. Its
// confirm button runs the record's callback, then removes the pop-up.
class AcademyRecruitSuccess : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/academy/recruit/ui_academy_recruit_success.csb";
    static constexpr const char* kName = "AcademyRecruitSuccess";
    static constexpr int kZOrder = 200;

    // Adds the pop-up above the parent's other children and plays its opening.
    static std::shared_ptr<AcademyRecruitSuccess> show(const engine::NodePtr& parent,
                                                       AcademyCommon::RecruitSuccessInfo info);

    std::string typeName() const override { return "AcademyRecruitSuccess"; }
    // Runs the callback (when there is one), then removes the pop-up; once.
    void confirm();
    const engine::LayoutResult& layout() const { return layout_; }

private:
    AcademyRecruitSuccess() = default;
    void fill();

    AcademyCommon::RecruitSuccessInfo info_;
    engine::LayoutResult layout_;
    bool confirmed_ = false;
};

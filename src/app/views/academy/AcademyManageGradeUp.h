#pragma once

#include <memory>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The star grade-up window of a general: the next quality's cost (his
// fragments and up to three items) against what the player holds, a
// before-and-after preview and the skill the step unlocks. It works on the
// general list's reply (the general at `tag_index`) as it was when it opened.
class AcademyManageGradeUp : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "AcademyManageGradeUp";
    static constexpr const char* kLayout = "csd/academy/manage/ui_academy_grade_up.csb";

    // Opens the window over the parent (the detail window) and slides it in;
    // a place with no general, or a general with no next quality, opens nothing.
    static void show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list);
    static std::shared_ptr<AcademyManageGradeUp> create(const engine::NodePtr& parent,
                                                        const std::shared_ptr<Json>& list);

    std::string typeName() const override { return "AcademyManageGradeUp"; }

    // The number of an item held, from the list reply: 43, 65 and 66; 0 for another.
    static long long held(const Json& list, long long item);

    bool canPay() const { return canPay_; }
    void tapGrade();
    const engine::LayoutResult& content() const { return content_; }

private:
    AcademyManageGradeUp() = default;
    friend class PanelTabLayer;

    bool build();
    void drawSide(const char* panel, long long que, long long lv, long long maxlv);

    std::shared_ptr<Json> list_;
    Json general_;  // as it was when the window opened
    engine::LayoutResult content_;
    bool canPay_ = false;
};

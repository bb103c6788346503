#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The skill-up popup of one skill of a general: the present and next effect,
// the next level's cost (up to four items) against what the player holds,
// and the upgrade. It opens on the server's reply of the items held.
class AcademyManageSkillUp : public engine::Node {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "AcademyManageSkillUp";
    static constexpr const char* kLayout = "res/csd/academy/manage/layer_popout_skill_upgrade.csb";

    // Asks which items the player holds for the skill record (completed by
    // the detail window, with `generalUuid`), then opens the popup over the
    // parent (the detail window).
    static void show(const engine::NodePtr& parent, const Json& skill);
    // The popup for the record with its `sdata`, added to the parent; null without a layout.
    static std::shared_ptr<AcademyManageSkillUp> create(const engine::NodePtr& parent, Json skill);

    std::string typeName() const override { return "AcademyManageSkillUp"; }

    // The present and next effect: whole numbers for the kind "point"
    // (fractions cut), else percentages with two decimals.
    static std::pair<std::string, std::string> effects(const std::string& kind, double effect, double perLevel);
    // The count held of an item in the reply's `commanderSkillUpVOs`; 0 when not listed.
    static long long held(const Json& sdata, long long item);

    bool canPay() const { return canPay_; }
    void tapUpgrade();
    const engine::LayoutResult& layout() const { return layout_; }

private:
    AcademyManageSkillUp() = default;
    void fill();

    Json skill_;
    std::weak_ptr<engine::Node> parent_;
    engine::LayoutResult layout_;
    bool canPay_ = false;
};

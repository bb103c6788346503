#pragma once

#include <memory>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Widget;
}

// The detail window of an owned general: portrait, name, stars, level,
// fragments, experience bar, attributes and the four skill slots. Its upgrade
// button leads to the level-up window below the level cap and to the star
// grade-up at the cap; an unlocked skill below its cap leads to the skill-up.
// It works on the general list's reply (the general at `tag_index`), read
// afresh at every draw, so merges made here are seen by the list.
class AcademyManageDetail : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "AcademyManageDetail";
    static constexpr const char* kLayout = "res/csd/academy/manage/ui_academy_manage_detail.csb";

    // Opens the detail of the general at `tag_index` of the general list's
    // reply, sliding in unless the reply's `withAni` is false. A place with
    // no general opens nothing (logged).
    static void show(const engine::NodePtr& parent, const std::shared_ptr<Json>& list);
    // The window, not added anywhere; null when the place holds no general.
    static std::shared_ptr<AcademyManageDetail> create(const engine::NodePtr& parent, const std::shared_ptr<Json>& list);

    std::string typeName() const override { return "AcademyManageDetail"; }

    // The experience bar's percent: exp / (exp + maxexp) x 100, within 0..100;
    // full when both are 0.
    static float expPercent(long long exp, long long maxexp);

    // After a level-up merged into the record: the header again, then the
    // list's row.
    void updateLevel();
    // Merges the skill-up reply's general into the shown record, redraws the skills.
    void refreshSkills(const Json& reply);

    void tapUpgrade();
    void tapSkill(size_t row);
    void tapBook();

    // The shown general (inside the shared reply); null when gone.
    Json* general() const;
    const std::shared_ptr<Json>& list() const { return list_; }
    const std::vector<std::shared_ptr<engine::Widget>>& skillRows() const { return skillRows_; }
    const engine::LayoutResult& content() const { return content_; }

private:
    AcademyManageDetail() = default;
    friend class PanelTabLayer;

    void build();
    void drawHeader();
    void drawSkills();

    std::shared_ptr<Json> list_;
    engine::LayoutResult content_;
    engine::NodePtr skillTemplate_;
    std::vector<std::shared_ptr<engine::Widget>> skillRows_;
    // The slot of each skill row, in row order.
    std::vector<long long> rowSlots_;
};

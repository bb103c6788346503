#pragma once

#include <cstdint>
#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The spy report a tile dialog opens with the spyonWorld reply: the target,
// what can be plundered or gathered there (or a rebel camp's experience
// figure), the troops found, and the attack and delete buttons.
class SpyInfo : public engine::Node {
public:
    using Json = engine::Json;

    // The large plain frame of the tabbed windows, without their tabs.
    static constexpr const char* kFrameLayout = PanelTabLayer::kLayoutNoTabs;
    static constexpr const char* kLayout = "res/csd/report/ui_spy_report.csb";
    static constexpr int kTypePoint = 1;
    static constexpr int kTypeBase = 2;
    // The mail box that keeps spy reports.
    static constexpr int kReportBox = 2;
    // The troops window's open type for attacking a world target.
    static constexpr int kTroopsAttack = 2;

    // The spy price in crystal, unrounded: level^1.3 x 135 x type (1 a point
    // or camp at its lv, 2 a base at its owner's playerlv).
    static double needCrystal(int type, double level);
    // A rebel camp's experience figure: 50 x (spylv^2.5 + 50), rounded up.
    static int64_t campExperience(double spylv);

    // Builds the report from the record (the caller adds it to the scene) and
    // copies the record's crystal into the player record.
    static std::shared_ptr<SpyInfo> create(const Json& record, bool isNpc = false);

    std::string typeName() const override { return "SpyInfo"; }
    const engine::LayoutResult& content() const { return content_; }

private:
    SpyInfo(Json record, bool isNpc) : record_(std::move(record)), isNpc_(isNpc) {}
    void build();
    void fillTarget(const engine::NodePtr& block) const;
    void fillResources(const engine::NodePtr& block) const;
    void fillTroops(const engine::NodePtr& block) const;
    void attack();
    void deleteReport();
    void remove();

    Json record_;
    bool isNpc_ = false;
    engine::LayoutResult frame_;
    engine::LayoutResult content_;
};

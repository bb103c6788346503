#pragma once

#include "app/views/report/ReportView.h"

// A spy record (types 1, 2 and 8): the target, what the place holds and the
// units found, with the attack and delete buttons.
class SpyReportView : public ReportView {
public:
    static constexpr const char* kLayout = "res/csd/report/ui_spy_report.csb";

    static std::shared_ptr<ReportView> create(const engine::NodePtr& parent, int kind, const Json& mail,
                                              const Json& record, std::optional<int64_t> fromId, bool isChat);
    // The one text of the place template for types 1 and 8.
    static std::string placeText(const Json& record);

    std::string typeName() const override { return "SpyReportView"; }
    void tapAttack();

private:
    friend class PanelTabLayer;
    SpyReportView() = default;
    void build();
    void fillTarget(const engine::NodePtr& block) const;
    void fillResources(const engine::NodePtr& block) const;
    void fillTroops(const engine::NodePtr& block) const;
};

#pragma once

#include "app/views/report/ReportView.h"

// A battle record of the war (types 3 to 6) or the arena (98, 99): the
// sections copied from the layout's templates into its list, and the footer
// with delete, replay, share, write mail and, for defences, the attack back.
class WarReportView : public ReportView {
public:
    static constexpr const char* kLayout = "res/csd/report/ui_war_report.csb";
    static constexpr float kBootyWidth = 560;
    static constexpr float kBootyRowHeight = 120;

    static std::shared_ptr<ReportView> create(const engine::NodePtr& parent, int kind, const Json& mail,
                                              const Json& record, std::optional<int64_t> fromId, bool isChat);

    std::string typeName() const override { return "WarReportView"; }
    // The footer shown: "panel_footer_arena", "panel_footer_def" or "panel_footer_atk".
    static const char* footerFor(int64_t type);

    void tapReplay();
    void tapShare();
    void tapMail();
    void tapBack();
    void tapPartHelp();

private:
    friend class PanelTabLayer;
    WarReportView() = default;
    void build();
    void addBattle();
    void addArena();
    void addBooty();
    void addResources();
    void addParts();
    void addGenerals();
    void addLosses();
    void buildFooter();
    engine::NodePtr addSection(const char* templateName);
};

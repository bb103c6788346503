#pragma once

#include "app/views/report/ReportView.h"

// A return report (type 7): the record's text as it comes, and the delete.
class ReturnReportView : public ReportView {
public:
    static constexpr const char* kLayout = "res/csd/report/ui_return_report.csb";

    static std::shared_ptr<ReportView> create(const engine::NodePtr& parent, int kind, const Json& mail,
                                              const Json& record, std::optional<int64_t> fromId, bool isChat);
    std::string typeName() const override { return "ReturnReportView"; }

private:
    friend class PanelTabLayer;
    ReturnReportView() = default;
};

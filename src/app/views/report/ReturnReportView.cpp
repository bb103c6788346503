/*
 * Builds the return report window by storing its context, loading the layout, and then filling in
 * the text and wiring the delete button.
 */
#include "app/views/report/ReturnReportView.h"

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"

std::shared_ptr<ReportView> ReturnReportView::create(const engine::NodePtr& parent, int kind, const Json& mail,
                                                     const Json& record, std::optional<int64_t> fromId, bool isChat) {
    auto view = PanelTabLayer::create<ReturnReportView>(parent, Data{StringRes::text("return_report"), std::nullopt});
    view->setName("ReturnReportView");
    view->setContext(kind, mail, record, fromId, isChat);
    // The context must be set by now, because the text is read from record_. With no layout the
    // window is still returned, just without this content.
    if (view->loadContent(kLayout)) {
        CardUtil::setText(view->ui_, "text_content", JsonRecord::getText(view->record_, "content"));
        view->onTap("btn_del", &ReportView::tapDelete);
    }
    return view;
}

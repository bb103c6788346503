#include "app/views/troops/TroopsTabs.h"

#include "app/cfg/StringRes.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

// The tab's page: the notice naming the list that is not open yet.
void addPendingPage(engine::Node& tab, const char* layoutPath, std::string_view window) {
    auto page = engine::LayoutLoader::load(layoutPath);
    if (!page) return;
    tab.addChild(page.root);
    if (auto info = page.find<engine::Text>("Text_info")) {
        info->setString(StringRes::format(NotOpenYet::kTextKey, NotOpenYet::displayName(window)));
    }
}

}  // namespace

std::shared_ptr<TroopsTaskView> TroopsTaskView::create(const std::shared_ptr<PanelTabLayer>&) {
    std::shared_ptr<TroopsTaskView> view(new TroopsTaskView());
    view->setName("TroopsTaskView");
    addPendingPage(*view, kLayout, "TroopsTaskView");
    return view;
}

// No march rows are listed, so no change finds its row.
void TroopsTaskView::serverSetInfo(const engine::Json&, bool) {}

void TroopsTaskView::destroy() {}

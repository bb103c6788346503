/*
 * Builds the window that lists recruit records, one cloned row per entry, and hands back its root
 * node. Missing or empty input ends in a toast and a null result before the layout is loaded. The
 * info text of a row comes from the recruit window's own formatter, so its wording is kept in one
 * place. Both buttons share one closing action, which takes the root off its parent.
 */
#include "app/views/activity/AcademyGeneralCollectionRecord.h"

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/AcademyGeneralCollection.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace AcademyGeneralCollectionRecord {

engine::NodePtr show(const engine::NodePtr& parent, const engine::Json& rows) {
    if (!parent || !rows.is_array() || rows.empty()) {
        FlyWordPrompt::prompt(StringRes::text("text_world00035"));
        return nullptr;
    }
    engine::LayoutResult layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("AcademyGeneralCollectionRecord: no layout {}", kLayout);
        return nullptr;
    }
    auto root = layout.root;
    root->setName("AcademyGeneralCollectionRecord");
    auto list = layout.find<engine::ListView>("listview_record");
    // Looked up while it still sits in the list. This pointer keeps the template alive once the
    // list is emptied, so it can go on being cloned.
    auto rowTemplate = layout.find("panel_record_row");
    // The template row leaves the list; its copies fill it.
    if (list) list->removeAllItems();
    if (list && rowTemplate) {
        for (const auto& r : rows) {
            auto row = CardUtil::cloneRow(rowTemplate);
            if (!row) break;
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_time"), JsonRecord::getText(r, "reTime"));
            CardUtil::setText(row->seekNodeByName("text_info"), AcademyGeneralCollection::initRecordInfo(r));
            list->pushBackCustomItem(row);
        }
        list->refreshView();
    }
    if (auto ok = layout.find<engine::Button>("btn_ok")) ok->setTitleText(StringRes::text("ok"));
    CardUtil::setText(layout, "text_title", StringRes::text("get_reward"));
    // The buttons belong to the window, so a handler holding the root strongly would form a cycle
    // that could outlive the closing. With the weak pointer a click after the window is gone does
    // nothing.
    std::weak_ptr<engine::Node> weak = root;
    auto close = [weak] {
        if (auto w = weak.lock()) w->removeFromParent();
    };
    DialogUtil::addClickEvent(layout.find("btn_close"), close);
    DialogUtil::addClickEvent(layout.find("btn_ok"), close);
    parent->addChild(root, 100);
    return root;
}

}  // namespace AcademyGeneralCollectionRecord

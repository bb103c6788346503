/*
 * Turns a static prize table into a scrolling list. open looks up the activity's table, and
 * initList clones two hidden layout panels into rows: for three tiers, a heading followed by four
 * unit rows. The view joins the parent only once initList has succeeded, so a failed lookup or
 * layout leaves the scene untouched. Tap handlers hold the view weakly and do nothing once it is
 * gone.
 */
#include "app/views/activity/AwardingTableView.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/tank_pullpa.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"

std::shared_ptr<AwardingTableView> AwardingTableView::open(const engine::NodePtr& parent, int64_t activityId) {
    if (!parent) return nullptr;
    std::shared_ptr<AwardingTableView> view(new AwardingTableView());
    view->setName(kName);
    if (!view->initList(activityId)) return nullptr;
    parent->addChild(view);
    return view;
}

bool AwardingTableView::initList(int64_t activityId) {
    const tank_pullpa::Table* table = tank_pullpa::find(activityId);
    if (!table) {
        engine::logf("AwardingTableView: no prize table for activity {}", activityId);
        return false;
    }
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("AwardingTableView: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setText(page_.find("text_title"), StringRes::text("slot_prize_table"));
    // Needs a shared_ptr owner already, which is why open creates the view first and calls
    // initList afterwards.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(page_.find("btn_close"), [weak] {
        if (auto v = std::dynamic_pointer_cast<AwardingTableView>(weak.lock())) v->close();
    });
    auto list = page_.find<engine::ListView>("listview_line");
    auto heading = page_.find("panel_line");
    auto item = page_.find("panel_item");
    for (const auto& n : {heading, item})
        if (n) n->setVisible(false);
    // Without the list or a template the pop-up still opens, with its title and close button but
    // no rows.
    if (!list || !heading || !item) return true;
    for (size_t t = 0; t < 3; ++t) {
        if (auto row = CardUtil::cloneRow(heading)) {
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_reward"), StringRes::text(tank_pullpa::Table::descripts[t]));
            list->pushBackCustomItem(row);
        }
        for (size_t p = 0; p < 4; ++p) {
            auto row = CardUtil::cloneRow(item);
            if (!row) continue;
            row->setVisible(true);
            const int unit = table->ids[t][p];
            const int count = table->counts[t];
            auto icon = row->seekNodeByName("icon_tanke");
            if (const Tank::Row* tank = Tank::get(unit)) CardUtil::changePic(icon, tank->icon);
            if (icon) {
                CardUtil::setText(icon->seekNodeByName("text_num"), "x " + std::to_string(count));
                const engine::Json info = ActUtils::describe({{"type", 2}, {"templateId", unit}, {"count", count}});
                DialogUtil::addClickEvent(icon, [weak, info] {
                    if (auto v = weak.lock()) ItemDetail::show(v, info);
                });
            }
            // The symbol table is keyed from 1, so the unit at p = 0 takes symbol 1.
            const std::string symbol(gTankPullPaIcon.get(static_cast<long long>(p) + 1).value_or(""));
            for (int i = 1; i <= 3; ++i) {
                auto small = row->seekNodeByName("icon_reward_" + std::to_string(i));
                if (!small) continue;
                // Fills the three small icons from the right: with comCounts 2, i must exceed 1,
                // so icons 2 and 3 show and icon 1 is hidden.
                const bool shown = i > 3 - table->comCounts[t];
                small->setVisible(shown);
                if (shown) CardUtil::changePic(small, symbol);
            }
            list->pushBackCustomItem(row);
        }
    }
    return true;
}

void AwardingTableView::close() { removeFromParent(); }

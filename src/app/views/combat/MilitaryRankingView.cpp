/*
 * Fills two pages of ranking lists from one server reply and reloads them when a countdown ends.
 * uiLoad() finds the panel's parts and clones the rows once; create() ties the page buttons to a
 * new tab object. initData() sends the request, and its reply goes through arrived() to fill() and
 * startCountdown(), whose last tick calls initData() again. Nodes and rows are shared by
 * successive tab objects, while the chosen page and the remaining seconds belong to each object.
 */
#include "app/views/combat/MilitaryRankingView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/util/StringTemp.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// A null root gives null, so a lookup under a missing panel needs no check of its own.
engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

// `count` copies of the list's row template, the template itself taken out.
std::vector<WidgetPtr> buildRows(const engine::NodePtr& panel, std::string_view listName, std::string_view rowName,
                                 size_t count) {
    std::vector<WidgetPtr> rows;
    auto list = engine::nodeCast<engine::ListView>(child(panel, listName));
    auto rowTemplate = list ? child(list, rowName) : nullptr;
    if (!list || !rowTemplate) {
        engine::logf("MilitaryRankingView: no {} with a {} row; that list stays empty", listName, rowName);
        return rows;
    }
    // The shared pointer in rowTemplate keeps the template alive after the list lets go of it, so
    // it can still be cloned below.
    list->removeAllItems();
    for (size_t i = 0; i < count; ++i) {
        auto row = CardUtil::cloneRow(rowTemplate);
        // A failed clone ends the loop with fewer rows than asked for; fillRows goes by the
        // vector's real size, so a short list still works.
        if (!row) break;
        row->setVisible(false);
        list->pushBackCustomItem(row);
        rows.push_back(row);
    }
    return rows;
}

// Row i shows entry i of the list through draw, or is hidden.
template <typename Draw>
void fillRows(const std::vector<WidgetPtr>& rows, const Json& list, Draw&& draw) {
    const bool isList = list.is_array();
    for (size_t i = 0; i < rows.size(); ++i) {
        // With 10 rows and 3 entries, rows 0 to 2 are drawn and rows 3 to 9 hidden; entries beyond
        // the last row are not shown. A value that is not an array hides all rows, and an entry
        // that is not an object hides just its own.
        const bool shown = isList && i < list.size() && list[i].is_object();
        rows[i]->setVisible(shown);
        if (shown) draw(rows[i], list[i]);
    }
}

std::string number(const Json& record, const char* key) { return std::to_string(JsonRecord::getInt(record, key)); }

}  // namespace

// The panel must not be null, because the exit listener is added to it unchecked.
void MilitaryRankingView::uiLoad(const engine::NodePtr& panel) {
    keptOf<Ui, MilitaryRankingView>().loadOnce([&]() -> std::unique_ptr<Ui> {
        auto ui = std::make_unique<Ui>();
        ui->panel = panel;
        ui->topButton = engine::nodeCast<engine::Button>(child(panel, "btn_page_top"));
        ui->luckyButton = engine::nodeCast<engine::Button>(child(panel, "btn_page_lucky"));
        ui->topPage = child(panel, "panel_top");
        ui->luckyPage = child(panel, "panel_lucky");
        ui->countdown = child(panel, "Text_countdown");
        if (ui->topButton) ui->topButton->setTitleText(StringRes::text("arena_rank_top"));
        if (ui->luckyButton) ui->luckyButton->setTitleText(StringRes::text("arena_rank_lucky"));
        // Only the first entry spells out std::pair: the list's element type is deduced from it,
        // and the other braces convert to that type.
        for (const auto& [name, key] : {std::pair{"Text_last_title", "arena_lucky_last"},
                                        {"Text_this_title", "arena_lucky_this"},
                                        {"Text_countdown_title", "arena_lucky_countdown"},
                                        {"Text_col_rank", "arena_col_rank"},
                                        {"Text_col_name", "arena_col_name"},
                                        {"Text_col_lv", "arena_col_lv"},
                                        {"Text_col_power", "arena_col_power"}}) {
            CardUtil::setText(child(panel, name), StringRes::text(key));
        }
        // Up to 100 + 10 + 10 = 120 rows are cloned up front, so a reply only has to change texts
        // and visibility.
        ui->top = buildRows(panel, "listview_rank", "panel_rank_row", kTopRows);
        ui->last = buildRows(panel, "listview_lucky_last", "panel_last_row", kLuckyRows);
        ui->current = buildRows(panel, "listview_lucky_now", "panel_now_row", kLuckyRows);
        // The countdown lives only while the panel is in the scene.
        std::weak_ptr<engine::Node> weakPanel = panel;
        // Added once along with the kept parts, this listener serves each window that shows the
        // panel, which is why destroy() can be empty. It captures the panel weakly, as the panel
        // owns the listener.
        panel->addNodeEventListener([weakPanel](engine::NodeEvent e) {
            if (e != engine::NodeEvent::Exit) return;
            if (auto p = weakPanel.lock()) p->unschedule(kCountdownTimer);
        });
        return ui;
    });
}

const MilitaryRankingView::Ui* MilitaryRankingView::ui() { return keptOf<Ui, MilitaryRankingView>().get(); }

void MilitaryRankingView::resetForTests() { keptOf<Ui, MilitaryRankingView>().reset(); }

// Neither argument is used; the nodes come from the kept Ui. self_ has to be set before initData()
// or startCountdown() runs, since their callbacks reach the tab through it.
std::shared_ptr<MilitaryRankingView> MilitaryRankingView::create(const std::shared_ptr<MilitaryExerciseView>&,
                                                                 const engine::NodePtr&) {
    std::shared_ptr<MilitaryRankingView> tab(new MilitaryRankingView());
    tab->self_ = tab;
    if (const Ui* u = ui()) {
        std::weak_ptr<MilitaryRankingView> weak = tab;
        for (const auto& [button, page] : {std::pair{u->topButton, kTopPage}, {u->luckyButton, kLuckyPage}}) {
            // The kept buttons outlive the tab, so the handler does nothing once its tab is gone.
            // `page = page` copies the structured binding, which C++17 does not let a lambda
            // capture by plain name.
            DialogUtil::addClickEvent(button, [weak, page = page] {
                if (auto t = weak.lock()) t->selectPage(page);
            });
        }
    }
    tab->selectPage(kTopPage);
    return tab;
}

// page_ is stored even when there is no layout to redraw. Page 1 shows the top page and disables
// its button, leaving the lucky button free to press; page 2 does the reverse.
void MilitaryRankingView::selectPage(int page) {
    page_ = page;
    const Ui* u = ui();
    if (!u) return;
    for (const auto& [button, node, p] :
         {std::tuple{u->topButton, u->topPage, kTopPage}, {u->luckyButton, u->luckyPage, kLuckyPage}}) {
        const bool chosen = p == page;
        if (button) {
            // Disabled shows the chosen page's button, without the grey look.
            button->setEnabled(!chosen);
            button->setBright(!chosen);
            button->setTitleColor(CommonColor::White);
        }
        if (node) node->setVisible(chosen);
    }
}

void MilitaryRankingView::initData() {
    std::weak_ptr<MilitaryRankingView> weak = self_;
    Connect::sendMsg(MilitaryExerciseView::kAction, "getRank", Json(), [weak](const Json& reply) {
        if (auto t = weak.lock()) {
            t->arrived(reply);
        } else {
            // The rows outlive the tab that asked, so a late reply still refreshes them for the
            // next window; only the countdown is left out.
            fill(reply);
        }
    });
}

void MilitaryRankingView::fill(const Json& reply) {
    const Ui* u = ui();
    if (!u) return;
    fillRows(u->top, JsonRecord::field(reply, "rank"), [](const WidgetPtr& row, const Json& e) {
        CardUtil::setText(child(row, "Text_rank"), number(e, "rownum"));
        CardUtil::setText(child(row, "Text_name"), JsonRecord::getText(e, "name"));
        CardUtil::setText(child(row, "Text_lv"), number(e, "lv"));
        CardUtil::setText(child(row, "Text_power"), StringTemp::toNumText(JsonRecord::getNumber(e, "num")));
    });
    fillRows(u->last, JsonRecord::field(reply, "lastLuckRank"), [](const WidgetPtr& row, const Json& e) {
        CardUtil::setText(child(row, "Text_rank"), number(e, "rank"));
        CardUtil::setText(child(row, "Text_gold"), number(e, "gold"));
        CardUtil::setText(child(row, "Text_name"), JsonRecord::getText(e, "name"));
    });
    fillRows(u->current, JsonRecord::field(reply, "thisLuckRank"), [](const WidgetPtr& row, const Json& e) {
        CardUtil::setText(child(row, "Text_rank"), number(e, "rank"));
        CardUtil::setText(child(row, "Text_gold"), number(e, "gold"));
    });
    // Refreshed after all three fills, because fillRows changes which rows are visible.
    for (const auto& name : {"listview_rank", "listview_lucky_last", "listview_lucky_now"}) {
        if (auto list = engine::nodeCast<engine::ListView>(child(u->panel, name))) list->refreshView();
    }
}

void MilitaryRankingView::arrived(const Json& reply) {
    fill(reply);
    const Ui* u = ui();
    // Off the scene no countdown may start: the exit event that would stop it has already passed.
    // This test also lets startCountdown() use ui() without a check.
    if (!u || !u->panel->isRunning()) return;
    startCountdown(JsonRecord::getNumber(reply, "nextCashUp"));
}

void MilitaryRankingView::startCountdown(double seconds) {
    const Ui* u = ui();
    // Drops the timer of an earlier reply first, so that two never count down together.
    u->panel->unschedule(kCountdownTimer);
    countdown_ = seconds;
    CardUtil::setText(u->countdown, StringTemp::toTime(std::max(0.0, countdown_)));
    std::weak_ptr<MilitaryRankingView> weak = self_;
    u->panel->schedule(
        [weak](float dt) {
            auto t = weak.lock();
            const Ui* u = ui();
            if (!t || !u) return;
            // Subtracts the time that really passed, so a late tick does not slow the count. From
            // 2.5 with ticks of one second, the text is made from 1.5, then 0.5, then 0, as -0.5
            // is raised to 0; that third tick ends the count.
            t->countdown_ -= dt;
            CardUtil::setText(u->countdown, StringTemp::toTime(std::max(0.0, t->countdown_)));
            if (t->countdown_ > 0) return;
            // Stopped before asking again, or each further tick would send another request until
            // the reply came; the reply starts a new countdown.
            u->panel->unschedule(kCountdownTimer);
            t->initData();
        },
        1.0f, kCountdownTimer);
}

/*
 * Draws the arena records page by page and handles opening, replaying and deleting them. open()
 * puts the window over the arena window, and build() then trims the shared list, takes the row
 * designs from the layout and draws the first page or as many rows as were shown before. The
 * counter behind shown() says how many records from the front of the list have rows. The load-more
 * row, when present, comes last, so list index and record index agree. Changes go straight into
 * the list shared with the challenge tab, which recounts when destroy() runs on close.
 */
#include "app/views/combat/CombatLogView.h"

#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/combat/MilitaryChallengeView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/report/ReportInterface.h"
#include "app/views/report/ReportView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

int& shownCount() {
    static int shown = 0;
    return shown;
}

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

}  // namespace

int CombatLogView::shown() { return shownCount(); }

void CombatLogView::resetShown() { shownCount() = 0; }

void CombatLogView::open(const std::shared_ptr<MilitaryChallengeView>& tab, const std::shared_ptr<Json>& records,
                         int cap) {
    auto window = tab ? tab->window() : nullptr;
    if (!window || !records) {
        engine::log("CombatLogView: no arena window to lay the log over");
        return;
    }
    auto view = PanelTabLayer::create<CombatLogView>(window, Data{StringRes::text("war_record"), std::nullopt});
    view->setName("CombatLogView");
    window->addChild(view);
    view->build(tab, records, cap);
}

size_t CombatLogView::count() const { return records_ && records_->is_array() ? records_->size() : 0; }

void CombatLogView::build(const std::shared_ptr<MilitaryChallengeView>& tab, const std::shared_ptr<Json>& records,
                          int cap) {
    tab_ = tab;
    records_ = records;
    if (!records_->is_array()) *records_ = Json::array();
    // Cut in place: the challenge tab holds the same list.
    if (cap >= 0 && records_->size() > static_cast<size_t>(cap)) {
        records_->erase(records_->begin() + cap, records_->end());
    }
    std::weak_ptr<CombatLogView> weak = std::static_pointer_cast<CombatLogView>(shared_from_this());
    // Registered before the layout is loaded, so the tab is refreshed on close even when the log
    // stays empty.
    registerCloseEvent([weak](const engine::NodePtr&) {
        if (auto v = weak.lock()) v->destroy();
    });

    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("CombatLogView: no layout {}; the log stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    list_ = ui_.find<engine::ListView>("ListView_record");
    rowTemplate_ = ui_.find("Panel_record");
    moreRow_ = ui_.find<engine::Widget>("Panel_more");
    if (rowTemplate_) rowTemplate_->removeFromParent(false);
    if (moreRow_) {
        moreRow_->removeFromParent(false);
        CardUtil::setText(child(moreRow_, "Text_more"), StringRes::text("arena_more_records"));
        DialogUtil::addClickEvent(moreRow_, [weak] {
            if (auto v = weak.lock()) v->nextPage();
        });
    }
    if (!list_ || !rowTemplate_) {
        engine::log("CombatLogView: the layout has no record list or row; the log stays empty");
        return;
    }
    list_->removeAllItems();

    const int n = static_cast<int>(count());
    int& shown = shownCount();
    if (shown > 0) {
        // A stored 20 with 35 records draws 20 rows again; with 15 records it becomes 15. A list
        // that fits on one page is drawn whole, so a stored 5 with 8 records becomes 8.
        shown = n <= kPageRows ? n : std::min(shown, n);
        appendRows(0, static_cast<size_t>(shown));
        putMoreRow();
    } else {
        nextPage();
    }
}

size_t CombatLogView::rowCount() const {
    if (!list_) return 0;
    // The load-more row is a list item too and is not counted.
    return list_->getItemCount() - (hasMoreRow() ? 1 : 0);
}

bool CombatLogView::hasMoreRow() const { return list_ && moreRow_ && list_->getIndex(moreRow_) >= 0; }

void CombatLogView::takeMoreRow() {
    if (!hasMoreRow()) return;
    list_->removeItem(list_->getIndex(moreRow_));
}

void CombatLogView::putMoreRow() {
    if (!list_ || !moreRow_ || hasMoreRow()) return;
    // Needed only while records without a row remain; at 20 shown of 20 it stays out.
    if (static_cast<size_t>(shownCount()) < count()) list_->pushBackCustomItem(moreRow_);
}

void CombatLogView::nextPage() {
    if (!list_ || !rowTemplate_) return;
    // The load-more row comes out first so that the new rows follow the old ones directly and it
    // ends up last again; left between them it would put list and record indexes out of step.
    takeMoreRow();
    const size_t first = static_cast<size_t>(shownCount());
    // From 20 shown of 23 the page covers records 20 to 22, and the counter becomes 23.
    const size_t last = std::min(first + kPageRows, count());
    appendRows(first, last);
    shownCount() = static_cast<int>(std::max(first, last));
    putMoreRow();
}

void CombatLogView::appendRows(size_t first, size_t last) {
    for (size_t i = first; i < last && i < count(); ++i) {
        if (auto row = makeRow((*records_)[i])) list_->pushBackCustomItem(row);
    }
    list_->refreshView();
}

std::shared_ptr<engine::Widget> CombatLogView::makeRow(const Json& record) {
    auto row = CardUtil::cloneRow(rowTemplate_);
    if (!row) return nullptr;
    const bool read = JsonRecord::getInt(record, "state") != 0;
    drawReadState(row, read);
    const std::string name = JsonRecord::getText(record, "tarPlayerName");
    CardUtil::setText(
        child(row, "Text_descript"),
        StringRes::format(JsonRecord::getInt(record, "type") == 1 ? "challenge_other" : "be_challenged", name));
    const int64_t change = JsonRecord::getInt(record, "rankChange");
    auto result = child(row, "Text_result");
    if (change > 0) {
        CardUtil::setText(result, "↑ " + std::to_string(change));
        CardUtil::setTextColor(result, CommonColor::Green);
    } else if (change == 0) {
        CardUtil::setText(result, StringRes::text("not_change"));
        CardUtil::setTextColor(result, CommonColor::White);
    } else {
        // The sign is turned because the arrow already tells the direction: -3 is drawn as a down
        // arrow and 3.
        CardUtil::setText(result, "↓ " + std::to_string(-change));
        CardUtil::setTextColor(result, CommonColor::Red);
    }
    auto badge = child(row, "Button_result");
    if (badge) JsonRecord::getInt(record, "result") == 1 ? showShader::toNormal(badge) : showShader::toGray(badge);
    CardUtil::setText(child(row, "Text_time"), StringTemp::toMailTime(JsonRecord::getText(record, "recordTime")));

    // A row finds its record by its place in the list, which follows deletions.
    std::weak_ptr<CombatLogView> weak = std::static_pointer_cast<CombatLogView>(shared_from_this());
    // The row keeps these handlers, so a strong pointer back to it would never let it go. A row or
    // window already gone gives -1, and the tap does nothing.
    std::weak_ptr<engine::Widget> weakRow = row;
    auto indexOf = [weak, weakRow]() -> long {
        auto v = weak.lock();
        auto r = weakRow.lock();
        return v && r && v->list_ ? v->list_->getIndex(r) : -1;
    };
    DialogUtil::addClickEvent(row, [weak, indexOf] {
        auto v = weak.lock();
        const long i = indexOf();
        if (v && i >= 0) v->openRow(static_cast<size_t>(i));
    });
    DialogUtil::addClickEvent(badge, [weak, indexOf] {
        auto v = weak.lock();
        const long i = indexOf();
        if (v && i >= 0) v->replayRow(static_cast<size_t>(i));
    });
    return row;
}

void CombatLogView::drawReadState(const std::shared_ptr<engine::Widget>& row, bool read) {
    CardUtil::changePic(child(row, "Image_state"), std::string(gReadStateCfg.get(read)));
    if (auto mark = child(row, "Image_unread")) mark->setVisible(!read);
}

void CombatLogView::openRow(size_t index) {
    if (index >= count() || !list_) return;
    Json& record = (*records_)[index];
    if (JsonRecord::getInt(record, "state") == 0) {
        // The mark goes into the shared list, where the tab's unread count finds it on close; a
        // record already read is not redrawn.
        record["state"] = 1;
        if (auto row = list_->getItem(static_cast<long>(index))) drawReadState(row, true);
    }
    ReportView::open(shared_from_this(), ReportView::kArenaReport, record);
}

void CombatLogView::replayRow(size_t index) {
    if (index >= count()) return;
    const Json& record = (*records_)[index];
    // Type 1 goes out as 8. Replaying leaves the read mark alone.
    ReportInterface::play({{"id", JsonRecord::getInt(record, "id")}, {"type", JsonRecord::getInt(record, "type") + 7}});
}

void CombatLogView::remove(const Json& record) {
    if (!records_) return;
    // Read out before the erase, because record may be an element of this same list.
    const int64_t id = JsonRecord::getInt(record, "id");
    auto& list = *records_;
    size_t p = 0;
    while (p < list.size() && JsonRecord::getInt(list[p], "id") != id) ++p;
    // An unknown id ends here, before the server is told.
    if (p >= list.size()) {
        engine::logf("CombatLogView: record {} is not in the log; nothing to delete", id);
        return;
    }
    list.erase(list.begin() + static_cast<long>(p));
    int& shown = shownCount();
    // Only records before the counter have a row. Deleting index 3 with 10 shown leaves 9, so the
    // next page begins at index 9, where the former index 10 now stands; without the decrement
    // that record would be skipped.
    if (static_cast<int>(p) < shown) {
        --shown;
        if (list_ && p < list_->getItemCount()) list_->removeItem(static_cast<long>(p));
    }
    Connect::sendMsg(MilitaryExerciseView::kAction, "delRecord", Json{{"id", id}}, [](const Json&) {});
}

void CombatLogView::destroy() {
    if (auto tab = tab_.lock()) tab->updateCount();
}

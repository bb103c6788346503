/*
 * Shows three rankings as tabs that share one layout. The first selection of a tab builds its Page
 * and sends its one request; later selections just switch visibility. The reply stays in
 * Page::data, from which fresh draws the list and tapMore adds further rows without asking the
 * server again. pageNum counts the pages already drawn and has to stay in step with the rows in
 * the list.
 */
#include "app/views/Ranks/Ranks.h"

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ViewManager.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

NodePtr child(const NodePtr& block, const std::string& name) {
    return block ? engine::LayoutLoader::find(block, name, Ranks::kLayout) : nullptr;
}

}  // namespace

std::string Ranks::changeShowRankNum(int64_t rank) { return rank == 0 ? "--" : std::to_string(rank); }

NodePtr Ranks::create(const NodePtr& scene) {
    auto view = PanelTabLayer::create<Ranks>(
        scene, Data{StringRes::text("rank_title_4"),
                    std::vector<std::string>{StringRes::text("Static_Text_5"), StringRes::text("rank_title_2"),
                                             StringRes::text("rank_title_3")}});
    view->setName("Ranks");
    // The sheet is loaded before initTabs, because selecting a tab clones its list, header and
    // rows from it.
    view->sheet_ = engine::LayoutLoader::load(kLayout);
    if (!view->sheet_) engine::logf("Ranks: no layout {}; the pages stay empty", kLayout);
    ViewManager::OpenView(view);
    view->initTabs();
    return view;
}

void Ranks::initTabs() {
    std::weak_ptr<Ranks> weak = std::static_pointer_cast<Ranks>(shared_from_this());
    for (int i = 1; i <= 3; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto v = weak.lock()) v->select(i);
        });
    }
    setTabSelect(1);
}

// Compares addresses, so it works only on a reference to one of this window's own pages; a copy
// would come out as 3.
int Ranks::indexOf(const Page& p) const { return &p == &attack ? 1 : &p == &chapter ? 2 : 3; }

// Builds the page if it is new, requests its data if that was not done yet, then shows it. The
// page is visible before the reply comes, with its list still empty.
void Ranks::select(int index) {
    Page& p = page(index);
    if (!p.node) {
        auto container = engine::Layout::create();
        container->setName(p.prefix + "_page");
        container->setContentSize({580, 850});
        container->setPosition({30, 100});
        auto list = std::dynamic_pointer_cast<engine::ListView>(CardUtil::cloneRow(sheet_.find("listview_ranking")));
        auto header = CardUtil::cloneRow(sheet_.find(p.prefix));
        if (list) {
            list->setContentSize({580, 800});
            list->setPosition({0, 0});
            container->addChild(list);
        }
        if (header) {
            header->setPosition({0, 805});
            container->addChild(header);
        }
        addChild(container);
        // The node is kept even when the list could not be cloned, so the page is not built again;
        // fresh and tapMore then return early.
        p.node = container;
        p.list = list;
        p.pageNum = 1;
    }
    if (!p.asked) {
        // Set before sending, so going back to the tab while the reply is still due sends no
        // second request.
        p.asked = true;
        std::weak_ptr<Ranks> weak = std::static_pointer_cast<Ranks>(shared_from_this());
        // The index is captured and not the Page, which lives inside the window and goes with it.
        Connect::sendMsg("RankAction", "getRank", Json{{"type", p.type}}, [weak, index](const Json& reply) {
            auto v = weak.lock();
            if (!v) return;
            Page& pg = v->page(index);
            // Any reply that is not an object becomes an empty one, so fresh finds no ranks in it.
            pg.data = reply.is_object() ? reply : Json::object();
            v->fresh(pg);
        });
    }
    ViewPage(index);
}

void Ranks::ViewPage(int index) {
    resetContent();
    if (auto& n = page(index).node) n->setVisible(true);
}

void Ranks::resetContent() {
    for (int i = 1; i <= 3; ++i)
        if (auto& n = page(i).node) n->setVisible(false);
}

// The template's name is the page's prefix plus the suffix, such as "panel_attack" + "_1st".
// Without rankText the template's own rank display is left as it is. A missing template gives
// null, and the callers leave that row out.
std::shared_ptr<engine::Widget> Ranks::makeRow(const Page& p, const char* suffix, const Json& row,
                                               bool rankText) const {
    auto w = CardUtil::cloneRow(sheet_.find(p.prefix + suffix));
    if (!w) return nullptr;
    w->setVisible(true);
    if (rankText) CardUtil::setText(child(w, "text_ranking"), changeShowRankNum(JsonRecord::getInt(row, "rownum")));
    CardUtil::setText(child(w, "text_name"), JsonRecord::getText(row, "name"));
    CardUtil::setText(child(w, "text_lev"), "Lv." + JsonRecord::asText(JsonRecord::field(row, "lv")));
    CardUtil::setText(child(w, p.valueText), StringTemp::toNumText(JsonRecord::getNumber(row, "num")));
    return w;
}

// Draws the list anew from the kept reply: the player's own row, then the ranks up to pageNum,
// then a show-more row if there is more to show.
void Ranks::fresh(Page& p) {
    if (!p.list) return;
    p.list->removeAllItems();
    if (auto own = makeRow(p, "_player", JsonRecord::field(p.data, "prank"), true)) {
        own->setName("row_player");
        p.list->pushBackCustomItem(own);
    }
    const Json& ranks = JsonRecord::field(p.data, "ranks");
    const size_t count = ranks.is_array() ? ranks.size() : 0;
    const size_t shown = static_cast<size_t>(kRowsPerPage * p.pageNum);
    static constexpr const char* kTop[] = {"_1st", "_2nd", "_3rd"};
    for (size_t i = 0; i < shown && i < count; ++i) {
        auto row = i < 3 ? makeRow(p, kTop[i], ranks[i], false) : makeRow(p, "_other", ranks[i], true);
        if (!row) continue;
        row->setName("row_" + std::to_string(i + 1));
        p.list->pushBackCustomItem(row);
    }
    // With 45 ranks, page 1 shows 20 and the row is added; with exactly 20 there is nothing more
    // and it is not. At the last page it is left out however many ranks remain.
    if (p.pageNum != kMaxPages && count > static_cast<size_t>(kRowsPerPage) && shown < count) {
        auto more = CardUtil::cloneRow(sheet_.find("panel_more"));
        if (!more) return;
        more->setVisible(true);
        more->setName("panel_more");
        std::weak_ptr<Ranks> weak = std::static_pointer_cast<Ranks>(shared_from_this());
        const int index = indexOf(p);
        DialogUtil::addClickEvent(more, [weak, index] {
            if (auto v = weak.lock()) v->tapMore(index);
        });
        p.list->pushBackCustomItem(more);
    }
}

// Adds the next page in front of the show-more row and leaves the rows already there in place.
void Ranks::tapMore(int index) {
    Page& p = page(index);
    if (!p.list) return;
    const auto& items = p.list->getItems();
    // The show-more row must be the last item, since its index is where the new rows go in.
    if (items.empty() || items.back()->getName() != "panel_more") return;
    const long moreAt = static_cast<long>(items.size()) - 1;
    const Json& ranks = JsonRecord::field(p.data, "ranks");
    const size_t count = ranks.is_array() ? ranks.size() : 0;
    // Taken before pageNum is raised: from page 1 it is 20, so the loop covers indices 20 to 39.
    const size_t from = static_cast<size_t>(kRowsPerPage * p.pageNum);
    ++p.pageNum;
    // This follows the show-more row, which each insertion pushes down by one. With the own row
    // and 20 ranks it starts at 21, and after 20 more rows it is at 41.
    long at = moreAt;
    for (size_t i = from; i < from + kRowsPerPage; ++i) {
        // The ranks ran out within this page: with 35 of them, the loop stops at index 35 and the
        // show-more row goes.
        if (i >= count) {
            p.list->removeItem(at);
            return;
        }
        auto row = makeRow(p, "_other", ranks[i], true);
        if (!row) continue;
        row->setName("row_" + std::to_string(i + 1));
        p.list->insertCustomItem(row, at++);
    }
    // Covers the ends the loop can't see: the page limit, and a count that fills the page exactly,
    // such as 40 ranks on page 2.
    if (p.pageNum == kMaxPages || static_cast<size_t>(kRowsPerPage * p.pageNum) >= count) p.list->removeItem(at);
}

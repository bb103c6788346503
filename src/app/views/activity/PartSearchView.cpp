/*
 * Shows a two-page activity window: a grid of parts that can be searched for gold or for free, and
 * a ranking with a reward to claim. open() requests the activity's data and build() stores the
 * reply in Data before initBaseData() fills both pages from it. After that Data is the shared
 * state: replies to send() and claim() write into it, and the update methods redraw the affected
 * labels and buttons from it. Both pages are built once and tab changes only switch their
 * visibility.
 */
#include "app/views/activity/PartSearchView.h"

#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/CommonData.h"
#include "app/data/activityparts.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/SlotReels.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using Json = engine::Json;

// Passes a null node through, so lookups can be nested without a check at each level: a missing
// page or panel simply yields null at the end.
engine::NodePtr child(const engine::NodePtr& node, std::string_view name) {
    return node ? node->getChildByName(name) : nullptr;
}

// The range is checked before the cast, because ids arrive as 64-bit numbers. Without it
// 4294967297 would typically shrink to 1 and name an unrelated part. An unknown id gives an empty
// text.
std::string partName(int64_t id) {
    const parts::Row* p = id > 0 && id < INT32_MAX ? parts::get(static_cast<int>(id)) : nullptr;
    return p ? p->name : std::string();
}

std::string itemName(int64_t id) {
    const gItem::Row* i = id > 0 && id < INT32_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
    // An item's name is a key into StringRes, whereas partName() returns the table's name as it
    // stands.
    return i ? StringRes::text(i->name) : std::string();
}

std::string partIcon(int id) {
    const parts::Row* p = id > 0 ? parts::get(id) : nullptr;
    return p ? p->icon : std::string();
}

}  // namespace

// The window appears only after the reply has arrived. The parent is held weakly meanwhile, so
// nothing is built if it has been destroyed by then.
void PartSearchView::open(const engine::NodePtr& parent, int tab, const std::string& time, int64_t activityId) {
    if (!parent) return;
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("ActivityPartsAction", "openActivityParts", Json{{"type", activityId}},
                     [weak, tab, time, activityId](const Json& reply) {
                         auto p = weak.lock();
                         if (!p) return;
                         Json data = reply.is_object() ? reply : Json::object();
                         // The caller's time text is stored next to the reply's fields, because
                         // buildSearchPage() reads it from Data like the rest.
                         data["time"] = time;
                         if (auto v = build(p, data, activityId))
                             v->setTabSelect(tab == kRankTab ? kRankTab : kSearchTab);
                     });
}

std::shared_ptr<PartSearchView> PartSearchView::build(const engine::NodePtr& parent, const Json& reply,
                                                      int64_t activityId) {
    if (!parent) return nullptr;
    auto view = PanelTabLayer::create<PartSearchView>(
        parent,
        PanelTabLayer::Data{StringRes::text("activitydes_20"),
                            std::vector<std::string>{StringRes::text("search_part"), StringRes::text("ranking_list")}});
    view->setName(kName);
    view->dataType = activityId;
    // Data and dataType must be set before initBaseData(), which fills both pages from them. A
    // reply that is not an object becomes an empty one, so later writes by key work.
    view->Data = reply.is_object() ? reply : Json::object();
    view->Search_Labels_Descript =
        DescriptCfg::findTabs(activityId == 31 ? "Search_Labels_Descript" : "Search_Labels_Descript2");
    // The view joins the parent only once its layout has loaded, so a failed build leaves nothing
    // behind on the parent.
    if (!view->initBaseData()) return nullptr;
    parent->addChild(view);
    return view;
}

engine::NodePtr PartSearchView::searchPage() const {
    return page_ ? page_.find("panel_treasure_exploration") : nullptr;
}
engine::NodePtr PartSearchView::rankPage() const { return page_ ? page_.find("panel_ranking") : nullptr; }

// Finds the picture node of one grid cell by line and by position h from 1 to 5. The fifth
// position has a node name of its own, while 1 to 4 share a numbered one. A missing line gives
// null.
engine::NodePtr PartSearchView::cell(int line, int h) const {
    auto grid = child(searchPage(), "panel_linebg");
    auto row = child(grid, "panel_line_" + std::to_string(line));
    if (!row) return nullptr;
    return h == 5 ? row->seekNodeByName("icon_material") : row->seekNodeByName("icon_fragmentbg_" + std::to_string(h));
}

bool PartSearchView::initBaseData() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("PartSearchView: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // Handlers stored in the view or its child nodes hold it weakly, since a strong pointer would
    // keep the view alive through its own children. shared_from_this() also needs an owning
    // shared_ptr, so this cannot move into the constructor.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    for (int tab = kSearchTab; tab <= kRankTab; ++tab) {
        registerTabEvent(tab, [weak, tab] {
            if (auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock())) v->selectLabel(tab);
        });
    }
    buildSearchPage();
    buildRankPage();
    // Makes a tap handler for one help entry: 0 for the search page, 1 for the ranking. The entry
    // is checked at the tap, so a shorter list just leaves that button without effect.
    auto info = [weak](size_t entry) {
        return [weak, entry] {
            auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock());
            if (!v || entry >= v->Search_Labels_Descript.size()) return;
            DescriptView::open(v, v->Search_Labels_Descript[entry]);
        };
    };
    DialogUtil::addClickEvent(child(child(searchPage(), "panel_line"), "btn_info"), info(0));
    DialogUtil::addClickEvent(child(child(rankPage(), "panel_bg"), "btn_info"), info(1));
    return true;
}

void PartSearchView::selectLabel(int tab) {
    if (auto p = searchPage()) p->setVisible(tab == kSearchTab);
    if (auto p = rankPage()) p->setVisible(tab == kRankTab);
}

void PartSearchView::buildSearchPage() {
    auto page = searchPage();
    if (!page) return;
    // The state lines.
    auto head = child(page, "panel_line");
    auto list = std::dynamic_pointer_cast<engine::ListView>(child(head, "listview_line"));
    auto tmpl = child(head, "panel_bg");
    if (tmpl) tmpl->setVisible(false);
    // State 3 shows the remaining time and the period, and state 0 says the player is not in the
    // ranking. Every other state, including 1 and 2 that claim() and updateClaim() tell apart,
    // shows the reward line.
    const int64_t state = JsonRecord::getInt(Data, "state");
    RichDescript lines;
    auto line = [&](const std::string& text, engine::Color3B color) {
        lines.lines.push_back(RichLine{{RichRun{text, color, 24, "", nullptr}}, std::nullopt, false});
    };
    if (state == 3) {
        line(StringRes::text("activitydes_103") + "：" + JsonRecord::getText(Data, "time"), CommonColor::Blue2);
        line(StringRes::format("search_time", JsonRecord::getText(Data, "getStartTime"),
                               JsonRecord::getText(Data, "getEndTime")),
             CommonColor::White);
    } else if (state == 0) {
        line(StringRes::text("not_in_rank_list"), CommonColor::Red);
    } else {
        line(StringRes::text("good_get_reward"), CommonColor::Blue2);
    }
    if (list && tmpl) {
        // All state lines go into a single cloned row as one rich text, so the list holds one item
        // however many lines there are.
        if (auto row = CardUtil::cloneRow(tmpl)) {
            row->setVisible(true);
            SpecialView::addRichText(row, lines);
            list->pushBackCustomItem(row);
        }
    }
    // The grid.
    const activityparts::Grid& grid = activityparts::gridFor(dataType);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    for (int i = 1; i <= static_cast<int>(grid.size()); ++i) {
        const int r = (i + 4) / 5, h = (i - 1) % 5 + 1;
        auto c = cell(r, h);
        if (!c) continue;
        const auto& row = grid[static_cast<size_t>(i - 1)];
        // A cell whose part the table lacks shows the first part it can give.
        std::string icon = partIcon(row.templateId);
        if (icon.empty()) {
            const Json rows = SlotReels::gridRows(row.rewards);
            if (!rows.empty()) icon = partIcon(static_cast<int>(JsonRecord::getInt(rows[0], "rewardId")));
        }
        // Positions 1 to 4 are frames with the part's picture in a node inside, so the frame can
        // be changed separately. The fifth node is itself the picture.
        if (h < 5) {
            CardUtil::changePic(c->seekNodeByName("icon_accessory"), icon);
            if (dataType == 90) CardUtil::changePic(c, r <= 3 ? kPurpleCell : kOrangeCell);
        } else {
            CardUtil::changePic(c, icon);
        }
        // The handler captures the cell number and not the row, so showCell() looks the rewards up
        // again at the tap.
        DialogUtil::addClickEvent(c, [weak, i] {
            if (auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock())) v->showCell(i);
        });
    }
    // The prices.
    const int64_t cost = JsonRecord::getInt(Data, "costGold");
    CardUtil::setText(child(child(page, "panel_itembg"), "num_need"), std::to_string(cost));
    auto prices = child(page, "panel_bg");
    // Shows ten searches at the single price beside the price really charged. With a costGold of
    // 20 the labels read 200 and 180, and search(1) asks for the same 180.
    CardUtil::setText(child(prices, "num_need"), std::to_string(cost * 10));
    CardUtil::setText(child(prices, "num_need_2"), std::to_string(cost * 9));
    DialogUtil::addClickEvent(child(page, "btn_free"), [weak] {
        if (auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock())) v->search(0);
    });
    if (auto ten = std::dynamic_pointer_cast<engine::Button>(child(page, "btn_exploration")))
        ten->setTitleText(StringRes::text("search_ten_part"));
    CardUtil::setText(child(page, "text_ten"), StringRes::text("search_ten_note"));
    DialogUtil::addClickEvent(child(page, "btn_exploration"), [weak] {
        if (auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock())) v->search(1);
    });
    updateByFree();
}

// Takes the same 1-based number as the grid loop, so the index is i - 1. Numbers outside the grid
// are ignored.
void PartSearchView::showCell(int i) {
    const activityparts::Grid& grid = activityparts::gridFor(dataType);
    if (i < 1 || i > static_cast<int>(grid.size())) return;
    RewardPromptView::reward(StringRes::text("per_reward_one"), 2,
                             SlotReels::gridRows(grid[static_cast<size_t>(i - 1)].rewards));
}

// Clamps a negative count to 0 and writes it back, so search() decides on the same number that the
// button title reflects.
void PartSearchView::updateByFree() {
    const int64_t free = std::max<int64_t>(0, JsonRecord::getInt(Data, "freeCount"));
    Data["freeCount"] = free;
    if (auto btn = std::dynamic_pointer_cast<engine::Button>(child(searchPage(), "btn_free")))
        btn->setTitleText(StringRes::text(free > 0 ? "free_search_part" : "search_part"));
}

void PartSearchView::search(int ten) {
    // Only a single search can use a free try and skip the gold prompt. A search of ten goes to
    // the prompt even while free tries are left.
    if (ten == 0 && JsonRecord::getInt(Data, "freeCount") > 0) {
        send(0);
        return;
    }
    // Ten searches cost nine times the single price: a costGold of 20 gives 180 for ten and 20 for
    // one.
    const long long cost = JsonRecord::getInt(Data, "costGold") * (ten ? 9 : 1);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    PromptView::spendGold(
        cost,
        [weak, ten] {
            // The view is looked up again when the player confirms, because it may have gone while
            // the prompt was open.
            if (auto v =
                    EventWindow::Handle<PartSearchView>(std::dynamic_pointer_cast<PartSearchView>(weak.lock())).lock())
                v->send(ten);
        },
        StringRes::format("part_search_prompt", cost, ten ? 10 : 1));
}

// Sends one purchase, single or ten at once, and takes the results from the reply. Gold and free
// tries are not reduced beforehand, so a request without a reply leaves the display as it was.
void PartSearchView::send(int ten) {
    auto self = std::static_pointer_cast<PartSearchView>(shared_from_this());
    EventWindow::send<PartSearchView>(
        self, "ActivityPartsAction", "buyActivityParts", Json{{"ten", ten ? 1 : 0}, {"type", dataType}},
        [](PartSearchView& v, const Json& reply) {
            // Gold is written only when the reply carries a number. Otherwise a reply without the
            // field could overwrite the player's balance with a default.
            if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
            v.Data["freeCount"] = JsonRecord::getInt(reply, "freeCount");
            Json& own = v.Data["activityPartsVO"];
            if (!own.is_object()) own = Json::object();
            // Falls back to the supplies already known, so a reply without the field does not
            // reset the total.
            own["supplies"] = JsonRecord::getInt(reply, "supplies", JsonRecord::getInt(own, "supplies"));
            const Json& results = JsonRecord::field(reply, "partsEndVO");
            if (results.is_array() && !results.empty()) v.showRewards(results);
            // Both redraws read Data, so they must come after the writes above.
            v.updateWonSuplies();
            v.updateByFree();
        });
}

void PartSearchView::showRewards(const Json& results) {
    RewardPromptView::reward(StringRes::text("search_all_reward"), 1, results);
}

void PartSearchView::buildRankPage() {
    auto page = rankPage();
    if (!page) return;
    // The text falls back to 300 when the common table has no value for this key.
    CardUtil::setText(child(page, "text_ranking"),
                      StringRes::format("rank_name_things", CommonData::get("search_metail").value_or(300)));
    auto rows = std::dynamic_pointer_cast<engine::ListView>(child(page, "listview_line"));
    auto tmpl = child(child(page, "panel_line"), "panel_itembg");
    // Hides the template together with its holder. The clones go into the list view, so they are
    // not hidden with it.
    if (auto holder = child(page, "panel_line")) holder->setVisible(false);
    // Adds one ranking row. The own flag only switches the highlight; the own row and the others
    // are otherwise filled the same way.
    auto addRow = [&](const Json& r, bool own) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row || !rows) return;
        row->setVisible(true);
        if (auto hl = row->seekNodeByName("panel_item")) hl->setVisible(own);
        const int64_t rank = JsonRecord::getInt(r, "rank");
        const auto medal = gRankListIcon.get(rank);
        auto icon = row->seekNodeByName("icon_medal");
        auto number = row->seekNodeByName("text_ranking");
        // Ranks 1 to 3 show a medal in place of the number. If the medal table has no entry, the
        // row falls back to the number.
        if (medal && rank >= 1 && rank <= 3) {
            if (icon) {
                icon->setVisible(true);
                CardUtil::changePic(icon, std::string(*medal));
            }
            if (number) number->setVisible(false);
        } else {
            if (icon) icon->setVisible(false);
            // Ranks 4 to 10 appear as numbers. A rank above 10 or below 0 reads "10+", so 25 and
            // -1 look the same.
            CardUtil::setText(number, rank > 10 || rank < 0 ? std::string("10+") : std::to_string(rank));
        }
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(r, "playerName"));
        CardUtil::setText(row->seekNodeByName("text_level"), std::to_string(JsonRecord::getInt(r, "lv")));
        CardUtil::setText(row->seekNodeByName("text_fighting"), std::to_string(JsonRecord::getInt(r, "combat")));
        CardUtil::setText(row->seekNodeByName("text_materials"), std::to_string(JsonRecord::getInt(r, "supplies")));
        rows->pushBackCustomItem(row);
    };
    const Json& own = JsonRecord::field(Data, "activityPartsVO");
    // The player's own row must be added first, because updateWonSuplies() rewrites the first item
    // of the list. Without a record an empty object still provides that row.
    addRow(own.is_object() ? own : Json::object(), true);
    const Json& list = JsonRecord::field(Data, "activityPartsVOs");
    if (list.is_array())
        for (const auto& r : list) addRow(r, false);
    auto btn = std::dynamic_pointer_cast<engine::Button>(child(page, "btn_get"));
    showShader::buttonToGray(btn);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(btn, [weak] {
        if (auto v = std::dynamic_pointer_cast<PartSearchView>(weak.lock())) v->claim();
    });
    updateWonSuplies();
    updateClaim();
}

// Keeps the two places that show the player's supplies in step: the label under the ranking's own
// text node and the first row of the list. It runs after the page is built and after each search
// reply.
void PartSearchView::updateWonSuplies() {
    auto page = rankPage();
    if (!page) return;
    const int64_t supplies = JsonRecord::getInt(JsonRecord::field(Data, "activityPartsVO"), "supplies");
    CardUtil::setText(child(page, "text_own"), StringRes::format("cur_own_things", supplies));
    auto rows = std::dynamic_pointer_cast<engine::ListView>(child(page, "listview_line"));
    if (rows && !rows->getItems().empty())
        CardUtil::setText(rows->getItems()[0]->seekNodeByName("text_materials"), std::to_string(supplies));
}

void PartSearchView::updateClaim() {
    auto btn = std::dynamic_pointer_cast<engine::Button>(child(rankPage(), "btn_get"));
    if (!btn) return;
    const int64_t state = JsonRecord::getInt(Data, "state");
    // State 2 means the reward has been taken, and claim() sets it after a success. State 1 is the
    // only one that brightens the button and lets claim() send a request.
    btn->setTitleText(StringRes::text(state == 2 ? "already_attach" : "attach"));
    // Dim but tappable: state 0 answers a tap with a toast.
    btn->setBright(state == 1);
    btn->setTouchEnabled(true);
}

void PartSearchView::claim() {
    const int64_t state = JsonRecord::getInt(Data, "state");
    if (state == 0) {
        FlyWordPrompt::prompt(StringRes::text("not_in_rank_list"));
        return;
    }
    // Ends here for a reward already taken and for the other states, so a tap on the dim button
    // sends nothing.
    if (state != 1) return;
    auto self = std::static_pointer_cast<PartSearchView>(shared_from_this());
    EventWindow::send<PartSearchView>(self, "ActivityPartsAction", "getActivityPartsRankReward",
                                      Json{{"type", dataType}}, [](PartSearchView& v, const Json& reply) {
                                          // A refused claim leaves the state at 1, so the button
                                          // stays bright and can be tapped again.
                                          if (JsonRecord::getInt(reply, "state") != 1) return;
                                          std::string text;
                                          // The reply carries up to two rewards in numbered
                                          // fields: type1, templateId1 and count1, then the same
                                          // with 2. Type 1 is looked up among the items, any other
                                          // type among the parts.
                                          for (int i = 1; i <= 2; ++i) {
                                              const std::string n = std::to_string(i);
                                              const int64_t kind = JsonRecord::getInt(reply, "type" + n),
                                                            id = JsonRecord::getInt(reply, "templateId" + n);
                                              // A reply short of a reward adds nothing for it.
                                              if (!JsonRecord::field(reply, "templateId" + n).is_number()) continue;
                                              text += (kind == 1 ? itemName(id) : partName(id)) + "x" +
                                                      std::to_string(JsonRecord::getInt(reply, "count" + n));
                                          }
                                          FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                                          // Records the claim locally, so the button changes at
                                          // once without loading the activity again and a further
                                          // tap stops at the state check.
                                          v.Data["state"] = 2;
                                          v.updateClaim();
                                      });
}

// Marks the view closed before the base class starts to close it, so code that asks EventWindow
// about this view during the closing already finds it closed.
void PartSearchView::close() {
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

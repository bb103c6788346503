/*
 * Shows a two-tab shop whose rows come from a server reply matched against a local table. The
 * request goes out first and the window is built only when the reply arrives: contribution, then
 * the props rows, then the gem rows. Each row keeps its reply element, table entry and widget
 * together, and its button refers to it by tab and index. An exchange sends the row's id, and its
 * reply updates the count, the shared contribution and the price colours in place, without
 * rebuilding the lists.
 */
#include "app/views/armygroup/ArmyGroupStore.h"

#include <utility>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/net/Connect.h"
#include "app/unit/ArmyGroupData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/preLoad.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// These four arrays are indexed by tab, 0 for props and 1 for gems, so their entries must stay in
// the same order.
constexpr const char* kPanels[2] = {"panel_item", "panel_value"};
constexpr const char* kLists[2] = {"listview_item", "listview_value"};
constexpr const char* kExchange[2] = {"exChangeGuildShop", "exChangeGuildGemShop"};
constexpr const char* kRules[2] = {"AGStore_props_rule", "AGStore_gem_rule"};

template <typename T = engine::Node>
std::shared_ptr<T> child(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<T>(root->seekNodeByName(name)) : nullptr;
}

void setText(const engine::NodePtr& root, const char* name, const std::string& text) {
    if (auto t = child<engine::Text>(root, name)) t->setString(text);
}

// The right edge of a text, where a following text starts.
float rightOf(const std::shared_ptr<engine::Text>& t) {
    // The anchor tells how much of the width lies right of the position: x 100, width 80, scale 1
    // and anchor 0.5 give 140.
    return t->getPositionX() + t->getContentSize().width * t->getScale() * (1 - t->getAnchorPoint().x);
}

engine::Color4B priceColour(int price, int64_t contr) {
    // A price equal to the contribution is still affordable and stays white, matching the test in
    // exchange.
    const engine::Color3B c = price > contr ? CommonColor::Red : CommonColor::White;
    return {c.r, c.g, c.b, 255};
}

}  // namespace

void ArmyGroupStore::show(const engine::NodePtr& parent) {
    // The parent may be gone by the time the reply comes; then no window is built.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(ArmyGroupData::kAction, "openGuildShop", Json::object(), [weak](const Json& reply) {
        if (auto p = weak.lock()) create(p, reply);
    });
}

std::shared_ptr<ArmyGroupStore> ArmyGroupStore::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<ArmyGroupStore>(
        parent, Data{StringRes::text("army_group_store"),
                     std::vector<std::string>{StringRes::text("prop"), StringRes::text("gem")}});
    window->setName("ArmyGroupStore");
    parent->addChild(window);
    window->build(reply);
    NodeTranslator::transUp(window);
    ViewManager::OpenView(window);
    return window;
}

void ArmyGroupStore::build(const Json& reply) {
    layout_ = engine::LayoutLoader::load(kLayout);
    // The window is already on the parent here, so without a layout it still opens, only with no
    // rows or handlers.
    if (!layout_) {
        engine::logf("ArmyGroupStore: no layout {}; the store stays empty", kLayout);
        return;
    }
    addChild(layout_.root);
    // Hidden because it serves only as the model that fill clones when the pool has no row to
    // give.
    if (auto model = layout_.find("panel_tmpitem")) model->setVisible(false);
    std::weak_ptr<ArmyGroupStore> weak = std::static_pointer_cast<ArmyGroupStore>(shared_from_this());
    // The tab layer counts tabs from 1 while the panel arrays count from 0, hence tab 1 shows
    // panel 0.
    registerTabEvent(1, [weak] {
        if (auto w = weak.lock()) w->showTab(0);
    });
    registerTabEvent(2, [weak] {
        if (auto w = weak.lock()) w->showTab(1);
    });
    setTabSelect(1);
    for (int tab = 0; tab < 2; ++tab) {
        auto panel = layout_.find(kPanels[tab]);
        // The label needs its final text before setContr runs, since the number is placed at the
        // label's right edge.
        setText(panel, "text_donation", StringRes::text("contr_label"));
        if (auto rule = child(panel, "btn_rule")) {
            std::weak_ptr<engine::Node> self = shared_from_this();
            const char* entry = kRules[tab];
            DialogUtil::addClickEvent(rule, [self, entry] {
                if (auto s = self.lock()) DescriptView::open(s, DescriptCfg::find(entry));
            });
        }
    }
    const Json& contr = JsonRecord::field(reply, "contr");
    // Must come before the rows are filled, because fillRow colours each price against contr_.
    // Without a number in the reply contr_ stays 0 and every price above 0 turns red.
    if (contr.is_number()) setContr(JsonRecord::getInt(reply, "contr"), true);
    fill(gGuildstore::kPropsTab, JsonRecord::field(reply, "shopVOs"));
    fill(gGuildstore::kGemTab, JsonRecord::field(reply, "gemVOs"));
}

void ArmyGroupStore::showTab(int tab) {
    for (int i = 0; i < 2; ++i) {
        if (auto p = layout_.find(kPanels[i])) p->setVisible(i == tab);
    }
}

void ArmyGroupStore::setContr(int64_t contr, bool first) {
    contr_ = contr;
    for (const char* name : kPanels) {
        auto panel = layout_.find(name);
        auto number = child<engine::Text>(panel, "num_donation");
        if (!number) continue;
        number->setString(std::to_string(contr));
        auto label = child<engine::Text>(panel, "text_donation");
        if (first && label) number->setPositionX(rightOf(label));
        first = false;
    }
}

void ArmyGroupStore::fill(int tab, const Json& list) {
    auto& rows = tab == gGuildstore::kPropsTab ? props_ : gems_;
    auto view = layout_.find<engine::ListView>(kLists[tab]);
    // A missing list or a value that is not an array leaves the tab empty and the other tab
    // unaffected.
    if (!list.is_array() || !view) return;
    std::vector<Row> read;
    for (const Json& vo : list) {
        if (!vo.is_object()) continue;
        const int64_t id = JsonRecord::getInt(vo, "templateId");
        // The range is checked on the 64-bit id before it is narrowed to int, so an oversized id
        // cannot wrap into a valid one.
        const gGuildstore::Row* cfg = id > 0 && id < 1000000 ? gGuildstore::find(static_cast<int>(id), tab) : nullptr;
        // A row the table does not know can be neither named nor priced.
        if (!cfg) {
            engine::logf("ArmyGroupStore: no store row {}_{}; left out", id, tab);
            continue;
        }
        read.push_back(Row{tab, static_cast<int>(id), vo, cfg, "", nullptr});
    }
    // Rows sort by unlock level first and by order within a level: level 1 with order 9 comes
    // before level 2 with order 1. Full ties keep the order of the reply.
    std::stable_sort(read.begin(), read.end(), [](const Row& a, const Row& b) {
        if (a.cfg->unlocklv != b.cfg->unlocklv) return a.cfg->unlocklv < b.cfg->unlocklv;
        return a.cfg->order < b.cfg->order;
    });
    for (Row& row : read) {
        // A pooled widget is taken first and the layout's model cloned otherwise. If neither works
        // the row is dropped before it is stored, so indexes count only rows that are shown.
        auto widget = std::dynamic_pointer_cast<engine::Widget>(preLoad::getPanel(kPool));
        if (!widget) {
            auto model = layout_.find("panel_tmpitem");
            widget = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
        }
        if (!widget) continue;
        widget->setVisible(true);
        // A recycled row may still carry the quality frame of a part it showed.
        if (auto icon = child<engine::ImageView>(widget, "img_icon")) {
            if (auto parent = icon->getParent()) parent->removeChildByName(ActUtils::kFrameName);
            icon->setScale(1);
        }
        row.widget = widget;
        view->pushBackCustomItem(widget);
        rows.push_back(std::move(row));
        // Filled after the move, so that nameLine is written into the stored row, where exchange
        // reads it later.
        fillRow(rows.back());
        // The button keeps an index rather than a reference, because later push_backs may move the
        // rows in memory.
        const size_t index = rows.size() - 1;
        std::weak_ptr<ArmyGroupStore> weak = std::static_pointer_cast<ArmyGroupStore>(shared_from_this());
        if (auto b = child(widget, "btn_exchange")) {
            DialogUtil::addClickEvent(b, [weak, tab, index] {
                if (auto w = weak.lock()) w->exchange(tab, index);
            });
        }
    }
}

// Draws one row from its table entry and reply element. The entry's type decides which table gives
// name, description and icon; if that table lacks the id, the name stays empty and only the
// quantity is shown.
void ArmyGroupStore::fillRow(Row& row) {
    const auto& w = row.widget;
    const gGuildstore::Row& cfg = *row.cfg;
    const std::string quantity = StringTemp::toNumText(cfg.count);
    auto icon = child<engine::ImageView>(w, "img_icon");
    std::string name, des;
    if (cfg.type == gGuildstore::kItem) {
        if (const auto* item = gItem::get(row.templateId)) {
            name = StringRes::text(item->name);
            des = StringRes::text(item->desc);
            if (icon) icon->loadTexture(item->icon);
        }
    } else if (cfg.type == gGuildstore::kPart) {
        if (const auto* part = parts::get(row.templateId)) {
            // A part's name and description are used as they stand, while items and units hold
            // string keys that go through StringRes.
            name = part->name;
            des = part->decript;
        }
        if (icon) ActUtils::initSignItem(icon, Json{{"type", 5}, {"baseId", row.templateId}, {"num", cfg.count}});
    } else if (cfg.type == gGuildstore::kUnit) {
        if (const auto* unit = Tank::get(row.templateId)) {
            name = StringRes::text(unit->name);
            des = StringRes::format(unit->dec, unit->load);
            if (icon) icon->loadTexture(unit->icon);
        }
    }
    row.nameLine = name + "x" + quantity;
    setText(w, "text_name", row.nameLine);
    setText(w, "text_des", des);
    if (auto count = child<engine::Text>(w, "text_count")) {
        count->setString(StringRes::format("item_num", JsonRecord::getInt(row.vo, "excount"), cfg.excount));
        // The count follows the name, so the name must already be set when its right edge is
        // measured.
        if (auto label = child<engine::Text>(w, "text_name")) count->setPositionX(rightOf(label));
    }
    if (auto price = child<engine::Text>(w, "text_price")) {
        price->setString(std::to_string(cfg.contr));
        price->setTextColor(priceColour(cfg.contr, contr_));
    }
    if (auto b = child<engine::Button>(w, "btn_exchange")) b->setTitleText(StringRes::text("exchange"));
    auto mask = child(w, "panel_mask");
    // Gem rows are never locked. A props row is locked unless the reply says exactly true, so a
    // missing flag locks it.
    const bool locked = row.tab == gGuildstore::kPropsTab && JsonRecord::field(row.vo, "unlock") != Json(true);
    if (mask) mask->setVisible(locked);
    if (locked) setText(mask, "text_unlock", StringRes::format("unlock_info", cfg.unlocklv));
}

// One balance pays for both tabs, so an exchange in either can make prices in the other
// unaffordable.
void ArmyGroupStore::recolourPrices() {
    for (const auto* list : {&props_, &gems_}) {
        for (const Row& row : *list) {
            if (auto price = child<engine::Text>(row.widget, "text_price"))
                price->setTextColor(priceColour(row.cfg->contr, contr_));
        }
    }
}

void ArmyGroupStore::exchange(int tab, size_t index) {
    const auto& list = rows(tab);
    if (index >= list.size()) return;
    const Row& row = list[index];
    // With a contribution of 50, a price of 50 goes through and 51 stops here without a request.
    if (row.cfg->contr > contr_) {
        FlyWordPrompt::prompt(StringRes::text("not_enough_contr"));
        return;
    }
    std::weak_ptr<ArmyGroupStore> weak = std::static_pointer_cast<ArmyGroupStore>(shared_from_this());
    // Both tabs send the same payload; only the action name tells the server which shop the id
    // belongs to.
    Connect::sendMsg(ArmyGroupData::kAction, kExchange[tab == gGuildstore::kGemTab ? 1 : 0],
                     Json{{"shopId", row.templateId}}, [weak, tab, index](const Json& reply) {
                         auto w = weak.lock();
                         // A reply after the window closed changes nothing.
                         if (!w || !w->getParent()) return;
                         // The row is looked up again from tab and index, as the reference used
                         // before sending may not outlive the wait.
                         auto& rows = tab == gGuildstore::kPropsTab ? w->props_ : w->gems_;
                         if (index >= rows.size()) return;
                         Row& r = rows[index];
                         // A field the reply lacks keeps its value.
                         if (JsonRecord::field(reply, "exCount").is_number()) {
                             // The reply spells the field exCount while the row's element uses
                             // excount, the name fillRow reads.
                             r.vo["excount"] = JsonRecord::getInt(reply, "exCount");
                             setText(
                                 r.widget, "text_count",
                                 StringRes::format("item_num", JsonRecord::getInt(reply, "exCount"), r.cfg->excount));
                         }
                         if (JsonRecord::field(reply, "contr").is_number())
                             w->setContr(JsonRecord::getInt(reply, "contr"), false);
                         // Runs after setContr so that the prices are compared with the new
                         // contribution.
                         w->recolourPrices();
                         FlyWordPrompt::prompt(StringRes::format("exchange_success", r.nameLine));
                     });
}

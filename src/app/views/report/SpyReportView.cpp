/*
 * Shows a spy report as a list of up to three rows: the target, its resources and its troops.
 * create() stores the context and calls build(), which clones one template panel per row and has a
 * fill method write into the clone. The record's type (city, place or strongpoint) selects the
 * resource panel, the wording of the lines and what the attack button does. The fill methods read
 * record_ and change only the row they are given.
 */
#include "app/views/report/SpyReportView.h"

#include <array>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/unit/WarRecord.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/kit/CityView.h"
#include "app/views/public/CardUtil.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Looks inside the given row, not the whole window, because cloned rows carry the same child names
// as their templates. A null block gives null.
NodePtr child(const NodePtr& block, const std::string& name) {
    return block ? engine::LayoutLoader::find(block, name, SpyReportView::kLayout) : nullptr;
}

std::string text(const Json& r, const char* key) { return JsonRecord::getText(r, key); }
int64_t num(const Json& r, const char* key) { return JsonRecord::getInt(r, key); }
// An empty name gives no brackets at all, so "Ada" without a guild stays "Ada", and with the guild
// "Red" becomes "Ada(Red)".
std::string paren(const std::string& name) { return name.empty() ? std::string() : "(" + name + ")"; }

// Two record keys have texts under other names; the remaining keys serve as text keys themselves.
std::string resourceName(std::string_view key) {
    if (key == "ferrum") return StringRes::text("iron_ore");
    if (key == "lead") return StringRes::text("vanadium");
    return StringRes::text(key);
}

constexpr std::array<const char*, 5> kResources{"ferrum", "oil", "lead", "titanium", "crystal"};
// Paired with kResources by index: "lead" at index 2 is written to text_spy_8. Reordering one
// array means reordering the other.
constexpr std::array<const char*, 5> kCityLines{"text_spy_6", "text_spy_7", "text_spy_8", "text_spy_9", "text_spy_10"};
constexpr int kSlots = 6;

}  // namespace

std::shared_ptr<ReportView> SpyReportView::create(const engine::NodePtr& parent, int kind, const Json& mail,
                                                  const Json& record, std::optional<int64_t> fromId, bool isChat) {
    auto view = PanelTabLayer::create<SpyReportView>(parent, Data{StringRes::text("spy_report"), std::nullopt});
    view->setName("SpyReportView");
    view->setContext(kind, mail, record, fromId, isChat);
    view->build();
    return view;
}

void SpyReportView::build() {
    if (!loadContent(kLayout)) return;
    // A member pointer of the derived class does not convert to the base type by itself, hence the
    // cast. It holds because the object called is this SpyReportView.
    onTap("btn_attack", static_cast<void (ReportView::*)()>(&SpyReportView::tapAttack));
    onTap("btn_del", &ReportView::tapDelete);
    auto list = ui_.find<engine::ListView>("listview_spy_report");
    if (!list) return;
    const bool city = num(record_, "type") == WarRecord::kSpyCity;
    auto target = ui_.find("panel_target_info");
    auto resources = ui_.find(city ? "panel_player_resource_info" : "panel_resource_info");
    auto troops = ui_.find("panel_troops_info");
    // The three templates are already held in local pointers, so they can still be cloned should
    // the list have been their owner.
    list->removeAllItems();
    auto add = [&list](const NodePtr& tmpl, const std::string& name, auto fill) {
        // A template the layout lacks leaves out its own row and the others still appear. A row is
        // filled before it joins the list.
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) return;
        row->setName(name);
        fill(row);
        list->pushBackCustomItem(row);
    };
    add(target, "section_target", [this](const NodePtr& row) { fillTarget(row); });
    add(resources, "section_resource", [this](const NodePtr& row) { fillResources(row); });
    add(troops, "section_troops", [this](const NodePtr& row) { fillTroops(row); });
}

void SpyReportView::fillTarget(const NodePtr& block) const {
    const Json& r = record_;
    const int64_t type = num(r, "type");
    std::string name = text(r, "tarName");
    // A place carries its level after the name, the other types their guild in brackets.
    name += type == WarRecord::kSpyPlace ? StringRes::format("LV2", num(r, "tarLv")) : paren(text(r, "tarGuildName"));
    CardUtil::setText(child(block, "text_spy_1"),
                      StringRes::format("spy_address", name, num(r, "tarX"), num(r, "tarY")));
    CardUtil::setText(
        child(block, "text_spy_2"),
        StringRes::format("spy_terrain", StringRes::text("terrain_" + std::to_string(num(r, "terrain")))));
    CardUtil::setText(child(block, "text_spy_3"),
                      StringRes::format("spy_time", WarRecord::shortTime(text(r, "recordTime"))));
    std::string holder;
    // This starting key stands for strongpoints, whose holder is read from tarPlayerName; the
    // other types replace it below and read defender. An empty name shows the "not_troops" text in
    // both cases.
    const char* key = "occupier";
    if (type == WarRecord::kSpyStrongpoint) {
        const std::string who = text(r, "tarPlayerName");
        holder = who.empty() ? StringRes::text("not_troops") : who + paren(text(r, "tarGuildName"));
    } else {
        key = type == WarRecord::kSpyPlace ? "game_player" : "garrison";
        const std::string who = text(r, "defender");
        holder = who.empty() ? StringRes::text("not_troops") : who + paren(text(r, "tarGuildName"));
    }
    CardUtil::setText(child(block, "text_spy_4"), StringRes::format(key, holder));
}

std::string SpyReportView::placeText(const Json& r) {
    const int64_t type = num(r, "type");
    const auto ordered = WarRecord::spyOrder(WarRecord::readPairs(text(r, "resource")));
    std::string out;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const auto& p = ordered[i];
        if (!(p.count > 0)) continue;
        // The number comes from the position in the ordered list, skipped entries included: counts
        // 5, 0, 3 use the keys ending in 1 and 3, not 1 and 2.
        const std::string n = std::to_string(i + 1);
        if (type == WarRecord::kSpyStrongpoint) {
            // Strongpoint amounts are scaled by 100 before display, so 0.25 is shown as 25.
            out += StringRes::format("occupy_per_add" + n, WarRecord::countText(p.count * 100), resourceName(p.key)) +
                   "\n";
        } else if (p.key == "exp") {
            out += StringRes::format("Rebel_report", WarRecord::countText(p.count) + "\n");
        } else {
            out += StringRes::format("spy_resource" + n, resourceName(p.key), WarRecord::countText(p.count)) + "\n";
        }
    }
    return out;
}

void SpyReportView::fillResources(const NodePtr& block) const {
    // Places and strongpoints put all their resources into a single text; a city has one line for
    // each of the five.
    if (num(record_, "type") != WarRecord::kSpyCity) {
        CardUtil::setText(child(block, "text_spy_5"), placeText(record_));
        return;
    }
    const auto res = WarRecord::readMap(text(record_, "resource"));
    for (size_t i = 0; i < kResources.size(); ++i) {
        const auto it = res.find(kResources[i]);
        // A resource the record leaves out still gets its line, with the amount 0, so no template
        // text remains there.
        const double amount = it == res.end() ? 0 : it->second;
        CardUtil::setText(child(block, kCityLines[i]),
                          StringRes::format("res_max_rob", resourceName(kResources[i]), StringTemp::toNumText(amount)));
    }
}

void SpyReportView::fillTroops(const NodePtr& block) const {
    for (const auto& t : WarRecord::readTriples(text(record_, "tarTroops"))) {
        // In a triple, a is the unit id, b the count and c the slot, counted from 1. Slot 6 is the
        // last one accepted; slot 0, slot 7 or a count of 0 is skipped and that slot keeps its
        // template look.
        if (t.b <= 0 || t.c < 1 || t.c > kSlots) continue;
        const auto* unit = Tank::get(static_cast<int>(t.a));
        if (!unit) {
            engine::logf("SpyReportView: unit {} is not in the tables; its slot stays", t.a);
            continue;
        }
        const std::string n = std::to_string(t.c);
        CardUtil::changePic(child(block, "icon_troop_" + n), unit->icon);
        CardUtil::setText(child(block, "text_troops_" + n),
                          StringRes::format("troops_name_count", StringRes::text(unit->name), t.b));
    }
}

void SpyReportView::tapAttack() {
    const Json& r = record_;
    if (num(r, "type") == WarRecord::kSpyStrongpoint) {
        // The coordinates are copied out before close(), because r refers to the record inside
        // this view. For a strongpoint x and y are passed on as terr and sId, not as a map
        // position.
        const int64_t terr = num(r, "x"), sId = num(r, "y");
        close();
        if (auto city = CityView::scene()) TerritoriesContend::checkCanAtk(city, terr, sId, std::nullopt);
        return;
    }
    // Cities and places take the shared way: ask the march time, close, then open the troops
    // window.
    attackTarget();
}

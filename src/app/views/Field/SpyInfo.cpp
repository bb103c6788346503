/*
 * Shows a spy record as a framed report of three list rows: the target, its resources and its
 * troops. Creating a report first passes the record's crystal on to the player data, then loads
 * the layouts, connects the buttons and fills one cloned template per row. The record's type
 * decides both which resource template is cloned and how it is filled, so the two choices have to
 * agree. The buttons reach the report through weak pointers, and the server requests start from
 * them. The two price and experience formulas are static and need no report.
 */
#include "app/views/Field/SpyInfo.h"

#include <cmath>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/WorldCellKinds.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/TroopsView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The text of a cell kind's name; empty (logged) for a kind without a row.
std::string kindName(long long resType) {
    auto key = resName::get(resType);
    if (!key) {
        engine::logf("SpyInfo: no cell kind {}", resType);
        return {};
    }
    return StringRes::text(*key);
}

std::string paren(const std::string& inner) { return "(" + inner + ")"; }

// A null block gives a null child, so the fill methods need no check of their own before a lookup.
NodePtr child(const NodePtr& block, const std::string& name) {
    return block ? engine::LayoutLoader::find(block, name, SpyInfo::kLayout) : nullptr;
}

// The plunder lines: label, robVO field, cell kind of the resource's name.
struct RobLine {
    const char* label;
    const char* field;
    int kind;
};
// The kinds do not follow the row order: crystal is kind 1 but comes last, on text_spy_10.
constexpr RobLine kRobLines[] = {{"text_spy_6", "fe", 2},
                                 {"text_spy_7", "oil", 3},
                                 {"text_spy_8", "lead", 4},
                                 {"text_spy_9", "taitan", 5},
                                 {"text_spy_10", "crystal", 1}};
constexpr int kSlots = 6;

}  // namespace

// At level 1 the power is 1, so type 1 costs 135 and type 2 costs 270. Higher levels give
// fractions, which are left to the caller to round.
double SpyInfo::needCrystal(int type, double level) { return std::pow(level, 1.3) * 135.0 * type; }

// Level 4 gives 4^2.5 = 32, then 50 * 82 = 4100. Level 2 gives about 2782.84, which becomes 2783.
int64_t SpyInfo::campExperience(double spylv) {
    return static_cast<int64_t>(std::ceil(50.0 * (std::pow(spylv, 2.5) + 50.0)));
}

// A record that is not an object is replaced by an empty one, so the lookups always have an object
// to read. Building is a separate step after construction because it needs a shared pointer to the
// report, which does not exist inside the constructor.
std::shared_ptr<SpyInfo> SpyInfo::create(const Json& record, bool isNpc) {
    auto spy = std::shared_ptr<SpyInfo>(new SpyInfo(record.is_object() ? record : Json::object(), isNpc));
    // A record without a crystal field must not touch the player's balance, hence the test before
    // the copy.
    if (spy->record_.contains("crystal") && PlayerData::hasInstance()) {
        auto pd = PlayerData::getInstanse();
        if (pd->hasBasicData()) pd->setBasicField("crystal", JsonRecord::getInt(spy->record_, "crystal"));
    }
    spy->build();
    return spy;
}

void SpyInfo::build() {
    setName("SpyInfo");
    setContentSize({640, 1136});
    frame_ = engine::LayoutLoader::load(kFrameLayout);
    content_ = engine::LayoutLoader::load(kLayout);
    // If either layout is missing, nothing is attached and the caller still receives a report,
    // only an empty one.
    if (!frame_.root || !content_.root) return;
    addChild(frame_.root);
    frame_.root->addChild(content_.root);
    CardUtil::setText(frame_, "text_title", StringRes::text("spy_2"));
    // The buttons are descendants of this node, so a strong pointer in their listeners would form
    // a cycle and keep the report alive.
    std::weak_ptr<SpyInfo> weak = std::static_pointer_cast<SpyInfo>(ptr());
    auto on = [&weak](const NodePtr& button, void (SpyInfo::*fn)()) {
        if (!button) return;
        DialogUtil::addClickEvent(button, [weak, fn] {
            // The locked pointer holds the report for the length of the call, even when the
            // handler takes it off its parent.
            if (auto self = weak.lock()) ((*self).*fn)();
        });
    };
    on(frame_.find("btn_close"), &SpyInfo::remove);
    on(content_.find("btn_attack"), &SpyInfo::attack);
    on(content_.find("btn_del"), &SpyInfo::deleteReport);
    if (auto button = content_.find("btn_attack")) button->setVisible(JsonRecord::getInt(record_, "canAtk") == 1);

    auto list = content_.find<engine::ListView>("listview_spy_report");
    auto target = content_.find("panel_target_info");
    const bool base = JsonRecord::getInt(record_, "type") == kTypeBase;
    auto resources = content_.find(base ? "panel_player_resource_info" : "panel_resource_info");
    auto troops = content_.find("panel_troops_info");
    if (!list) return;
    // The templates were looked up above, before this call, so their pointers hold them even if
    // they are items of the list being emptied.
    list->removeAllItems();
    // Clones a template, fills the copy and appends it. A template that cannot be cloned costs
    // just its own row.
    auto add = [&list](const NodePtr& tmpl, auto fill) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) return;
        fill(row);
        list->pushBackCustomItem(row);
    };
    add(target, [this](const NodePtr& row) { fillTarget(row); });
    add(resources, [this](const NodePtr& row) { fillResources(row); });
    add(troops, [this](const NodePtr& row) { fillTroops(row); });
}

// A base is named by player and guild, any other target by its cell kind; both end with the point
// in brackets. Player P of guild G at point "12,40" reads "P(G)(12,40)" after the label.
void SpyInfo::fillTarget(const NodePtr& block) const {
    const Json& r = record_;
    const std::string guild = JsonRecord::getText(r, "guildName");
    std::string target = StringRes::text("spy_3");
    if (JsonRecord::getInt(r, "type") == kTypeBase) {
        target += JsonRecord::getText(r, "playerName") + paren(guild);
    } else {
        target += kindName(JsonRecord::getInt(r, "spyAdd"));
    }
    target += paren(JsonRecord::getText(r, "point"));
    CardUtil::setText(child(block, "text_spy_1"), target);

    const auto* terrain = gWorldTerrain::get(JsonRecord::getInt(r, "terrainId"));
    CardUtil::setText(child(block, "text_spy_2"), StringRes::text("spy_4") + (terrain ? terrain->name : ""));
    CardUtil::setText(child(block, "text_spy_3"), StringRes::text("spy_5") + JsonRecord::getText(r, "time"));
    const std::string defend = JsonRecord::getText(r, "defend");
    std::string stationed = StringRes::text("spy_6");
    // With no defender the line keeps its label alone, without empty guild brackets.
    if (!defend.empty()) stationed += defend + paren(guild);
    CardUtil::setText(child(block, "text_spy_4"), stationed);
}

// The base case comes first and returns, as its template has five plunder labels. The other
// template has one label, which takes either the rebel camp's figure or up to three lines of text.
void SpyInfo::fillResources(const NodePtr& block) const {
    const Json& r = record_;
    if (JsonRecord::getInt(r, "type") == kTypeBase) {
        const Json& rob = JsonRecord::field(r, "robVO");
        for (const auto& line : kRobLines) {
            CardUtil::setText(child(block, line.label),
                              StringRes::format("res_max_rob", kindName(line.kind),
                                                StringTemp::toNumText(JsonRecord::getNumber(rob, line.field))));
        }
        return;
    }
    std::string text;
    if (isNpc_) {
        text = StringRes::format("Rebel_report", campExperience(JsonRecord::getNumber(r, "spylv")));
    } else {
        const double yield = JsonRecord::getNumber(r, "yield");
        const double yieldUp = JsonRecord::getNumber(r, "yieldUp");
        const double gathering = JsonRecord::getNumber(r, "nowGather");
        text = StringRes::format("spy_7", kindName(JsonRecord::getInt(r, "spyAdd")) + StringTemp::toNumText(yield));
        // yieldUp is a multiplier, so the line appears only above 1: a yield of 200 with 1.5 shows
        // 300.
        if (yieldUp > 1) text += "\n" + StringRes::format("spy_8", yieldUp * yield);
        if (gathering > 0) text += "\n" + StringRes::format("spy_9", gathering);
    }
    CardUtil::setText(child(block, "text_spy_5"), text);
}

// Places each army by its own 1-based index rather than by its position in the array, so the
// entries may come in any order or leave slots out.
void SpyInfo::fillTroops(const NodePtr& block) const {
    const Json& armies = JsonRecord::field(record_, "armies");
    if (!armies.is_array()) return;
    for (const auto& entry : armies) {
        const int64_t index = JsonRecord::getInt(entry, "index");
        // Label and icon names are built from the index, so anything outside 1 to 6 is logged and
        // skipped.
        if (index < 1 || index > kSlots) {
            engine::logf("SpyInfo: troop slot {} is off the formation", index);
            continue;
        }
        const std::string slot = std::to_string(index);
        auto label = child(block, "text_troops_" + slot);
        const int64_t count = JsonRecord::getInt(entry, "count");
        if (count <= 0) {
            CardUtil::setText(label, "");
            continue;
        }
        const auto* unit = Tank::get(static_cast<int>(JsonRecord::getInt(entry, "id")));
        if (!unit) {
            engine::logf("SpyInfo: no unit {}", JsonRecord::getInt(entry, "id"));
            continue;
        }
        CardUtil::changePic(child(block, "icon_troop_" + slot), unit->icon);
        CardUtil::setText(label, StringRes::text(unit->name) + paren(std::to_string(count)));
    }
}

// Asks for the travel time first and opens the troops window from the reply. The position is
// copied into the callback because the report may be gone by then; terrainId is not sent, only
// handed on to the window.
void SpyInfo::attack() {
    const Json pos{{"x", JsonRecord::field(record_, "x")},
                   {"y", JsonRecord::field(record_, "y")},
                   {"terrainId", JsonRecord::field(record_, "terrainId")}};
    std::weak_ptr<SpyInfo> weak = std::static_pointer_cast<SpyInfo>(ptr());
    Connect::sendMsg(
        "WorldAction", "getMoveTime", Json{{"x", pos["x"]}, {"y", pos["y"]}}, [weak, pos](const Json& data) {
            auto scene = gWorldScene.lock();
            if (scene) {
                TroopsView::open(scene, kTroopsAttack, Json{{"time", JsonRecord::field(data, "time")}, {"pos", pos}});
            }
            // Closes the report even when there is no scene to open the window on.
            if (auto self = weak.lock()) self->remove();
        });
}

// Closes at once without waiting for a reply. The id is read from the record before the report is
// removed.
void SpyInfo::deleteReport() {
    Connect::sendMsg("MailAction", "delMail",
                     Json{{"id", JsonRecord::field(record_, "recordId")}, {"type", kReportBox}});
    remove();
}

void SpyInfo::remove() { removeFromParent(); }

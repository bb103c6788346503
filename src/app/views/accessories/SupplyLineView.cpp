/*
 * Runs the supply line window: its stages, their attack and detail buttons, the paid reset and the
 * sweep. The layout and its stage rows are kept outside the window, so attach() borrows them and
 * request() fetches the state, which draw() stores in missions_ and puts on the rows; a reset
 * reply ends in draw() too. A sweep is a chain of one request at a time: sweepFrom() finds a stage
 * and sends, swept() stores the result and pauses, then sweepFrom() goes on. sweepRun_ and
 * sweepAt_ make replies and pauses of an ended sweep count for nothing.
 */
#include "app/views/accessories/SupplyLineView.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/parts.h"
#include "app/data/supply_mission.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

constexpr const char* kStarLit = "res/pic/supply_line/star_lit.png";
constexpr const char* kStarDim = "res/pic/supply_line/star_dim.png";
constexpr float kStageSpacing = 50;
constexpr float kHelpSpacing = 20;

PlayerData& player() { return *PlayerData::getInstanse(); }

// Lets a lookup in a missing root give null, which the callers below pass on.
engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

std::shared_ptr<engine::Button> buttonIn(const engine::NodePtr& root, std::string_view name) {
    return engine::nodeCast<engine::Button>(child(root, name));
}

// Searches the kept layout, not the window's own children, and gives null while no layout is
// loaded.
engine::NodePtr layoutNode(std::string_view name) {
    const auto* u = SupplyLineView::ui();
    return u ? child(u->layout.root, name) : nullptr;
}

void enable(const std::shared_ptr<engine::Button>& b, bool on) {
    if (b) SpecialView::setEnabled(b, on);
}

void titleKey(const std::shared_ptr<engine::Button>& b, std::string_view key) {
    if (b) b->setTitleText(StringRes::text(key));
}

bool isOpen(const Json& record) { return JsonRecord::getBool(record, "unlock"); }
// A record without a state reads as -1 and so cannot be attacked; only an explicit 0 on an open
// stage counts.
bool mayAttack(const Json& record) { return isOpen(record) && JsonRecord::getInt(record, "state", -1) == 0; }
// Narrows mayAttack() to three stars: an open stage with state 0 and 2 stars can be attacked but
// not swept.
bool sweepable(const Json& record) { return mayAttack(record) && JsonRecord::getInt(record, "star") == 3; }

// White leaves the switch and meets the return at the end, which also catches a value outside the
// enum.
engine::Color3B colourOf(supply_mission::Colour c) {
    switch (c) {
        case supply_mission::Colour::Green:
            return CommonColor::Green;
        case supply_mission::Colour::Blue:
            return CommonColor::Blue;
        case supply_mission::Colour::Purple:
            return CommonColor::Purple;
        case supply_mission::Colour::White:
            break;
    }
    return CommonColor::White;
}

RichLine oneRun(std::string text, engine::Color3B colour) {
    RichLine line;
    line.runs.push_back(RichRun{std::move(text), colour, 24, "", nullptr});
    return line;
}

// The badge record's counter the combat centre and the city read.
void writeTips(int count) {
    auto& tips = player().getGametipsVO;
    // The record may not be an object yet, and the key can only be set on one.
    if (!tips.is_object()) tips = Json::object();
    tips["supplyTips"] = count;
}

// "%sx%d " for experience, prestige and each dropped part, joined.
std::string sweepToast(const Json& reply) {
    std::string out = fmt::format("{}x{} ", StringRes::text("exp"), JsonRecord::getInt(reply, "exp"));
    out += fmt::format("{}x{} ", StringRes::text("prestige"), JsonRecord::getInt(reply, "pre"));
    const Json& drops = JsonRecord::field(reply, "drops");
    // A reply without a drop list still gives the experience and prestige part of the toast.
    if (!drops.is_array()) return out;
    for (const Json& d : drops) {
        const int64_t id = JsonRecord::getInt(d, "baseId");
        // The range is tested before the cast, since an id too large for an int could otherwise
        // turn into that of another part.
        const parts::Row* part = id > 0 && id < INT32_MAX ? parts::get(static_cast<int>(id)) : nullptr;
        if (!part) {
            engine::logf("SupplyLineView: a sweep dropped the unknown part {}; left out of the toast", id);
            continue;
        }
        out += fmt::format("{}x{} ", part->name, JsonRecord::getInt(d, "num"));
    }
    return out;
}

}  // namespace

// ---- the kept layout ----------------------------------------------------------------

void SupplyLineView::uiLoad() {
    // Fills the kept Ui when the layout is loaded: the template leaves the list and one row per
    // table stage is cloned from it. The rows are held in ui.rows, so they survive being taken out
    // of the list.
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.list = ui.layout.find<engine::ListView>("ListView_line");
        ui.rowTemplate = ui.layout.find("Panel_line");
        // The template stands in the list; the stage rows are copies of it.
        if (ui.list) ui.list->removeAllItems();
        if (!ui.rowTemplate) return;
        ui.rowTemplate->removeFromParent(false);
        for (const auto& stage : supply_mission::rows()) {
            auto row = CardUtil::cloneRow(ui.rowTemplate);
            // A failed copy ends the building with fewer rows; draw() limits itself to the rows
            // that exist.
            if (!row) break;
            row->setTag(stage.id);
            // The icon is set only here, in table order, while draw() pairs records with rows by
            // position. The server's list must follow the table's order for icon and stage to
            // match.
            if (const Tank::Row* unit = Tank::get(stage.maintank))
                CardUtil::changePic(child(row, "Image_icon"), unit->icon);
            CardUtil::setText(child(row, "Text_name"), StringRes::text(stage.name));
            if (auto attack = buttonIn(row, "Button_attack")) showShader::buttonToGray(attack);
            ui.rows.push_back(row);
        }
    });
}

const SupplyLineView::Ui* SupplyLineView::ui() { return keptOf<Ui>().get(); }

void SupplyLineView::resetForTests() { keptOf<Ui>().reset(); }

// ---- the window ---------------------------------------------------------------------------

std::shared_ptr<SupplyLineView> SupplyLineView::create(const engine::NodePtr& parent) {
    // attach() comes after the creation because its handlers need shared_from_this(), which works
    // only once a shared pointer owns the view. Adding the window to the parent is left to the
    // caller.
    auto view = PanelTabLayer::create<SupplyLineView>(parent, Data{StringRes::text("supply_line_title"), std::nullopt});
    view->setName("SupplyLineView");
    view->attach();
    return view;
}

void SupplyLineView::open(const engine::NodePtr& parent, const Json&) {
    if (!parent) {
        engine::log("SupplyLineView: no parent to open on");
        return;
    }
    auto view = create(parent);
    parent->addChild(view);
    view->request(true);
}

std::weak_ptr<SupplyLineView> SupplyLineView::weakSelf() {
    // The base class hands out a pointer to its own type, hence the cast. Not usable in a
    // constructor, where no shared pointer owns the object yet.
    return std::static_pointer_cast<SupplyLineView>(shared_from_this());
}

void SupplyLineView::attach() {
    uiLoad();
    const Ui* u = ui();
    if (!u) {
        engine::logf("SupplyLineView: no layout {}; the window stays empty", kLayout);
        return;
    }
    // A node has one parent, so the kept layout can be in one window only. The earlier window
    // notices the loss in draw(), which then does nothing.
    if (u->layout.root->getParent()) {
        engine::log("SupplyLineView: a second window takes the layout from the first");
        u->layout.root->removeFromParent(false);
    }
    addChild(u->layout.root);
    // Hidden until draw() has a state, so rows left from an earlier window are not seen.
    if (u->list) u->list->setVisible(false);

    // The layout outlives the window, so its buttons are wired again for each new one, weakly so
    // that they do not hold a closed window.
    auto weak = weakSelf();
    titleKey(buttonIn(u->layout.root, "Button_reset"), "supply_reset");
    titleKey(buttonIn(u->layout.root, "Button_sweep"), "supply_sweep");
    DialogUtil::addClickEvent(layoutNode("Button_reset"), [weak] {
        if (auto self = weak.lock()) self->tapReset();
    });
    DialogUtil::addClickEvent(layoutNode("Button_sweep"), [weak] {
        if (auto self = weak.lock()) self->tapSweep();
    });
    DialogUtil::addClickEvent(layoutNode("Button_descript"), [weak] {
        if (auto self = weak.lock()) DescriptView::open(self, DescriptCfg::find("SupplyLine"), kHelpSpacing);
    });
    // Only the titles are set here. The row taps need the stage's record and are wired in
    // drawRow().
    for (const auto& row : u->rows) {
        titleKey(buttonIn(row, "Button_attack"), "attack");
        titleKey(buttonIn(row, "Button_des"), "supply_detail");
    }
}

// The reply is dropped if the window is gone by then. Opening passes true for waitLayer, a later
// refresh false.
void SupplyLineView::request(bool waitLayer) {
    auto weak = weakSelf();
    Connect::sendMsg(
        kAction, "getSupplyInfo", Json(),
        [weak](const Json& reply) {
            if (auto self = weak.lock()) self->draw(reply);
        },
        waitLayer);
}

void SupplyLineView::updateFromServer() {
    engine::log("SupplyLineView: updateFromServer, the state is asked for again");
    request(false);
}

void SupplyLineView::draw(const Json& state) {
    const Ui* u = ui();
    // A reply can arrive after another window took the layout; drawing then would put this
    // window's state on the other one.
    if (!u || u->layout.root->getParent() != this) return;
    cost_ = JsonRecord::getInt(state, "cost");
    const Json& missions = JsonRecord::field(state, "missions");
    // Kept as a copy because a sweep changes the records later. Without a list it becomes an empty
    // array, so the loops over it simply do nothing.
    missions_ = missions.is_array() ? missions : Json::array();
    if (!missions.is_array()) engine::log("SupplyLineView: a state without its stage list; drawn empty");
    if (missions_.size() > u->rows.size()) {
        engine::logf("SupplyLineView: {} stage records for {} rows; the rest are not shown", missions_.size(),
                     u->rows.size());
    }
    attackable_ = 0;
    // The list is emptied and refilled from the kept rows, so a row without a record in this state
    // disappears.
    if (u->list) u->list->removeAllItems();
    // Stops at the shorter of the two: 12 records for 10 rows draw 10, and only those 10 can add
    // to attackable_.
    for (size_t i = 0; i < missions_.size() && i < u->rows.size(); ++i) {
        drawRow(i, missions_[i]);
        if (mayAttack(missions_[i])) ++attackable_;
        if (u->list) u->list->pushBackCustomItem(u->rows[i]);
    }
    writeTips(attackable_);
    setRemain();
    CardUtil::setText(layoutNode("Text_count"), std::to_string(JsonRecord::getInt(state, "reset")));
    // Worked out from the new records, which also brings the button back after a refused sweep
    // left it grey.
    setSweepEnabled(canSweep(missions_));
    enable(buttonIn(u->layout.root, "Button_reset"), JsonRecord::getInt(state, "reset") > 0);
    if (u->list) u->list->setVisible(true);
}

// Expects a loaded layout and an index below the number of rows; both callers test this. Also used
// after a sweep to redraw a single stage.
void SupplyLineView::drawRow(size_t index, const Json& record) {
    const WidgetPtr& row = ui()->rows[index];
    for (int k = 1; k <= 3; ++k) {
        auto star = child(row, "Image_star_" + std::to_string(k));
        if (!star) continue;
        // Star k is lit when the record has at least k: with 2 stars the first two are lit and the
        // third is dim.
        CardUtil::changePic(star, JsonRecord::getInt(record, "star") >= k ? kStarLit : kStarDim);
    }
    enable(buttonIn(row, "Button_attack"), mayAttack(record));
    const bool locked = !isOpen(record);
    if (auto lock = child(row, "Image_lock")) lock->setVisible(locked);
    // Rows are reused between states, so an open stage must be set back to normal in case the row
    // was grey before.
    if (auto icon = child(row, "Image_icon")) locked ? showShader::toGray(icon) : showShader::toNormal(icon);

    const int64_t id = JsonRecord::getInt(record, "missionId");
    const supply_mission::Row* stage = supply_mission::get(id);
    if (!stage) engine::logf("SupplyLineView: row {} names the unknown stage {}", index + 1, id);
    // An unknown stage gets an empty name, so the one drawn earlier on this row does not stay.
    CardUtil::setText(child(row, "Text_name"), stage ? StringRes::text(stage->name) : std::string());

    auto weak = weakSelf();
    // The record is captured by value, as the tap comes long after the reply is gone. The player's
    // level is read at the tap, so the text fits the level of that moment.
    DialogUtil::addClickEvent(child(row, "Button_des"), [weak, record] {
        if (auto self = weak.lock()) {
            DescriptView::open(self, stageDescript(record, player().basic().lv), kStageSpacing);
        }
    });
    DialogUtil::addClickEvent(buttonIn(row, "Button_attack"), [weak, record] {
        if (auto self = weak.lock()) TroopsView::open(self, TroopsSetView::kSupplyLine, record);
    });
}

RichDescript SupplyLineView::stageDescript(const Json& record, int64_t playerLevel) {
    RichDescript d;
    const supply_mission::Row* stage = supply_mission::get(JsonRecord::getInt(record, "missionId"));
    // Shown only below the unlock level: for a stage that opens at 30, a player at 29 sees the
    // line and one at 30 does not.
    if (stage && stage->unlock > playerLevel) {
        d.lines.push_back(oneRun(StringRes::format("level_unlock", stage->unlock), CommonColor::Red));
    }
    if (JsonRecord::getInt(record, "star") == 3) {
        d.lines.push_back(oneRun(StringRes::text("already_failed"), CommonColor::White));
    } else {
        d.lines.push_back(oneRun(StringRes::text("saodang_limit"), CommonColor::Red));
    }
    d.lines.push_back(oneRun(StringRes::text("random_things"), CommonColor::White));
    // An unknown stage still gets the star line and the heading; only its own lines are left out.
    if (!stage) return d;
    for (const auto& l : stage->descript) {
        RichLine line = oneRun(StringRes::text(l.key), colourOf(l.colour));
        line.intervalEnabled = true;
        d.lines.push_back(std::move(line));
    }
    return d;
}

// Walks the stages as sweepFrom() does and gives up at the first locked one, so the button is on
// only when a sweep from 0 would find a stage. A swept stage followed by an open, untried
// three-star one gives true; a locked stage in front of it gives false.
bool SupplyLineView::canSweep(const Json& missions) {
    if (!missions.is_array()) return false;
    for (const Json& m : missions) {
        if (!isOpen(m)) return false;
        if (sweepable(m)) return true;
    }
    return false;
}

void SupplyLineView::setSweepEnabled(bool on) {
    enable(buttonIn(ui() ? ui()->layout.root : nullptr, "Button_sweep"), on);
}

void SupplyLineView::setRemain() {
    writeTips(attackable_);
    CardUtil::setText(layoutNode("Text_remain"), StringRes::format("remain_atk", attackable_));
}

// ---- reset ------------------------------------------------------------------------------

void SupplyLineView::tapReset() {
    // Taken once and carried through the prompts, so the price the player confirms is the one
    // deducted, even if a new state changes cost_ meanwhile.
    const long long price = cost_;
    const long long gold = player().basic().gold;
    if (gold < price) {
        PromptView::goldUnenought(price, gold);
        return;
    }
    auto weak = weakSelf();
    // Asks for the price and sends on OK. Kept as a function because it runs either at once or
    // after the warning below.
    auto confirm = [weak, price] {
        PromptView::type2(StringRes::text("notice"), StringRes::format("reset_supplyline", price),
                          StringRes::text("ok"), StringRes::text("cancel"), [weak, price] {
                              if (auto self = weak.lock()) self->sendReset(price);
                          });
    };
    // Looks for open stages that can still be attacked, up to the first locked one. If there is
    // one, the player is warned first and the price question follows only after OK.
    bool untried = false;
    for (const Json& m : missions_) {
        if (!isOpen(m)) break;
        if (mayAttack(m)) untried = true;
    }
    if (!untried) {
        confirm();
        return;
    }
    PromptView::type2(StringRes::text("notice"), StringRes::text("have_not_challenge"), StringRes::text("ok"),
                      StringRes::text("cancel"), confirm);
}

void SupplyLineView::sendReset(long long price) {
    auto weak = weakSelf();
    Connect::sendMsg(kAction, "reset", Json(), [weak, price](const Json& reply) {
        auto& pd = player();
        // The price is deducted here, as gold is not read from the reply. It happens before the
        // window is looked up, so a closed window does not leave the old amount.
        pd.setBasicField("gold", pd.basic().gold - price);
        if (auto self = weak.lock()) self->draw(reply);
    });
}

// ---- sweep ------------------------------------------------------------------------------

void SupplyLineView::tapSweep() {
    if (player().basic().vipLv < kSweepVip) {
        PromptView::type1(StringRes::text("notice"), StringRes::format("sweep_lock", kSweepVip), StringRes::text("ok"));
        return;
    }
    if (sweeping()) return;
    setSweepEnabled(false);
    // Raised before sweepFrom(), which captures the number for its replies.
    ++sweepRun_;
    sweepFrom(0);
}

// Sends at most one request, for the first stage from this index that can be swept, and returns;
// swept() continues the chain. With stages 0 and 2 sweepable and 1 at two stars, it sends 0 and,
// once called again with 1, skips to 2.
void SupplyLineView::sweepFrom(size_t from) {
    for (size_t i = from; i < missions_.size(); ++i) {
        const Json& m = missions_[i];
        // A locked stage ends the sweep. The button is judged again by the records, which swept()
        // has updated on the way.
        if (!isOpen(m)) {
            sweepAt_.reset();
            setSweepEnabled(canSweep(missions_));
            return;
        }
        if (!sweepable(m)) continue;
        // Set before the request goes out, because the reply is compared with it.
        sweepAt_ = i;
        auto weak = weakSelf();
        const unsigned run = sweepRun_;
        Connect::sendMsg(
            kAction, "cleanOut", Json{{"mid", JsonRecord::getInt(m, "missionId")}},
            [weak, run, i](const Json& reply) {
                auto self = weak.lock();
                // A reply counts only while the window lives, the same run is on and this stage is
                // the one awaited; otherwise it would change records that are no longer being
                // swept.
                if (self && self->sweepRun_ == run && self->sweepAt_ == i) self->swept(i, reply);
            },
            true,
            // A refused sweep ends it; the button stays grey until the next state.
            [weak, run](int) {
                auto self = weak.lock();
                if (self && self->sweepRun_ == run) self->sweepAt_.reset();
            });
        return;
    }
    sweepAt_.reset();
}

void SupplyLineView::swept(size_t index, const Json& reply) {
    // Counted down locally, as a sweep reply is not a full state; the floor of 0 keeps the label
    // and the badge from going negative.
    attackable_ = std::max(0, attackable_ - 1);
    setRemain();
    player().setBasicField("energy", JsonRecord::getInt(reply, "energy"));
    Json& record = missions_[index];
    // A reply without a state is taken as 1, so the stage no longer counts as open to attack and
    // canSweep() passes over it.
    record["state"] = JsonRecord::getInt(reply, "state", 1);
    // The row's attack button follows the new state, and its taps carry the new record.
    if (const Ui* u = ui(); u && index < u->rows.size()) drawRow(index, record);
    FlyWordPrompt::prompt(sweepToast(reply));
    auto weak = weakSelf();
    const unsigned run = sweepRun_;
    // The next request waits for the pause. By then the sweep may have been stopped or the window
    // taken off its parent, so both are tested before going on.
    NodeTranslator::showInterceptView(kSweepPause, [weak, run, index] {
        auto self = weak.lock();
        if (!self || self->sweepRun_ != run || !self->getParent()) return;
        // On from the next stage: the one swept is done, whatever its reply said.
        self->sweepFrom(index + 1);
    });
}

// Clearing sweepAt_ alone would not be enough, since the pause callback looks only at the run
// number. Raising that number makes pending replies and pauses end without effect.
void SupplyLineView::stopSweep() {
    ++sweepRun_;
    sweepAt_.reset();
}

void SupplyLineView::onExit() {
    // Ends the sweep before the base class handles the exit, so no further stage is sent for a
    // window that has left the scene.
    stopSweep();
    PanelTabLayer::onExit();
}

/*
 * Lets the player place units and generals in numbered slots, in two views over one model.
 * CanBattleList holds what is available, CurrentBattleList what is placed and RemainBattleList
 * what is left for the pickers, so a change of slots must be followed by excuteRemain. build
 * prepares all this but draws no slots; updateSetTroops or selectType must follow. Taps, picks and
 * fills go through updateBattleList, which stores the shown view's slots, updates the rest and
 * redraws. The right button sends the line-up, except for the defence type, which is stored in
 * destroy.
 */
#include "app/views/troops/TroopsSetView.h"

#include <chrono>
#include <random>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/data/pve_mission.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/LevelDetailView.h"
#include "app/views/troops/SelectRoleView.h"
#include "app/views/troops/SelectTroopsView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace fm = ::Formation;
using engine::Json;

namespace {

// The blurb texts are numbered from 1 up to this value.
constexpr int kBlurbs = 30;

// Seeded once from the clock when the module loads; the first value is thrown away.
std::mt19937& blurbRandom() {
    static std::mt19937 rng = [] {
        std::mt19937 r(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        r();
        return r;
    }();
    return rng;
}
// Calls blurbRandom during static initialisation, so seeding doesn't wait for the first window.
// Nothing reads the constant itself, hence maybe_unused.
[[maybe_unused]] const bool kSeeded = (blurbRandom(), true);

PlayerData& player() { return *PlayerData::getInstanse(); }

std::shared_ptr<engine::Text> textIn(const engine::NodePtr& root, std::string_view name, std::string_view path) {
    return engine::LayoutLoader::find<engine::Text>(root, name, path);
}

// Accepts a missing widget, so a layout that lacks a text just doesn't show it.
void setText(const std::shared_ptr<engine::Text>& t, std::string_view s) {
    if (t) t->setString(s);
}

void show(const engine::NodePtr& n, bool on) {
    if (n) n->setVisible(on);
}

engine::Color4B opaque(const engine::Color3B& c) { return engine::Color4B{c.r, c.g, c.b, 255}; }

// The upper bound keeps the cast to int lossless; ids outside the range get null, like an unknown
// unit.
const Tank::Row* unitRow(int64_t id) { return id > 0 && id <= 1000000000 ? Tank::get(static_cast<int>(id)) : nullptr; }
const gGeneral::Row* generalRow(int64_t id) {
    return id > 0 && id <= 1000000000 ? gGeneral::get(static_cast<int>(id)) : nullptr;
}

std::string number(int64_t n) { return std::to_string(n); }

}  // namespace

std::shared_ptr<TroopsSetView> TroopsSetView::create(const engine::NodePtr& parent, const Json* data) {
    std::shared_ptr<TroopsSetView> view(new TroopsSetView());
    // build calls shared_from_this, which needs a shared pointer that already owns the view, so
    // this work can't be done in the constructor.
    view->build(parent, data);
    return view;
}

// The order of steps matters: lead and the candidates must be set before initData, which matches
// the stored troops against both, and readFormat comes last because it replaces the slots for
// stage and legion fights.
void TroopsSetView::build(const engine::NodePtr& parent, const Json* data) {
    setName("TroopsSetView");
    parent_ = parent;
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("TroopsSetView: {} did not load; the editor shows nothing", kLayout);
    } else {
        addChild(layout_.root);
    }
    // The order must follow the Kind values, because selectType and the drawing code index panels_
    // by kind.
    panels_ = {layout_.find("Panel_tank"), layout_.find("Panel_role")};

    std::weak_ptr<TroopsSetView> weak = std::static_pointer_cast<TroopsSetView>(shared_from_this());
    // The raw `this` is used only to find the widget while build runs; the registered handler
    // keeps the weak pointer. A widget missing from the layout is skipped.
    auto onRelease = [this, weak](std::string_view name, std::function<void(TroopsSetView&)> fn) {
        auto w = engine::nodeCast<engine::Widget>(layout_.find(name));
        if (!w) return;
        SpecialView::registerEvent(w, engine::TouchEventType::ENDED, [weak, fn](engine::Widget*, engine::TouchEventType) {
            if (auto self = weak.lock()) fn(*self);
        });
    };
    onRelease("Button_left", [](TroopsSetView& v) { v.Formation(); });
    onRelease("Button_mid", [](TroopsSetView& v) { v.fillMax(true); });
    onRelease("Button_right", [](TroopsSetView& v) { v.onRightButton(); });
    onRelease("Button_switch", [](TroopsSetView& v) { v.selectType(v.SelectTypeNum == kUnitView ? kGeneralView : kUnitView); });
    onRelease("Button_flag", [](TroopsSetView&) {});
    // Captures weak as well, because open is given an owning pointer and the handler itself
    // receives only a reference.
    onRelease("Button_explain", [weak](TroopsSetView& v) {
        if (v.LevelDetailInfo) LevelDetailView::open(weak.lock(), *v.LevelDetailInfo);
    });
    for (size_t k = 0; k < panels_.size(); ++k) {
        for (int i = 1; i <= fm::kSlots; ++i) {
            // Both panels use the same frame names, so the search starts at the panel and not at
            // the layout root. The handler stores only the slot number; tapSlot takes the kind
            // from the view shown at the time of the tap.
            auto frame = engine::LayoutLoader::find<engine::Widget>(panels_[k], "emptyTank_" + number(i), kLayout);
            if (!frame) continue;
            SpecialView::registerEvent(frame, engine::TouchEventType::ENDED, [weak, i](engine::Widget*, engine::TouchEventType) {
                if (auto self = weak.lock()) self->tapSlot(i);
            });
        }
    }

    const auto& pd = player();
    // The generals' view can be reached by this button only when the Academy can be entered.
    show(layout_.find("Button_switch"), Buildings::isCanEnter(PlayerDataBuild::getBaseBuildData(pd, BuildingId::Academy)));
    lead = fm::leadLimit(pd.basic());
    SelectTypeNum = kUnitView;
    initCanBattleData();
    // Both bounds are included: a draw of 7 reads the text story_Descriptio_7.
    const int blurb = std::uniform_int_distribution<int>(1, kBlurbs)(blurbRandom());
    setText(layout_.find<engine::Text>("Text_blurb"), StringRes::text("story_Descriptio_" + number(blurb)));
    if (data) initData(*data, false);
    readFormat();
}

// ---- the model -------------------------------------------------------------------------

void TroopsSetView::initData(const Json& data, bool isUpdate) {
    type = static_cast<int>(JsonRecord::getInt(data, "type"));
    // Lets destroy store the line-up when the window closes.
    if (type == kDefence) NeedSave = true;
    const Json& stored = JsonRecord::field(data, "defTroops");
    if (!stored.is_null()) {
        // The stored troops are matched against the units available now and the leadership total.
        // The limit flag from the same pass is kept for promptLimitCount.
        const auto line = fm::fromDefTroops(type, stored, CanBattleList[fm::kUnits], lead.total(), fm::cachedGenerals());
        CurrentBattleList = line.slots;
        IsNotMaxCountTroops = line.limitFlag;
    } else {
        CurrentBattleList = SlotLists{};
    }
    pos = JsonRecord::field(data, "pos");
    // The whole record is kept because writeTexts and the senders read its `mission` part later.
    Data = data;
    hasSlots = true;
    // Cleared first, so that an update to another type can't keep the row of an earlier stage.
    LevelDetailInfo = nullptr;
    if (type == kStage) {
        const Json& mission = JsonRecord::field(data, "mission");
        // For a stage, `mission` is a key into the stage table, while the senders of other types
        // read an object there. Without a row, gotoBattle sends nothing and the explain button
        // does nothing.
        if (mission.is_string()) LevelDetailInfo = pve_mission::get(mission.get<std::string>());
        if (!LevelDetailInfo) engine::logf("TroopsSetView: stage {} has no row; no stage detail", JsonRecord::dump(mission));
    }
    // The slots of both kinds have just been replaced, so what is left must be worked out again
    // for both.
    excuteRemain(std::nullopt, fm::kUnits);
    excuteRemain(std::nullopt, fm::kGenerals);
    if (isUpdate) updateSetTroops();
}

// Refreshes the candidates and what is left of them; the slots already placed are not touched.
void TroopsSetView::initCanBattleData() {
    CanBattleList[fm::kUnits] = fm::availableUnits(player().tanks);
    CanBattleList[fm::kGenerals] = fm::availableGenerals();
    // What the pickers offer follows what is at home now (units back from
    // repair, generals back from a march).
    excuteRemain(std::nullopt, fm::kUnits);
    excuteRemain(std::nullopt, fm::kGenerals);
}

// A caller that already knows what is left passes it in; nullopt derives it from the candidates
// and the placed slots. In the second case CurrentBattleList must be up to date before the call.
void TroopsSetView::excuteRemain(std::optional<Candidates> remain, Kind kind) {
    RemainBattleList[kind] = remain ? std::move(*remain) : fm::remaining(CanBattleList[kind], CurrentBattleList.of(kind));
}

// In the unit view the fill also chooses generals for the new units. Those are stored here, while
// the units are only returned for updateBattleList to store. In the general view the units stay,
// and generals are assigned in the order that getTankMaxSort gives for them.
fm::Fill TroopsSetView::getMaxFightingList() {
    if (shownKind() == fm::kUnits) {
        auto units = fm::fillUnits(lead.total(), CanBattleList[fm::kUnits]);
        auto generals = fm::fillGenerals(units.slots, CanBattleList[fm::kGenerals], fm::inOrder());
        // Has to happen before the redraw, because drawOtherKind labels each unit slot with its
        // general.
        CurrentBattleList.generals = generals.slots;
        RemainBattleList[fm::kGenerals] = std::move(generals.remain);
        return units;
    }
    return fm::fillGenerals(CurrentBattleList.units, CanBattleList[fm::kGenerals],
                            fm::getTankMaxSort(CurrentBattleList.units));
}

void TroopsSetView::fillMax(bool guideReport) {
    auto fill = getMaxFightingList();
    // What is left comes from the fill itself, so excuteRemain doesn't work it out again.
    updateBattleList(fill.slots, std::move(fill.remain));
    // Only the middle button reports to the guide; the right button of the defence type makes the
    // same fill without a report.
    if (guideReport) NoviceGuide::complete(kGuideClass, "maxfight");
}

// A saved formation may name units or generals that are not available now, so it goes through trim
// with the current candidates. Nothing is drawn here; a caller with a visible editor must redraw,
// as Formation does.
void TroopsSetView::testData(const SlotLists& formation) {
    CurrentBattleList = fm::trim(formation, CanBattleList[fm::kUnits], CanBattleList[fm::kGenerals]);
    hasSlots = true;
    excuteRemain(std::nullopt, fm::kUnits);
    excuteRemain(std::nullopt, fm::kGenerals);
}

// The type is part of the saved entry, so stage and legion fights are saved and read separately.
void TroopsSetView::saveFormat() { FormationSaveView::saveLocal(CurrentBattleList, type); }

void TroopsSetView::readFormat() {
    // These are the two types whose line-up onRightButton saves. What was saved replaces the slots
    // that initData set.
    if (type == kStage || type == kLegion) testData(FormationSaveView::getLocal(type));
}

// Turns an empty message into null, the one sign the senders test for an empty line-up.
Json TroopsSetView::getTroopsMsg() const {
    Json army = fm::troopsMsg(CurrentBattleList);
    return army.empty() ? Json() : army;
}

double TroopsSetView::getCurFighting() const { return fm::power(CurrentBattleList); }

int64_t TroopsSetView::getTroopsLoad() const { return fm::load(CurrentBattleList.units); }

void TroopsSetView::promptLimitCount() {
    // The notice needs slots that have been set and the limit flag that initData took from the
    // stored troops.
    if (!hasSlots || !IsNotMaxCountTroops) return;
    PromptView::type1(StringRes::text("notice"), StringRes::text("not_reach_limit_count"), StringRes::text("ok"));
}

void TroopsSetView::destroy() {
    // Only the defence line-up is stored on closing; the other types send theirs from the right
    // button.
    if (!NeedSave || type != kDefence) return;
    const Json army = getTroopsMsg();
    // An empty line-up goes without `t`, which stores it empty.
    Connect::sendMsg("TroopAction", "setDefTroop", army.is_null() ? Json::object() : Json{{"t", army}},
                     [](const Json&) {});
}

// ---- the screen ------------------------------------------------------------------------

void TroopsSetView::updateSetTroops() { selectType(SelectTypeNum); }

// Switches the panels and button texts and then redraws. A value other than kGeneralView counts as
// the unit view.
void TroopsSetView::selectType(int view) {
    SelectTypeNum = view == kGeneralView ? kGeneralView : kUnitView;
    if (auto sw = layout_.find<engine::Button>("Button_switch")) sw->setBright(SelectTypeNum == kGeneralView);
    show(panels_[fm::kUnits], SelectTypeNum == kUnitView);
    show(panels_[fm::kGenerals], SelectTypeNum == kGeneralView);
    if (auto mid = layout_.find<engine::Button>("Button_mid")) {
        mid->setTitleText(StringRes::text(SelectTypeNum == kUnitView ? "max_fighting" : "recommend_role"));
    }
    // Hands the current slots back in, so the data stays the same and the call serves to redraw.
    // The optional takes a copy of what is left, so the move in excuteRemain doesn't empty the
    // member it came from.
    updateBattleList(CurrentBattleList.of(shownKind()), RemainBattleList[shownKind()]);
}

// Stores first, then works out what is left, then draws: excuteRemain reads the slots just stored,
// and the texts written at the end show the new power and load.
void TroopsSetView::updateBattleList(const Slots& list, std::optional<Candidates> remain) {
    const Kind kind = shownKind();
    CurrentBattleList.of(kind) = list;
    hasSlots = true;
    excuteRemain(std::move(remain), kind);
    drawSlots();
    openFunction();
}

// Redraws only the shown panel. Old items are removed by name before new ones are added, in a loop
// in case a frame holds several; otherwise each redraw would pile another picture on the last.
void TroopsSetView::drawSlots() {
    const auto& panel = panels_[shownKind()];
    if (!panel) return;
    for (int i = 1; i <= fm::kSlots; ++i) {
        auto frame = engine::LayoutLoader::find(panel, "emptyTank_" + number(i), kLayout);
        // A slot without a frame is skipped whole, including its label for the other kind.
        if (!frame) continue;
        while (auto old = frame->getChildByName(kItemName)) old->removeFromParent();
        drawSlot(i, frame);
        drawOtherKind(i);
    }
}

void TroopsSetView::drawSlot(int slot, const engine::NodePtr& frame) {
    // Slots count from 1 in the widget names but from 0 in the list, so slot 1 is entry 0. An
    // empty entry leaves the frame bare.
    const auto& entry = CurrentBattleList.of(shownKind())[static_cast<size_t>(slot - 1)];
    if (!entry) return;
    const bool units = shownKind() == fm::kUnits;
    const char* path = units ? kItemLayout : kRoleItemLayout;
    auto item = engine::LayoutLoader::load(path);
    if (!item) return;
    // drawSlots finds old items by this name; without it they would never be removed.
    item.root->setName(kItemName);
    const auto size = frame->getContentSize();
    // Centres the item: a frame of 100 by 80 places it at 50, 40.
    item.root->setPosition({size.width / 2, size.height / 2});
    frame->addChild(item.root);
    if (units) {
        const Tank::Row* row = unitRow(entry->id);
        if (!row) {
            engine::logf("TroopsSetView: unit {} has no row; its slot shows no picture", entry->id);
            return;
        }
        if (auto icon = item.find<engine::ImageView>("Image_icon")) icon->loadTexture(row->icon);
        if (auto name = item.find<engine::Text>("Text_name")) {
            name->setString(StringRes::text(row->name));
            Common::setUnitTitleColor(name, *row);
        }
        setText(item.find<engine::Text>("Text_count"), number(entry->count));
        return;
    }
    const gGeneral::Row* row = generalRow(entry->id);
    if (auto head = item.find<engine::ImageView>("Image_head"); head && row) head->loadTexture(row->icon);
    // A missing quality counts as 1 here, while drawOtherKind takes it as 0 and shows no stars.
    const int64_t quality = entry->quality.value_or(1);
    if (auto frameImage = item.find<engine::ImageView>("Image_quality")) {
        if (auto pic = gGeneralQualityIcon.get(quality)) frameImage->loadTexture(std::string(*pic));
    }
    // There is one panel for each grade: quality 3 shows panel_star_3 and hides the other four.
    for (int q = 1; q <= 5; ++q) show(item.find("panel_star_" + number(q)), q == quality);
    setText(item.find<engine::Text>("Text_name"),
            (row ? row->generalname : number(entry->id)) + "LV." + number(entry->lv.value_or(0)));
}

void TroopsSetView::drawOtherKind(int slot) {
    // Labels a slot with what the other view holds there: its general in the unit view, its unit
    // and count in the general view.
    const auto& panel = panels_[shownKind()];
    auto label = textIn(panel, "Text_other_" + number(slot), kLayout);
    auto stars = engine::LayoutLoader::find(panel, "Node_star_" + number(slot), kLayout);
    const auto& other = CurrentBattleList.of(shownKind() == fm::kUnits ? fm::kGenerals : fm::kUnits)[static_cast<size_t>(slot - 1)];
    int64_t starCount = 0;
    if (!label) return;
    // Reset on each draw, because the unit colour set further down would otherwise stay on the
    // label when the slot changes.
    label->setTextColor(opaque(CommonColor::White));
    if (!other) {
        label->setString(StringRes::text("not_troops"));
    } else if (shownKind() == fm::kUnits) {
        const gGeneral::Row* row = generalRow(other->id);
        label->setString("Lv." + number(other->lv.value_or(0)) + " " + (row ? row->generalname : number(other->id)));
        // Only a general sets the star count; in the other cases it stays 0 and the loop below
        // hides all the stars.
        starCount = other->quality.value_or(0);
    } else if (const Tank::Row* row = unitRow(other->id)) {
        label->setString(StringRes::format("troops_name_count", StringRes::text(row->name), other->count));
        Common::setUnitTitleColor(label, *row);
    } else {
        label->setString(StringRes::format("troops_name_count", number(other->id), other->count));
    }
    if (!stars) return;
    // The strip is as wide as the grade: the first `quality` stars, centred.
    for (int k = 1; k <= 5; ++k) {
        auto star = stars->getChildByName("star_" + number(k));
        if (!star) continue;
        star->setVisible(k <= starCount);
        // Steps of 22 around the middle: three stars stand at -22, 0 and 22, two at -11 and 11.
        star->setPositionX(22.0f * static_cast<float>(k - 1) - 11.0f * static_cast<float>(starCount - 1));
    }
}

// A tap on an empty slot opens the picker; a tap on a filled one clears it.
void TroopsSetView::tapSlot(int slot) {
    auto& slots = CurrentBattleList.of(shownKind());
    auto& entry = slots[static_cast<size_t>(slot - 1)];
    if (!entry) {
        selectBattleList(slot);
        return;
    }
    // Emptying a unit slot keeps the general of that slot.
    Slots list = slots;
    // The change is made on a copy and goes in through updateBattleList, which also returns the
    // entry to what can be picked and redraws.
    list[static_cast<size_t>(slot - 1)].reset();
    updateBattleList(list);
}

void TroopsSetView::selectBattleList(int slot) {
    if (slot < 1 || slot > fm::kSlots) return;
    std::weak_ptr<TroopsSetView> weak = std::static_pointer_cast<TroopsSetView>(shared_from_this());
    const Kind kind = shownKind();
    // Runs when the picker answers, so the pick is dropped if the view has gone, nothing was
    // chosen or the other kind is now shown; otherwise a unit could land among the generals. The
    // count comes from the picker and not from the chosen entry.
    auto picked = [weak, kind, slot](std::optional<fm::Entry> entry, int64_t count) {
        auto self = weak.lock();
        if (!self || !entry || self->shownKind() != kind) return;
        Slots list = self->CurrentBattleList.of(kind);
        list[static_cast<size_t>(slot - 1)] = fm::Entry{entry->id, count, entry->fight, entry->lv, entry->quality};
        self->updateBattleList(list);
    };
    if (kind == fm::kUnits) {
        SelectTroopsView::open(shared_from_this(), picked, lead.total(), &RemainBattleList[fm::kUnits]);
    } else {
        SelectRoleView::open(shared_from_this(), picked, RemainBattleList[fm::kGenerals]);
    }
}

// Inside the class this method's name hides the namespace ::Formation, so the code uses the alias
// fm.
void TroopsSetView::Formation() {
    std::weak_ptr<TroopsSetView> weak = std::static_pointer_cast<TroopsSetView>(shared_from_this());
    FormationSaveView::open(
        shared_from_this(),
        [weak](const SlotLists& formation) {
            auto self = weak.lock();
            if (!self) return;
            self->testData(formation);
            // testData has already replaced the slots of both kinds; this call stores the shown
            // ones again and brings the redraw.
            self->updateBattleList(self->CurrentBattleList.of(self->shownKind()), self->RemainBattleList[self->shownKind()]);
        },
        CurrentBattleList);
}

// ---- the open functions and the requests of the types ---------------------------------------

void TroopsSetView::openFunction() {
    // These two types march to a map position, so the target and march texts appear for them
    // alone.
    const bool world = type == kWorldAttack || type == kGarrison;
    show(layout_.find("Button_left"), type != kDefence && type != kArena);
    // The defence type needs no middle button, because its right button does the filling.
    show(layout_.find("Button_mid"), type != kDefence);
    show(layout_.find("Text_descript"), type == kDefence);
    show(layout_.find("Node_target"), world);
    show(layout_.find("Text_rich2"), world);
    show(layout_.find("Button_explain"), type == kStage);
    show(layout_.find("Text_blurb"), type == kStage);
    setText(layout_.find<engine::Text>("Text_descript"), StringRes::text("troops_def_descript"));
    if (auto left = layout_.find<engine::Button>("Button_left")) left->setTitleText(StringRes::text("troops_formation"));
    if (auto right = layout_.find<engine::Button>("Button_right")) {
        // "attack" stays for the types not named below; the defence title follows the shown view.
        std::string title = "attack";
        if (type == kDefence) title = SelectTypeNum == kUnitView ? "max_fighting" : "recommend_role";
        if (type == kArena) title = "save_set";
        if (type == kGarrison) title = "defwords_6";
        right->setTitleText(StringRes::text(title));
    }
    writeTexts();
}

void TroopsSetView::writeTexts() {
    using StringTemp::toNumText;
    const auto line = [](std::vector<RichRun> runs) { return RichLine{std::move(runs), std::nullopt, false}; };
    const auto run = [](std::string s, engine::Color3B c) { return RichRun{std::move(s), c, 24, "", nullptr}; };
    RichDescript first;
    // A base of 100 and an extra of 20 show the 100 in white text, followed by "+20" in green.
    first.lines.push_back(line({run(StringRes::format("troops_amount", number(lead.base)), CommonColor::White),
                                run("+" + number(lead.extra), CommonColor::Green)}));
    first.lines.push_back(line({run(StringRes::format("fighting", toNumText(getCurFighting())), CommonColor::White)}));
    if (auto box = layout_.find("Text_rich1")) SpecialView::addRichText(box, first);
    // For the other types openFunction hides Text_rich2, so there are no march texts to write.
    if (type != kWorldAttack && type != kGarrison) return;
    // The march time was supplied with the opening data; changing the line-up alters the load
    // below but not this time.
    const double seconds = JsonRecord::getNumber(JsonRecord::field(Data, "mission"), "time");
    RichDescript second;
    second.lines.push_back(line({run(StringRes::format("march_of_time", StringTemp::toTime(seconds)), CommonColor::White)}));
    second.lines.push_back(line({run(StringRes::format("troops_load", toNumText(static_cast<double>(getTroopsLoad()))),
                                     CommonColor::White)}));
    if (auto box = layout_.find("Text_rich2")) SpecialView::addRichText(box, second);
    setText(layout_.find<engine::Text>("Text_pos"),
            "X  " + number(JsonRecord::getInt(pos, "x")) + "   Y  " + number(JsonRecord::getInt(pos, "y")));
}

// For the defence type this button fills the shown view and sends nothing; destroy stores the
// result later.
void TroopsSetView::onRightButton() {
    if (type == kDefence) {
        fillMax(false);
        return;
    }
    // The line-up of a stage fight is kept on the device before anything is checked or sent.
    if (type == kStage || type == kLegion) saveFormat();
    // An empty line-up gets this far too; the senders decide whether to ask for troops or accept
    // it.
    send();
}

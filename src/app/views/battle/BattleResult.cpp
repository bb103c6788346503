/*
 * Builds the closing panel of a fight from the reply's JSON. show() creates it, build() picks and
 * loads a layout, wires the buttons and fills one view, and only then is the panel attached,
 * zoomed in and given its stars. The fill methods read the whole reply in data_ and its "res"
 * object in report_, and look their nodes up by name under content_, skipping those the layout
 * lacks. The button callbacks hold the panel weakly and leave through endBattle() or close(),
 * which pop the replay scene when the parent is a BattleScene and otherwise remove just the panel.
 */
#include "app/views/battle/BattleResult.h"

#include <optional>
#include <utility>

#include "app/BattleCfg.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/data/parts.h"
#include "app/scenes/BattleScene.h"
#include "app/unit/BattleReport.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr int kLightEffect = 33;
constexpr int kStarEffect = 35;
constexpr int kPlayerInfoMainTab = 1;
constexpr int kPlayerInfoSkillTab = 2;

int64_t typeOf(const Json& data) { return JsonRecord::getInt(data, "type", -1); }
bool isType(const Json& data, BattleType type) { return typeOf(data) == static_cast<int64_t>(type); }

// A missing or malformed list counts as empty, so callers can loop over it or take its size
// unchecked. The empty list is static because the result is a reference that must outlive the
// call.
const Json& dropsOf(const Json& data) {
    static const Json kNone = Json::array();
    const Json& drops = JsonRecord::field(data, "drops");
    return drops.is_array() ? drops : kNone;
}

// A node of the layout, or null without a log line: layouts may lack slots.
NodePtr part(const NodePtr& root, const std::string& name) {
    return root ? engine::LayoutLoader::lookup(root, name) : nullptr;
}

// Also makes the label visible, so a slot the layout hides appears once it has text. A node that
// is missing or no Text is passed over.
void setText(const NodePtr& root, const std::string& name, const std::string& text) {
    if (auto label = engine::nodeCast<engine::Text>(part(root, name))) {
        label->setString(text);
        label->setVisible(true);
    }
}

void showNode(const NodePtr& root, const std::string& name, bool visible) {
    if (auto n = part(root, name)) n->setVisible(visible);
}

// The figure of a field when the reply has it (0 included); false without it.
bool showFigure(const NodePtr& root, const std::string& name, const Json& data, std::string_view key) {
    // The optional tells a figure of 0 from an absent one: 0 is written and returns true, an
    // absent one leaves the label alone. fillWin uses the answer to count occupied slots.
    auto value = JsonRecord::toIntIfAny(JsonRecord::field(data, key));
    if (value) setText(root, name, std::to_string(*value));
    return value.has_value();
}

// Fills slot n: icon (unless "0"), text and number (when given).
void fillSlot(const NodePtr& root, int n, const std::string& icon, const std::string& text,
              std::optional<int64_t> num) {
    const std::string slot = std::to_string(n);
    if (auto image = engine::nodeCast<engine::ImageView>(part(root, "icon_drop" + slot))) {
        if (icon != "0") image->loadTexture(icon);
        image->setVisible(true);
    }
    setText(root, "text_drop" + slot, text);
    // Without a number the label keeps what the layout gave it.
    if (num) setText(root, "num_drop" + slot, std::to_string(*num));
}

// A quality background under a part's icon, of its size and scale, in its parent.
void putQualityBackground(const NodePtr& root, int n, int quality) {
    auto q = PartsQualityCfg::get(quality);
    auto icon = part(root, "icon_drop" + std::to_string(n));
    NodePtr parent = icon ? icon->getParentPtr() : nullptr;
    if (!q || !parent) return;
    auto bg = engine::ImageView::create(std::string(q->icon));
    // Nine-slice scaling lets the picture take the icon's content size whatever its own size is.
    bg->setScale9Enabled(true);
    bg->setContentSize(icon->getContentSize());
    bg->setScaleX(icon->getScaleX());
    bg->setScaleY(icon->getScaleY());
    bg->setAnchorPoint(icon->getAnchorPoint());
    bg->setPosition(icon->getPosition());
    bg->setName("quality_bg" + std::to_string(n));
    // Both nodes share a parent, so the copied position holds for the background too. Z order 1
    // against the icon's 2 keeps it underneath; without raising the icon the background could
    // cover it.
    parent->addChild(bg, 1);
    icon->setLocalZOrder(2);
}

PlayerState* state() {
    auto player = PlayerData::getInstanse();
    return player ? player.get() : nullptr;
}

}  // namespace

// The order of the tests matters. Arena comes first because its one layout serves both outcomes
// and its reply may carry no report; defeat comes next, so a lost guild mission gets the defeat
// view and not its own. A won territory fight takes the win layout even with drops, and a won
// guild mission the drops layout even without. Any other win goes by its list: 0 drops give the
// win layout, 1 or more the drops layout.
BattleResult::Choice BattleResult::choose(const Json& data) {
    if (isType(data, BattleType::JJC)) return {kArenaLayout, View::Arena};
    const bool won = JsonRecord::getBool(Battle::reportOf(data), "result");
    if (!won) return {kDefeatLayout, View::Defeat};
    if (isType(data, BattleType::GuildMission)) return {kDropsLayout, View::ArmyGroup};
    if (isType(data, BattleType::WORLDPVE) || isType(data, BattleType::TerritoryWar)) {
        return {kWinLayout, View::Territory};
    }
    return {dropsOf(data).empty() ? kWinLayout : kDropsLayout, View::Win};
}

std::shared_ptr<BattleResult> BattleResult::show(const NodePtr& parent, const Json& data) {
    if (!parent) {
        engine::log("BattleResult: no parent to show the panel on");
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<BattleResult> panel(new BattleResult());
    // Built before it is attached, so a layout that fails to load leaves the parent untouched.
    if (!panel->build(data)) return nullptr;
    parent->addChild(panel, kZOrder, kName);
    NodeTranslator::transZoomOut(panel->content_);
    panel->playStars();
    return panel;
}

bool BattleResult::build(const Json& data) {
    // The reply is copied, so the panel does not depend on the caller's JSON living on. Anything
    // but an object becomes an empty one, which lets the later field reads go ahead.
    data_ = data.is_object() ? data : Json::object();
    // An arena fight shown without replay has no report.
    const Json& res = JsonRecord::field(data_, "res");
    report_ = res.is_object() ? res : Json::object();
    choice_ = choose(data_);
    layout_ = engine::LayoutLoader::load(choice_.layout);
    if (!layout_) {
        engine::logf("BattleResult: the layout {} did not load; no panel", choice_.layout);
        return false;
    }
    addChild(layout_.root);
    content_ = layout_.find("content");
    // A layout without a "content" node is searched and animated from its root instead, so
    // content_ is set from here on.
    if (!content_) content_ = layout_.root;
    // Wired for every view before the switch, so the close button does not depend on which fill
    // method runs.
    wireButtons();
    switch (choice_.view) {
        case View::Arena:
            fillArena();
            break;
        case View::ArmyGroup:
            fillArmyGroup();
            break;
        case View::Territory:
            fillTerritory();
            break;
        case View::Win:
            fillWin();
            break;
        case View::Defeat:
            fillDefeat();
            break;
    }
    return true;
}

void BattleResult::wireButtons() {
    // The panel owns its buttons and they own these callbacks; a strong pointer here would close a
    // cycle and keep the panel alive after its removal.
    std::weak_ptr<BattleResult> weak = std::static_pointer_cast<BattleResult>(ptr());
    if (auto fix = part(content_, "btn_fix")) {
        fix->setVisible(JsonRecord::getBool(report_, "repair"));
        DialogUtil::onTouchEnded(fix, [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The fight is left first, and the troops view then opens on the scene that remains.
            // Opened earlier, it would sit on the replay scene about to be popped.
            auto scene = self->endBattle();
            TroopsView::open(scene, TroopsSetView::kDefence, Json(), TroopsView::kTabRepair);
        });
    }
    DialogUtil::onTouchEnded(part(content_, "btn_close"), [weak] {
        if (auto self = weak.lock()) self->close();
    });
}

NodePtr BattleResult::endBattle() {
    auto self = ptr();  // held while the replay layer goes with it
    if (auto battle = engine::nodeCast<BattleScene>(getParentPtr())) return battle->popScene();
    // Without a replay the running scene stays where it is, so it is returned as the place for the
    // next window and only the panel goes.
    NodePtr scene = engine::Director::getInstance().getRunningScene();
    removeFromParent();
    return scene;
}

void BattleResult::close() {
    // Keeps the panel alive to the end of the method, as popping the scene can drop the last other
    // reference to it.
    auto self = ptr();
    if (auto battle = engine::nodeCast<BattleScene>(getParentPtr())) {
        battle->popScene();
    } else {
        std::weak_ptr<engine::Node> weak = self;
        NodeTranslator::transZoomOut(content_, [weak] {
            if (auto panel = weak.lock()) panel->removeFromParent();
        });
    }
    // Reported on both ways out, with or without a replay.
    NoviceGuide::complete("WarAction", "closereward");
}

void BattleResult::fillArena() {
    // Only a report that says so makes an arena fight lost. A reply without a "res" object counts
    // as won and gets the success picture.
    const bool lost = JsonRecord::field(data_, "res").is_object() && !JsonRecord::getBool(report_, "result");
    if (lost) {
        if (auto bg = part(content_, "panel_bg")) showShader::toGray(bg);
    }
    showNode(content_, "Image_faild", lost);
    showNode(content_, "Image_sucess", !lost);
    // No reward figures come before the drops in this view, so they start in slot 1.
    fillDrops(1, false);
}

// Slots 1 and 2 take the player's figures and slot 3 the guild's. Slot 3 gets its icon and text
// even when "guildExp" is absent; only its number is then left alone. The drops of the reply are
// not listed in this view.
void BattleResult::fillArmyGroup() {
    showFigure(content_, "num_drop1", data_, "exp");
    showFigure(content_, "num_drop2", data_, "pre");
    fillSlot(content_, 3, kArmyGroupExpIcon, StringRes::text("army_group_exp"),
             JsonRecord::toIntIfAny(JsonRecord::field(data_, "guildExp")));
}

// Uses a single slot of the win layout: the number stays in slot 1, whose usual icon gives way to
// icon_drop_desc, and the whole of slot 2 is hidden.
void BattleResult::fillTerritory() {
    showFigure(content_, "num_drop1", data_, "warcon");
    showNode(content_, "icon_drop1", false);
    showNode(content_, "icon_drop_desc", true);
    setText(content_, "text_drop1", StringRes::text("earawar_30"));
    for (const char* name : {"num_drop2", "icon_drop2", "text_drop2"}) showNode(content_, name, false);
    playLight();
}

void BattleResult::fillWin() {
    // Counts the slots the two figures take, so the drops can follow them. With both present k is
    // 2 and the first drop goes to slot 3; with neither it goes to slot 1.
    int k = 0;
    if (showFigure(content_, "num_drop1", data_, "exp")) k = 1;
    if (showFigure(content_, "num_drop2", data_, "pre")) ++k;
    playLight();
    const size_t count = dropsOf(data_).size();
    // Too many drops are only logged here; fillDrops does the cutting. With 6 drops the line is
    // written and the first 4 are still shown.
    if (count > static_cast<size_t>(kMaxDrops)) {
        engine::logf("=======error data!========drop out des (max 4), drops:{}", count);
    }
    fillDrops(k + 1, isType(data_, BattleType::SupplyMission));
}

// The flag picks the table the ids belong to: parts for a supply mission, items otherwise. `slot`
// counts layout positions and `shown` counts drops, so the limit holds wherever the list starts:
// from slot 3, four drops fill slots 3 to 6.
void BattleResult::fillDrops(int first, bool parts) {
    int slot = first;
    int shown = 0;
    for (const Json& drop : dropsOf(data_)) {
        if (shown == kMaxDrops) break;
        const int64_t id = JsonRecord::getInt(drop, "baseId");
        const int64_t num = JsonRecord::getInt(drop, "num");
        // Checked on the 64-bit value, before the cast to int could turn an oversized id into a
        // valid one.
        const bool inRange = id > 0 && id <= INT32_MAX;
        if (parts) {
            // The bool named parts does not hide the namespace: a name before :: is looked up
            // among namespaces and types only.
            const parts::Row* row = inRange ? parts::get(static_cast<int>(id)) : nullptr;
            if (!row) {
                engine::logf("BattleResult: part {} is not in the table; the drops end there", id);
                // Slots already filled stay. If the third of four ids is unknown, two drops are
                // shown and the fourth is not tried.
                return;
            }
            putQualityBackground(content_, slot, row->que);
            fillSlot(content_, slot, row->icon, row->name, num);
        } else {
            const gItem::Row* row = inRange ? gItem::get(static_cast<int>(id)) : nullptr;
            if (!row) {
                engine::logf("BattleResult: item {} is not in the table; the drops end there", id);
                return;
            }
            // An item's name is a key into the string table, whereas a part's name is shown as it
            // stands in its row.
            fillSlot(content_, slot, row->icon, StringRes::text(row->name), num);
        }
        ++slot;
        ++shown;
    }
}

// Greys the background and wires the four advice buttons. Each tap first ends the fight and then
// opens its window on the scene endBattle() returns; the two building buttons also depend on the
// player's buildings.
void BattleResult::fillDefeat() {
    if (auto bg = part(content_, "panel_bg")) showShader::toGray(bg);
    const PlayerState* s = state();
    // Without player data both building buttons count as disabled.
    const bool science = s && PlayerDataBuild::getBuildingEnable(*s, BuildingId::ScienceCentre);
    const bool factory = s && (PlayerDataBuild::getBuildingEnable(*s, BuildingId::TankFactory) ||
                               PlayerDataBuild::getBuildingEnable(*s, BuildingId::SecondTankFactory));
    std::weak_ptr<BattleResult> weak = std::static_pointer_cast<BattleResult>(ptr());
    // Opens a building's window on the scene the replay returns to.
    auto building = [weak](auto record) {
        // The callable passed in is copied into the callback, as the tap comes long after this
        // method has returned. It takes the player state as an argument instead of capturing a
        // record now.
        return [weak, record] {
            auto self = weak.lock();
            if (!self) return;
            auto scene = self->endBattle();
            // The state is read again at the tap, so the window gets the building as it is then
            // and not as it was when the panel was built.
            const PlayerState* now = state();
            Buildings::enter(now ? record(*now) : nullptr, scene);
        };
    };
    auto playerInfo = [weak](int tab) {
        return [weak, tab] {
            auto self = weak.lock();
            if (!self) return;
            auto scene = self->endBattle();
            // A null scene gives no window, and the test below then also guards the use of
            // `scene`.
            auto window = scene ? PlayerInfo::create(scene, tab) : nullptr;
            if (!window) return;
            scene->addChild(window);
            NodeTranslator::transUp(window);
        };
    };
    // One row per button: the two building buttons have their touch set from `enabled`, while the
    // other two skip that step and stay as the layout made them.
    struct Advice {
        const char* name;
        bool greyWhenOff;
        bool enabled;
        DialogUtil::Fn tap;
    };
    const Advice advice[] = {
        {"btn_science", true, science, building([](const PlayerState& st) {
             return PlayerDataBuild::getBaseBuildData(st, BuildingId::ScienceCentre);
         })},
        {"btn_bulidTank", true, factory,
         building([](const PlayerState& st) { return PlayerDataBuild::getBaseBuildMaxLvData(st, "2,3"); })},
        {"btn_capacity", false, true, playerInfo(kPlayerInfoMainTab)},
        {"btn_skill", false, true, playerInfo(kPlayerInfoSkillTab)},
    };
    for (const Advice& a : advice) {
        auto button = engine::nodeCast<engine::Button>(part(content_, a.name));
        if (!button) continue;
        if (a.greyWhenOff) {
            showShader::buttonToGray(button);
            Common::setBtnTouchEnable(button, a.enabled);
        }
        DialogUtil::onTouchEnded(button, a.tap);
    }
}

void BattleResult::playLight() {
    // Searched from the layout's root and not from content_, so the node may also lie outside the
    // content.
    auto light = part(layout_.root, "node_light");
    if (!light) return;
    if (auto effect = Animation::createAnimation(gUIeffect::effect(kLightEffect))) light->addChild(effect);
}

void BattleResult::playStars() {
    if (choice_.view == View::Arena || choice_.view == View::Defeat) return;
    const int64_t score = JsonRecord::getInt(report_, "score");
    // The score is compared as 64 bits and capped at 3, so the cast below is exact for any score.
    // A score of 2 plays stars 1 and 2, a score of 9 plays three, and 0 or less plays none.
    for (int64_t i = 1; i <= score && i <= 3; ++i) {
        const int index = static_cast<int>(i);
        if (index == 1) {
            playStar(index);
            continue;
        }
        std::weak_ptr<BattleResult> weak = std::static_pointer_cast<BattleResult>(ptr());
        // The delay grows with the index: star 2 starts after 0.5 s and star 3 after 1.0 s, while
        // star 1 has started at once. The action belongs to the panel, hence the weak pointer in
        // its callback.
        runAction(engine::Sequence::create(engine::DelayTime::create(kStarInterval * static_cast<float>(index - 1)),
                                           engine::CallFunc::create([weak, index] {
                                               if (auto self = weak.lock()) self->playStar(index);
                                           })));
    }
}

void BattleResult::playStar(int index) {
    const std::string n = std::to_string(index);
    auto bg = part(content_, "icon_starbg" + n);
    auto star = bg ? part(bg, "icon_star" + n) : nullptr;
    // The sound comes before the test for the star, so it is heard even when the layout has no
    // such node.
    MyAudio::PlayEffect(MusicAndEffect::starEffect);
    if (!star) return;
    star->setVisible(false);
    auto effect = Animation::createAnimation(gUIeffect::effect(kStarEffect));
    auto arm = engine::nodeCast<engine::Armature>(effect);
    // An effect that is missing, is no armature or is not playing would never report its end, so
    // the star is shown right away instead of staying hidden.
    if (!arm || !arm->isPlaying()) {
        star->setVisible(true);
        return;
    }
    arm->setName("star_effect" + n);
    arm->setPosition(star->getPosition());
    // One z step above the star, in its background, so the effect plays over the place where the
    // star will appear.
    bg->addChild(arm, star->getLocalZOrder() + 1);
    std::weak_ptr<engine::Node> weakStar = star;
    // The armature holds its own completion callback; a strong pointer to itself in there would
    // keep it alive for good.
    std::weak_ptr<engine::Node> weakArm = arm;
    arm->setCompletionCallback([weakStar, weakArm](engine::Armature&, const std::string&) {
        // Removed on the next frame: the armature is still running its step.
        if (auto a = engine::nodeCast<engine::Armature>(weakArm.lock())) {
            a->setCompletionCallback(nullptr);
            a->runAction(engine::RemoveSelf::create());
        }
        if (auto s = weakStar.lock()) s->setVisible(true);
    });
}

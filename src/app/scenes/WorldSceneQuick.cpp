// The city's shortcut column (the running jobs of the device workshop, the
// research, the build queues and the unit factories, and the build-queue
// purchase) and its three battle quick buttons (garrisons, hostile marches,
// production stop). Each shown button carries a countdown tag whose timer
// belongs to the tag: removing the tag stops it.

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gItem.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceCenterView.h"
#include "app/views/troops/TaskExeBar.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using ButtonPtr = std::shared_ptr<engine::Button>;
using WeakCity = std::weak_ptr<engine::Node>;

constexpr const char* kTagTemplate = "Image_10";
constexpr const char* kTagText = "Text_num";
constexpr const char* kTagTimer = "WorldScene.quickTag";
// The plate behind a slot's picture, kept centred on the button.
constexpr const char* kBackName = "Image_back";
constexpr int kTagZ = 10;
constexpr float kTagPadding = 20;
// The tag of the column's moves, so that a new move stops only those.
constexpr int kColumnMove = 0x52314d;
constexpr int kColumnSlots = 6;
// Frame steps are sums of 1/30 s: a job left with the step's own time runs out in that step.
constexpr double kRunOutSlack = 1e-4;
// The unit production button's size while every factory is busy.
constexpr float kBusyFactorySize = 100;
// Busy entries are compared from this bound down.
constexpr double kNoJobTime = 1'000'000'000;

constexpr const char* kDeviceIdle = "res/pic/mainmap/ui_middle/btn_prop.png";
constexpr const char* kResearchIdle = "res/pic/mainmap/ui_middle/btn_research.png";
constexpr const char* kQueuesFree = "res/pic/mainmap/ui_middle/btn_build_buy.png";
constexpr const char* kFactoryIdle = "res/pic/mainmap/ui_middle/btn_production.png";
constexpr const char* kBuyBuilder = "res/pic/mainmap/ui_middle/btn_build.png";
constexpr const char* kGarrison = "res/pic/mainmap/ui_middle/btn_occupy.png";
constexpr const char* kEnemy = "res/pic/mainmap/ui_middle/btn_warn.png";
constexpr const char* kProductionStop = "res/pic/mainmap/ui_middle/btn_fire.png";
constexpr const char* kToggleOpen = "pic/mainmap_right/btn/btn_up.png";
constexpr const char* kToggleOpenPressed = "pic/mainmap_right/btn/btn_upPress.png";
constexpr const char* kToggleClosed = "pic/mainmap_right/btn/btn_down.png";
constexpr const char* kToggleClosedPressed = "pic/mainmap_right/btn/btn_downPress.png";

constexpr int kScienceTab = 2;
constexpr int kRecipesTab = 1;
constexpr int kProduceTab = 2;

std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

std::shared_ptr<WorldScene> cityOf(const WeakCity& weak) { return std::dynamic_pointer_cast<WorldScene>(weak.lock()); }

// A server id as a table key, when it can be one.
std::optional<int> tableId(long long id) {
    if (id <= 0 || id > INT_MAX) return std::nullopt;
    return static_cast<int>(id);
}

std::string timeLeft(double seconds) { return StringTemp::toTime(std::max(0.0, seconds)); }

std::string fraction(long long busy, long long of) { return std::to_string(busy) + "/" + std::to_string(of); }

// ---- a slot and its tag ---------------------------------------------------------------

// What a tag's tick draws on: its button and the tag itself, and what the
// tag has logged (a tick runs every 0.9 s: each problem is told once a tag).
struct Slot {
    ButtonPtr button;
    NodePtr tag;
    std::set<std::string, std::less<>>* told;
};
using Tick = std::function<void(const Slot&, float dt)>;

// A table row's icon; the fallback (logged once) when the row or its icon is missing.
template <typename Row>
std::string iconOf(const Slot& s, const Row* row, const char* table, long long id, const char* fallback) {
    if (row && !row->icon.empty()) return row->icon;
    const std::string line =
        fmt::format("WorldScene: {} has no icon for {}; the shortcut shows its idle picture", table, id);
    if (s.told->insert(line).second) engine::log(line);
    return fallback;
}

// The tag at the button's bottom centre and the backing plate at its centre,
// after the button's size changed.
void place(const engine::NodePtr& button, const NodePtr& tag) {
    const engine::Size size = button->getContentSize();
    if (tag) tag->setPosition({size.width / 2, 0});
    if (auto back = button->getChildByName(kBackName)) back->setPosition({size.width / 2, size.height / 2});
}

// The picture at its own size.
void picture(const ButtonPtr& button, const std::string& path) {
    button->loadTextures(path, "", "");
    button->ignoreContentAdaptWithSize(true);
}

void picture(const Slot& s, const std::string& path) {
    picture(s.button, path);
    place(s.button, s.tag);
}

// The tag's text; the tag is as wide as the text and 20 points more, and shown.
void say(const Slot& s, std::string_view text) {
    auto label = engine::nodeCast<engine::Text>(s.tag->getChildByName(kTagText));
    if (!label) return;
    label->setString(text);
    const engine::Size size{label->getContentSize().width + kTagPadding, s.tag->getContentSize().height};
    s.tag->setContentSize(size);
    label->setPosition({size.width / 2, size.height / 2});
    s.tag->setVisible(true);
}

void removeTag(const NodePtr& button) {
    if (auto tag = button->getChildByName(kTagTemplate)) tag->removeFromParent();
}

// Puts the tag on the button. On entering the stage its tick runs at once
// with an elapsed time of 0, then every 0.9 s with the time elapsed, until
// the tag leaves the stage.
void arm(const ButtonPtr& button, const NodePtr& tag, Tick tick) {
    std::weak_ptr<engine::Button> weakButton = button;
    std::weak_ptr<engine::Node> weakTag = tag;
    auto told = std::make_shared<std::set<std::string, std::less<>>>();
    auto run = [weakButton, weakTag, told, tick = std::move(tick)](float dt) {
        auto b = weakButton.lock();
        auto t = weakTag.lock();
        if (b && t && t->getParent() == b.get()) tick(Slot{b, t, told.get()}, dt);
    };
    tag->addNodeEventListener([weakTag, run](engine::NodeEvent event) {
        auto t = weakTag.lock();
        if (!t) return;
        if (event == engine::NodeEvent::Enter) {
            run(0);
            // That first tick may have redrawn the buttons and taken this tag away.
            if (t->isRunning()) t->schedule(run, WorldScene::kQuickTagSeconds, kTagTimer);
        } else if (event == engine::NodeEvent::Exit) {
            t->unschedule(kTagTimer);
        }
    });
    button->addChild(tag, kTagZ, kTagTemplate);
    place(button, tag);
}

// ---- the column's countdowns ------------------------------------------------------------

// Fresh shortcut and badge records 0.8 s later, unless the city has gone by then.
void refreshLater(const WeakCity& weak) {
    NodeTranslator::deltaDo(
        WorldScene::kQuickRefreshDelay,
        [weak] {
            if (auto city = cityOf(weak)) {
                city->freshQuick();
                city->getGametips();
            }
        },
        weak);
}

// Counts a job's time down by the tick's elapsed time. A job that runs out in
// this tick (its time above 0 and not above the step) asks for fresh records.
double countDown(Json& job, float dt, const WeakCity& city) {
    const double left = JsonRecord::getNumber(job, "remainTime");
    if (dt <= 0) return left;
    double next = left - dt;
    if (left > 0 && next <= kRunOutSlack) {
        refreshLater(city);
        // Run out: never again above 0, so never set off twice.
        next = std::min(next, 0.0);
    }
    job["remainTime"] = next;
    return next;
}

// The live record of a kind in PlayerData.ShortcutVO (a tick changes it in place); null when absent.
Json* liveRecord(const char* key) {
    auto pd = player();
    if (!pd || !pd->ShortcutVO.is_object()) return nullptr;
    auto it = pd->ShortcutVO.find(key);
    return it != pd->ShortcutVO.end() ? &*it : nullptr;
}

// A kind of the shortcut record is shown when present with the right shape.
bool present(const Json& shortcuts, const char* key, bool list) {
    const Json& v = JsonRecord::field(shortcuts, key);
    if (v.is_null()) return false;
    if (list ? v.is_array() : v.is_object()) return true;
    engine::logf("WorldScene: the shortcut record's \"{}\" is no {}; no button for it", key, list ? "list" : "record");
    return false;
}

// A base building's window from the column, for the record the player state holds at the tap.
void openBuilding(const WeakCity& weak, long long templateId,
                  const std::function<void(const std::shared_ptr<WorldScene>&, const BaseBuildVO&)>& open) {
    auto city = cityOf(weak);
    auto pd = player();
    const BaseBuildVO* record = pd ? PlayerDataBuild::getBaseBuildData(*pd, templateId) : nullptr;
    if (!city || !record) {
        engine::logf("WorldScene: the shortcut's building {} has no record; nothing opens", templateId);
        return;
    }
    const BaseBuildVO copy = *record;
    open(city, copy);
}

// The tag of a one-job record of the shortcut record ("df", "tc"): idle while
// its id field is 0, else the job's icon and its time left.
void armJob(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag, const char* key, const char* idField,
            const char* idle, std::function<std::string(const Slot&, long long id)> icon) {
    arm(slot, tag, [weak, key, idField, idle, icon = std::move(icon)](const Slot& s, float dt) {
        Json* job = liveRecord(key);
        if (!job || !job->is_object()) return;
        const double left = countDown(*job, dt, weak);
        const long long id = JsonRecord::getInt(*job, idField);
        if (id <= 0) {
            picture(s, idle);
            say(s, fraction(0, 1));
            return;
        }
        picture(s, icon(s, id));
        say(s, timeLeft(left));
    });
}

void deviceSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    DialogUtil::onTouchEnded(slot, [weak] {
        openBuilding(weak, BuildingId::DeviceWorkshop, [](const auto& city, const BaseBuildVO& record) {
            Buildings::showWindow(city, DeviceFactory::create(city, record), kRecipesTab);
        });
    });
    armJob(weak, slot, tag, "df", "baseId", kDeviceIdle, [](const Slot& s, long long baseId) {
        const auto id = tableId(baseId);
        return iconOf(s, id ? gItem::get(*id) : nullptr, "item", baseId, kDeviceIdle);
    });
}

void researchSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    DialogUtil::onTouchEnded(slot, [weak] {
        openBuilding(weak, BuildingId::ScienceCentre, [](const auto& city, const BaseBuildVO& record) {
            ScienceCenterView::open(city, record, kScienceTab);
        });
    });
    armJob(weak, slot, tag, "tc", "type", kResearchIdle, [](const Slot& s, long long type) {
        const auto id = tableId(type);
        return iconOf(s, id ? ScienceStudyCfg::get(*id) : nullptr, "ScienceStudyCfg", type, kResearchIdle);
    });
}

// The build queues, from the building records that the player-state tick counts down.
void queuesSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    DialogUtil::onTouchEnded(slot, [weak] {
        auto city = cityOf(weak);
        if (!city) return;
        auto window = ::PlayerInfo::create(city, ::PlayerInfo::kBuildersTab);
        if (!window) return;
        city->addChild(window);
        city->PlayerInfo = window;
    });
    arm(slot, tag, [](const Slot& s, float) {
        auto pd = player();
        if (!pd || !pd->hasBasicData()) return;
        const int busy = PlayerDataBuild::getBuildingNum(*pd);
        const long long queues = pd->basic().buildCount;
        const auto nearest = PlayerDataBuild::getNearestBuildOver(*pd);
        // With no build under way there is no nearest one, whatever the queue count.
        if (busy < queues || !nearest) {
            picture(s, kQueuesFree);
            say(s, fraction(busy, queues));
            return;
        }
        const long long templateId = nearest.base ? nearest.base->templateId : nearest.plot->templateId;
        const double left = nearest.base ? nearest.base->time : nearest.plot->time;
        const auto id = tableId(templateId);
        picture(s, iconOf(s, id ? gBuilding::get(*id) : nullptr, "Building", templateId, kQueuesFree));
        say(s, timeLeft(left));
    });
}

void openFactory(const WeakCity& weak, long long templateId) {
    openBuilding(weak, templateId, [](const auto& city, const BaseBuildVO& record) {
        Buildings::showWindow(city, TankFactory::create(city, record), kProduceTab);
    });
}

// The unit factories: an idle one when any is idle (the highest level), else
// the job that ends first. The tap follows what the tag shows.
void factoriesSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    arm(slot, tag, [weak](const Slot& s, float dt) {
        Json* list = liveRecord("tf");
        auto pd = player();
        if (!list || !list->is_array() || !pd) return;
        long long entries = 0, busy = 0;
        const Json* soonest = nullptr;
        double least = kNoJobTime;
        std::optional<long long> idle;
        long long idleLevel = 0;
        for (Json& e : *list) {
            if (!e.is_object()) continue;
            ++entries;
            const double left = countDown(e, dt, weak);
            const long long factory = JsonRecord::getInt(e, "templateId");
            if (JsonRecord::getInt(e, "baseId") > 0) {
                ++busy;
                if (left < least || !soonest) {
                    least = std::min(left, least);
                    soonest = &e;
                }
                continue;
            }
            const BaseBuildVO* record = PlayerDataBuild::getBaseBuildData(*pd, factory);
            const long long level = record ? record->buildLv : -1;
            if (!idle || level > idleLevel) {
                idle = factory;
                idleLevel = level;
            }
        }
        if (busy < entries || !soonest) {
            picture(s, kFactoryIdle);
            say(s, fraction(busy, entries));
            const long long factory = idle.value_or(0);
            DialogUtil::onTouchEnded(s.button, [weak, factory] { openFactory(weak, factory); });
            return;
        }
        const long long unit = JsonRecord::getInt(*soonest, "baseId");
        const long long factory = JsonRecord::getInt(*soonest, "templateId");
        const auto id = tableId(unit);
        picture(s.button, iconOf(s, id ? Tank::get(*id) : nullptr, "Tank", unit, kFactoryIdle));
        s.button->ignoreContentAdaptWithSize(false);
        s.button->setContentSize({kBusyFactorySize, kBusyFactorySize});
        place(s.button, s.tag);
        say(s, timeLeft(JsonRecord::getNumber(*soonest, "remainTime")));
        DialogUtil::onTouchEnded(s.button, [weak, factory] { openFactory(weak, factory); });
    });
}

// ---- the build-queue purchase -----------------------------------------------------------

// The VIP tiers that each bring one more build queue, in the order of
// ManyDialogInfo::getIndex (9 first; 0 below the first tier).
constexpr std::array<long long, 6> kBuilderTiers = {9, 7, 5, 3, 1, 0};

struct Tiers {
    long long reached = 0;
    std::optional<long long> next;
};

Tiers builderTiers(long long vipLv) {
    const int index = std::clamp(ManyDialogInfo::getIndex(vipLv), 1, static_cast<int>(kBuilderTiers.size()));
    Tiers t;
    t.reached = kBuilderTiers[static_cast<size_t>(index - 1)];
    if (index > 1) t.next = kBuilderTiers[static_cast<size_t>(index - 2)];
    return t;
}

void buyBuildCount(const WeakCity& weak) {
    Connect::sendMsg(
        "PlayerAction", "buyBuildCount", Json(),
        [weak](const Json& reply) {
            auto pd = player();
            if (!pd || !pd->hasBasicData()) {
                engine::log("WorldScene: a build queue bought after the session ended; ignored");
                return;
            }
            for (const char* key : {"gold", "buyBuild"}) {
                if (const auto value = JsonRecord::toIntIfAny(JsonRecord::field(reply, key))) {
                    pd->setBasicField(key, *value);
                } else {
                    engine::logf("WorldScene: the buyBuildCount reply has no number \"{}\"", key);
                }
            }
            if (auto city = cityOf(weak)) city->freshGametips();
            FlyWordPrompt::prompt(StringRes::text("prompt_buycreatNum"));
        },
        false);
}

// The tap compares the tier bought last, read at the tap, with the tier
// reached when the column was drawn; the server checks the gold.
void buyBuilderSlot(const WeakCity& weak, const ButtonPtr& slot, const Tiers& tiers) {
    picture(slot, kBuyBuilder);
    place(slot, nullptr);
    const long long reached = tiers.reached;
    const long long next = tiers.next.value_or(0);
    DialogUtil::onTouchEnded(slot, [weak, reached, next] {
        auto pd = player();
        if (!pd || !pd->hasBasicData()) return;
        if (pd->basic().buyBuild == reached) {
            PromptView::type1("", StringRes::format("vip_builder", next), StringRes::text("ok"));
            return;
        }
        PromptView::type2(StringRes::text("notice"), StringRes::format("buy_build", ManyDialogInfo::kBuildQueuePrice),
                          StringRes::text("ok"), StringRes::text("cancel"), [weak] { buyBuildCount(weak); });
    });
}

// ---- the battle quick buttons ---------------------------------------------------------------

// The tap opens a dialog of the world map on the city.
void opens(const WeakCity& weak, const ButtonPtr& slot, std::function<NodePtr()> dialog) {
    DialogUtil::onTouchEnded(slot, [weak, dialog = std::move(dialog)] {
        auto city = cityOf(weak);
        if (!city) return;
        if (auto d = dialog()) city->addChild(d);
    });
}

void redrawQuick(const WeakCity& weak) {
    if (auto city = cityOf(weak)) city->freshBattleQuick();
}

void garrisonSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    picture(slot, kGarrison);
    opens(weak, slot, [] { return ManyDialogInfo::FriendTroop(); });
    arm(slot, tag, [weak](const Slot& s, float) {
        auto pd = player();
        if (!pd || pd->FriendTroop.empty()) {
            redrawQuick(weak);
            return;
        }
        for (const auto& [key, troop] : pd->FriendTroop) {
            if (troop.time > 0) {
                say(s, timeLeft(troop.time));
                return;
            }
        }
        // All arrived: the button stays without a countdown.
        s.tag->setVisible(false);
    });
}

void enemySlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    picture(slot, kEnemy);
    opens(weak, slot, [] { return ManyDialogInfo::EnemyIncoming(); });
    arm(slot, tag, [weak](const Slot& s, float) {
        auto pd = player();
        if (!pd || pd->EnemyIncoming.empty()) {
            redrawQuick(weak);
            return;
        }
        say(s, timeLeft(pd->EnemyIncoming.front().time));
    });
}

void freshMap(const WeakCity& weak) {
    auto city = cityOf(weak);
    if (city && city->Feild()) city->Feild()->freshResShow();
}

// The production stop's time is counted down only here, on the badge record itself.
void productionStopSlot(const WeakCity& weak, const ButtonPtr& slot, const NodePtr& tag) {
    picture(slot, kProductionStop);
    opens(weak, slot, [] {
        auto pd = player();
        return ManyDialogInfo::resStop(pd ? JsonRecord::getNumber(pd->getGametipsVO, "deBuffTime") : 0);
    });
    arm(slot, tag, [weak](const Slot& s, float dt) {
        auto pd = player();
        if (pd && pd->getGametipsVO.is_object()) {
            Json& tips = pd->getGametipsVO;
            double left = JsonRecord::getNumber(tips, "deBuffTime");
            if (dt > 0) {
                left -= dt;
                tips["deBuffTime"] = left;
            }
            if (JsonRecord::getInt(tips, "deBuffId") > 0 && left > 0) {
                say(s, timeLeft(left));
                return;
            }
        }
        freshMap(weak);
        redrawQuick(weak);
    });
}

bool isNumber(const Json& record, const char* key) { return JsonRecord::field(record, key).is_number(); }

}  // namespace

// ---- the shortcut column ------------------------------------------------------------------------

engine::NodePtr WorldScene::newCountdownTag() {
    if (auto tag = littleTemplate(kTagTemplate)) {
        // Its width follows the text.
        if (auto image = engine::nodeCast<engine::ImageView>(tag)) image->setScale9Enabled(true);
        if (tag->getChildByName(kTagText)) return tag;
        logOnce("quick tag", fmt::format("WorldScene: the countdown tag \"{}\" has no \"{}\"; a plain tag stands in",
                                         kTagTemplate, kTagText));
    }
    // The countdown drives the buttons, so it runs even without the template.
    auto tag = engine::Node::create();
    tag->setAnchorPoint({0.5f, 0.5f});
    tag->setContentSize({60, 24});
    auto text = engine::Text::create();
    text->setName(kTagText);
    text->setFontSize(15);
    tag->addChild(text);
    return tag;
}

void WorldScene::freshRightBtn() {
    auto pd = player();
    if (!pd || !pd->hasBasicData() || pd->ShortcutVO.is_null()) return;
    const Json& shortcuts = pd->ShortcutVO;
    if (!shortcuts.is_object()) {
        engine::log("WorldScene: the shortcut record is no record; the column stays as it was");
        return;
    }
    std::vector<ButtonPtr> slots;
    for (int i = 1; i <= kColumnSlots; ++i) {
        auto slot = middleUI_.find<engine::Button>("Button_R" + std::to_string(i + 1));
        if (slot) {
            removeTag(slot);
            slot->setVisible(false);
        }
        slots.push_back(slot);
    }
    size_t next = 0;
    // The next slot from the top, shown; null when the layout lacks it.
    auto take = [&]() -> ButtonPtr {
        if (next >= slots.size()) return nullptr;
        ButtonPtr slot = slots[next++];
        if (slot) slot->setVisible(true);
        return slot;
    };
    const WeakCity weak = ptr();
    if (present(shortcuts, "df", false)) {
        if (auto slot = take()) deviceSlot(weak, slot, newCountdownTag());
    }
    if (present(shortcuts, "tc", false)) {
        if (auto slot = take()) researchSlot(weak, slot, newCountdownTag());
    }
    if (auto slot = take()) queuesSlot(weak, slot, newCountdownTag());
    if (present(shortcuts, "tf", true) && !shortcuts["tf"].empty()) {
        if (auto slot = take()) factoriesSlot(weak, slot, newCountdownTag());
    }
    const Tiers tiers = builderTiers(pd->basic().vipLv);
    if (tiers.next) {
        if (auto slot = take()) buyBuilderSlot(weak, slot, tiers);
    }
    freshBattleQuick();
}

void WorldScene::freshRBtn() {
    auto toggle = middleUI_.find<engine::Button>("Button_R1");
    if (!toggle) return;
    if (RightBtnOpen) {
        toggle->loadTextures(kToggleOpen, kToggleOpenPressed, "");
    } else {
        toggle->loadTextures(kToggleClosed, kToggleClosedPressed, "");
    }
    for (int i = 1; i <= kColumnSlots; ++i) {
        auto slot = middleUI_.find("Button_R" + std::to_string(i + 1));
        if (!slot) continue;
        // The open positions are the layout's: recorded at the first close, never again.
        if (!RightBtnOpen && !slotHomes_.count(i)) slotHomes_[i] = slot->getPosition();
        slot->stopActionByTag(kColumnMove);
        const auto home = slotHomes_.find(i);
        if (RightBtnOpen && home == slotHomes_.end()) continue;
        const engine::Vec2 target = RightBtnOpen ? home->second : toggle->getPosition();
        auto move = engine::MoveTo::create(0.05f + 0.05f * static_cast<float>(i), target);
        move->setTag(kColumnMove);
        slot->runAction(move);
    }
}

void WorldScene::R1Hide() {
    RightBtnOpen = false;
    freshRBtn();
}

void WorldScene::rigesterR1() {
    auto toggle = middleUI_.find("Button_R1");
    if (!toggle) return;
    const WeakCity weak = ptr();
    DialogUtil::onTouchEnded(toggle, [weak] {
        auto city = cityOf(weak);
        if (!city) return;
        city->RightBtnOpen = !city->RightBtnOpen;
        city->freshRBtn();
    });
}

// ---- the battle quick buttons ---------------------------------------------------------------

void WorldScene::freshBattleQuick() {
    std::vector<ButtonPtr> slots;
    for (const char* name : {"Button_07", "Button_08", "Button_09"}) {
        auto slot = middleUI_.find<engine::Button>(name);
        if (slot) {
            removeTag(slot);
            slot->setVisible(false);
        }
        slots.push_back(slot);
    }
    auto pd = player();
    if (!pd) return;
    size_t next = 0;
    auto take = [&]() -> ButtonPtr {
        if (next >= slots.size()) return nullptr;
        ButtonPtr slot = slots[next++];
        if (slot) slot->setVisible(true);
        return slot;
    };
    const WeakCity weak = ptr();
    if (!pd->FriendTroop.empty()) {
        if (auto slot = take()) garrisonSlot(weak, slot, newCountdownTag());
    }
    if (auto bar = feild_ ? feild_->taskExeBar() : nullptr) {
        bar->setVis(pd->ShortcutVO.is_object() && !JsonRecord::field(pd->ShortcutVO, "ts").is_null());
    }
    if (!pd->EnemyIncoming.empty()) {
        if (auto slot = take()) enemySlot(weak, slot, newCountdownTag());
    }
    const Json& tips = pd->getGametipsVO;
    // Before the first badge record the production stop is unknown.
    if (!isNumber(tips, "deBuffId") || !isNumber(tips, "deBuffTime")) return;
    if (JsonRecord::getInt(tips, "deBuffId") > 0 && JsonRecord::getNumber(tips, "deBuffTime") > 0) {
        if (auto slot = take()) productionStopSlot(weak, slot, newCountdownTag());
        if (feild_) feild_->freshResShow();
    }
}

void WorldScene::freshTroop() { freshBattleQuick(); }

void WorldScene::freshEnemyIncoming() { freshBattleQuick(); }

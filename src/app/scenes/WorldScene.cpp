/*
 * Builds and runs the city screen, with the maps, the field and the HUD bars stacked as children
 * of one scene. Construction loads the layouts, wires the buttons and registers the pushes;
 * entering the scene starts two one-second timers and requests the shortcuts, tips and
 * announcement; leaving stops the timers and the music. Server data goes into the player state
 * first where there is one, and the city is then told to draw from it. Callbacks that outlive a
 * call hold the scene weakly or look it up through gWorldScene, so they must cope with finding no
 * city. The page in BgPage decides which map layer is shown, and isPauseUpdate stops the redraw
 * while the city is hidden.
 */
#include "app/scenes/WorldScene.h"

#include <array>
#include <map>

#include <fmt/format.h>

#include "app/AppBase.h"
#include "app/IPConfig.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/data/gTask.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/Airborne.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SDKPlatform.h"
#include "app/net/statistics.h"
#include "app/util/ScreenHooks.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/bag/BagAndStore.h"
#include "app/views/buildings/TankBasement.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Actions.h"
#include "engine/ImageView.h"
#include "engine/Text.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/UserDefault.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

// The timers are started and stopped by these keys together with the scene as target, so onEnter
// and onExit must use the same pair.
constexpr const char* kRedrawKey = "WorldScene.update";
constexpr const char* kBarsKey = "WorldScene.loadingbarScheduler";

// A guide without a recorded state counts as not running.
bool guideRunning() { return NoviceGuide::getState().value_or(false); }

// Null when there is no player state, for instance after fullCleanUp has released it, so callers
// test the result before use.
std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

// The level-up pop-up over the city: its picture says what went up.
void showLevelUp(const Json& data) {
    auto city = WorldScene::current();
    if (!city) return;
    static const std::map<int64_t, const char*> kPictures = {{1, "pic_commandup"}, {2, "pic_skillup"}, {3, "pic_lvup"}};
    auto popup = engine::LayoutLoader::load(WorldScene::kLevelUpLayout);
    if (!popup) return;
    const auto picture = kPictures.find(JsonRecord::getInt(data, "type"));
    // A type outside 1 to 3 still shows the pop-up and plays the sound, but with the picture the
    // layout came with.
    if (picture != kPictures.end()) {
        Common::changePic(popup.find<engine::ImageView>("panel_upgrade"), StringRes::text(picture->second));
    }
    city->addChild(popup.root, 900);
    // The callback holds the root weakly: it does not keep the pop-up alive, and it does nothing
    // when the pop-up has already gone.
    std::weak_ptr<engine::Node> root = popup.root;
    popup.setLastFrameCallback([root] {
        if (auto r = root.lock()) r->removeFromParent();
    });
    popup.playTimeline(0, popup.timeline ? popup.timeline->getDuration() : 0, false);
    MyAudio::PlayEffect(MusicAndEffect::levelup);
}

// The server logs the player off: the notice, and on OK the login scene without automatic login.
void onLeaveOnline(const Json& data, int) {
    static const std::map<int64_t, const char*> kTexts = {{1, "leaveOnline_1"}, {2, "leaveOnline_2"}, {3, "kickaccount"}};
    const auto text = kTexts.find(JsonRecord::getInt(data, "type"));
    // A missing or unknown type is ignored altogether: no notice appears and the player stays in
    // the city.
    if (text == kTexts.end()) return;
    PromptView::type1(StringRes::text("notice"), StringRes::text(text->second), StringRes::text("ok"), [] {
        // Dropping the name first makes current() return null while the scenes change, so late
        // replies find no city to draw on. The pointer is weak, so this does not destroy the scene
        // itself; onExit later sees that the name is no longer its own and leaves it alone.
        gWorldScene.reset();
        if (app) app->enterScene("LoginScene", Json::array({false}));
    });
}

// The full clean-up of the session's state, run when the login scene is
// entered. Each city adds one; running it twice does nothing more.
void fullCleanUp() {
    gChatMainView.reset();
    PlayerData::Relese();
    ChatServer::disconect();
}

// Initialising this constant registers the hook as part of static initialisation, once for the
// program and not once per city. registerGuideEnd must therefore work without other start-up code
// having run. onGuideEnd looks up the live city itself, so no scene has to be bound here.
const bool kGuideEndHook = [] {
    NoviceGuide::registerGuideEnd("WorldScene", &WorldScene::onGuideEnd);
    return true;
}();

}  // namespace

// ---- the button maps --------------------------------------------------------------

const char* WorldScene::BuildId2Button(long long templateId) {
    // The position is the mapping: template id n takes entry n - 1, so 1 gives "Button_9", 6 gives
    // "Button_1" and 13 gives "Button_10". Reordering the list would rewire the buildings. Ids
    // outside 1 to 13 give null, which callers must test.
    static constexpr std::array<const char*, 13> kButtons = {
        "Button_9", "Button_16", "Button_15", "Button_11", "Button_12", "Button_1", "Button_3",
        "Button_5", "Button_6",  "Button_7",  "Button_14", "Button_4",  "Button_10"};
    if (templateId < 1 || templateId > static_cast<long long>(kButtons.size())) return nullptr;
    return kButtons[static_cast<size_t>(templateId - 1)];
}

std::string WorldScene::tankId2Button(long long unitId) {
    // Covers the ids 1 to NUM_OF_TANK_IN_BASE and returns an empty string for others; the ids
    // directly above that range belong to tankId2Node.
    if (unitId < 1 || unitId > NUM_OF_TANK_IN_BASE) return {};
    return "Button_Tank_" + std::to_string(unitId);
}

const char* WorldScene::tankId2Node(long long unitId) {
    // Four ids a tier, in the order tank, anti-tank gun, self-propelled gun, rocket launcher.
    static constexpr std::array<const char*, 32> kNodes = {
        "icon_tank_01",   "icon_destory_01", "icon_hunter_01", "icon_rocket_01",  "icon_tank_02",   "icon_destory_02",
        "icon_hunter_02", "icon_rocket_02",  "icon_tank_03",   "icon_destory_03", "icon_hunter_03", "icon_rocket_03",
        "icon_tank_04",   "icon_destory_04", "icon_hunter_04", "icon_rocket_04",  "icon_tank_05",   "icon_destory_05",
        "icon_hunter_05", "icon_rocket_05",  "icon_tank_06",   "icon_destory_06", "icon_hunter_06", "icon_rocket_06",
        "icon_tank_07",   "icon_destory_07", "icon_hunter_07", "icon_rocket_07",  "icon_tank_08",   "icon_destory_08",
        "icon_hunter_08", "icon_rocket_08"};
    // The names start at the id after NUM_OF_TANK_IN_BASE, hence the extra 1 in the subtraction
    // below. NUM_OF_TANK_IN_BASE + 1 gives index 0, "icon_tank_01"; NUM_OF_TANK_IN_BASE + 6 gives
    // index 5, "icon_destory_02". The 32 entries are eight tiers of four, and ids past them give
    // null.
    if (unitId <= NUM_OF_TANK_IN_BASE || unitId > NUM_OF_TANK_IN_BASE + static_cast<long long>(kNodes.size())) {
        return nullptr;
    }
    return kNodes[static_cast<size_t>(unitId - NUM_OF_TANK_IN_BASE - 1)];
}

const char* WorldScene::BuildIdAndDbId2Button(long long templateId, long long) const {
    // The second id is ignored, so two buildings of the same template map to the same button.
    return BuildId2Button(templateId);
}

// ---- construction -----------------------------------------------------------------

std::shared_ptr<engine::Scene> WorldScene::create(const Json&) {
    // init is a separate step because it hands out shared pointers to the scene through ptr(); it
    // has to run after a shared_ptr owns the object, not inside the constructor.
    auto scene = std::shared_ptr<WorldScene>(new WorldScene());
    scene->init();
    return scene;
}

// Null when no city is alive, and also when the name holds a scene of another type, because the
// cast is checked.
std::shared_ptr<WorldScene> WorldScene::current() { return std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock()); }

void WorldScene::init() {
    (void)kGuideEndHook;
    setName("WorldScene");
    auto self = std::static_pointer_cast<engine::Scene>(ptr());
    Common::initBackKey(self);
    // Before anything else: the city's own parts and the caller look it up.
    gWorldScene = self;

    taskQuickNotice_ = engine::LayoutLoader::load(kTaskNoticeLayout);
    if (taskQuickNotice_.root) taskQuickNotice_.root->setVisible(false);
    topUI_ = engine::LayoutLoader::load(kTopLayout);
    middleUI_ = engine::LayoutLoader::load(kMiddleLayout);
    bottomUI_ = engine::LayoutLoader::load(kBottomLayout);
    baseBg_ = engine::LayoutLoader::load(kBaseLayout);
    Airborne::init();
    outSideBg_ = engine::LayoutLoader::load(kOutsideLayout);
    feild_ = Field::create();

    addChild(feild_);
    // A layout that failed to load has no root and is left out, so later code must expect lookups
    // in it to find nothing.
    for (const auto* layout : {&baseBg_, &outSideBg_, &topUI_, &middleUI_, &bottomUI_, &taskQuickNotice_}) {
        if (layout->root) addChild(layout->root);
    }
    if (outSideBg_.root) outSideBg_.root->setVisible(false);
    feild_->setVisible(false);

    RightBtnOpen = true;
    BgPage = kNoPage;
    TurnToNextBg();
    dofeijianimation();
    // The first page redraw shows the page's layer.
    if (baseBg_.root) baseBg_.root->setVisible(false);

    // The map node may sit inside the scroll view or directly in the layout, so the short path is
    // tried second. If both fail the pointer stays null and the wiring below skips that map. The
    // same applies to the outside map.
    baseBgButton_ = baseBg_.find("ScrollView_1/homeMap_mi");
    if (!baseBgButton_) baseBgButton_ = baseBg_.find("homeMap_mi");
    outSideGbButton_ = outSideBg_.find("ScrollView_1/Image_1");
    if (!outSideGbButton_) outSideGbButton_ = outSideBg_.find("Image_1");
    // Placeholders until the map drawing gives these buttons their handlers.
    for (const auto& map : {baseBgButton_, outSideGbButton_}) {
        if (auto b = map ? engine::LayoutLoader::lookup(map, "Button_1") : nullptr) DialogUtil::onTouchEnded(b, [] {});
    }
    if (auto b = baseBgButton_ ? engine::LayoutLoader::lookup(baseBgButton_, "Button_12") : nullptr) {
        DialogUtil::onTouchEnded(b, [] {});
    }
    if (auto basement = baseBgButton_ ? engine::LayoutLoader::lookup(baseBgButton_, "icon_basement") : nullptr) {
        DialogUtil::onTouchEnded(basement, [] {
            // The lock is worked out at each tap, not when the button is wired, so a raised
            // command centre counts at once. With an unlock level of 10, a centre at 9 gives the
            // notice and a centre at 10 opens the window. No table row means an unlock level of 0,
            // which is open; no player state means a centre of 0, which keeps a building with a
            // positive unlock level locked.
            const auto* row = gBuilding::get(BuildingId::TankBasement);
            const long long unlock = row ? row->unlock : 0;
            auto pd = player();
            const long long centre = pd ? PlayerDataBuild::getBaseBuildLv(*pd, BuildingId::CommandCentre) : 0;
            if (unlock > centre) {
                const auto text =
                    row ? gBuilding::lockedNotice(*row, [](std::string_view key) { return StringRes::get(key); })
                        : std::nullopt;
                PromptView::type1(StringRes::text("notice"), text.value_or(""), StringRes::text("ok"));
                return;
            }
            if (auto city = current()) TankBasement::show(city);
        });
    }
    setUpScrollViews();
    showName(false);
    addAirportLights();
    wireHud();
    rigesterR1();
    initBottomBtn();

    isPauseUpdate = false;
    if (auto pd = player()) pd->FriendTroop.clear();
    registerPushes();
    RegisterCleanUp::register_(&fullCleanUp, true, "WorldScene");
    ChatServer::showLittle(self);
}

void WorldScene::setUpScrollViews() {
    if (auto view = baseScroll()) {
        view->setMaxZoomScale(kMaxZoom);
        const engine::Size inner = view->getInnerContainerSize();
        const engine::Size size = view->getContentSize();
        // The scrollable distance is the inner size less the visible size, and the factor is the
        // inner size divided by that distance: 3000 inside 1000 gives 3000 / 2000 = 1.5. The test
        // keeps the divisor above zero; a map no larger than its view leaves the factor as it was.
        if (inner.width > size.width) _moveSceneScaleX = inner.width / (inner.width - size.width);
        if (inner.height > size.height) _moveSceneScaleY = inner.height / (inner.height - size.height);
    }
    for (const auto& view : {baseScroll(), outsideScroll()}) {
        if (!view) continue;
        view->setMaxZoomScale(kMaxZoom);
        // The scene owns the view and the view owns its listener, so a strong pointer here would
        // close a cycle and the city would never be freed.
        std::weak_ptr<engine::Node> weak = ptr();
        view->addTouchEventListener([weak](engine::Widget*, engine::TouchEventType type) {
            auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock());
            if (!city) return;
            if (type == engine::TouchEventType::BEGAN) city->showName(true);
            // A cancelled touch must undo what BEGAN switched on just as a normal release does, or
            // the names would stay in their touched state after the touch is taken away.
            if (type == engine::TouchEventType::ENDED || type == engine::TouchEventType::CANCELED) {
                city->showName(false);
            }
        });
    }
}

void WorldScene::registerPushes() {
    // The pushes that change the player state are the core's (PlayerPushes),
    // which tells the city through onStateChanged; these change only what the
    // city alone shows.
    freshEnemyIncoming();
    // Like the call before it, this draws the present state once, since onStateChanged reports
    // only later changes.
    freshTroop();
    Connect::register_("notifyAirborneRes", [](const Json& data, int) {
        Airborne::updateParachute(JsonRecord::getInt(data, "airborneResId"));
    });
    Connect::register_("leaveOnline", &onLeaveOnline);
    Connect::register_("notifyWorldProtect", [](const Json& data, int) {
        // The field is looked up when the push arrives, so a push without a live field is dropped.
        if (auto field = gField.lock()) field->setProtected(static_cast<int>(JsonRecord::getInt(data, "haveProtect")));
    });
    taskQuickNotice();
}

void WorldScene::onStateChanged(const ScreenHooks::StateChange& change) {
    using What = ScreenHooks::StateChange::What;
    // May be null, as state changes can arrive while no city exists. Each use of it below is
    // tested, while the sound, the level-up pop-up and the combat power animation are started
    // outside those tests.
    auto city = current();
    switch (change.what) {
        case What::HostileMarches:
            if (city) city->freshEnemyIncoming();
            MyAudio::PlayEffect(MusicAndEffect::warningEffect);
            break;
        case What::Garrisons:
            if (city) city->freshTroop();
            break;
        case What::Record:
            if (city) city->FreshTopPage();
            break;
        case What::Level:
            showLevelUp(change.data);
            break;
        case What::Power:
            if (city) city->FreshTopPage();
            // The rise is animated only when the change carries a number; the top bar is refreshed
            // in either case.
            if (const Json& rise = JsonRecord::field(change.data, "change"); rise.is_number()) {
                ManyDialogInfo::combatAddAnim(JsonRecord::toInt(rise));
            }
            break;
        case What::Tips:
            if (city) {
                city->freshGametips();
                city->freshTroop();
            }
            break;
        case What::Notices:
            if (city) city->freshGametips();
            break;
        case What::Items:
            if (city) {
                city->freshNewTaskNum();
                BagAndStore::freshBadges(city);
            }
            break;
        // The 1 s redraw shows them; the marches go to the troops window's fan-out.
        case What::Units:
        case What::Generals:
        case What::March:
            break;
    }
}

void WorldScene::taskQuickNotice() {
    Connect::register_("notifyTaskState", [](const Json& data, int) {
        if (auto city = current()) city->showTaskNotice(data);
    });
}

void WorldScene::showTaskNotice(const Json& data) {
    // The settings window's switch; off when never set.
    if (!engine::UserDefault::getInstance().getBoolForKey("mainlinenotice", false)) return;
    auto& notice = taskQuickNotice_;
    if (!notice.root) return;
    const int64_t taskId = JsonRecord::getInt(data, "taskId");
    // The upper bound keeps the cast to int from overflowing. A missing, negative or oversized id
    // ends up in the same branch as an id that is not in the table.
    const gTask::Row* task = taskId > 0 && taskId < 1000000000 ? gTask::get(static_cast<int>(taskId)) : nullptr;
    if (!task) {
        // The key contains the id, so different unknown tasks are told apart in the log.
        logOnce("task " + std::to_string(taskId), fmt::format("WorldScene: task {} is not in the task table", taskId));
        return;
    }
    // The default of -1 keeps a missing state from being taken for 0. With a state other than 0 or
    // 1 the icons and the touch handler stay as they were, but the text is still set and the
    // notice still shown.
    const int64_t state = JsonRecord::getInt(data, "state", -1);
    auto detail = notice.find("panel_bg/panel_detail");
    auto show = [&](const char* name, bool on) {
        if (auto n = detail ? engine::LayoutLoader::find(detail, name, kTaskNoticeLayout) : nullptr) n->setVisible(on);
    };
    // A copy, because the touch handler below runs long after this call and should not depend on a
    // pointer into the table.
    const gTask::Row row = *task;
    std::weak_ptr<engine::Node> weak = ptr();
    if (state == 0 || state == 1) {
        show("panel_outline", state == 1);
        show("icon_task_complete", state == 1);
        show("icon_task_problem", state == 0);
        if (auto bg = notice.find("panel_bg")) {
            // The handler carries this notice's own task and state: a tap on state 0 goes to where
            // the task is done, a tap on state 1 opens the task window.
            DialogUtil::onTouchEnded(bg, [weak, row, state] {
                auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock());
                if (!city) return;
                if (state == 0) {
                    ::TaskInfo::StaticGotoHere(row);
                } else {
                    city->TaskQuest();
                }
            });
        }
    }
    if (auto text = notice.find<engine::Text>("text_mission")) text->setString(StringRes::text(row.name));
    notice.root->setVisible(true);
    // A new notice within the 8 s starts them again.
    notice.root->stopAllActions();
    // The root runs the action that holds this callback, so a weak pointer avoids a cycle between
    // the two.
    std::weak_ptr<engine::Node> root = notice.root;
    notice.root->runAction(engine::Sequence::create(engine::DelayTime::create(kTaskNoticeSeconds),
                                                    engine::CallFunc::create([root] {
                                                        if (auto r = root.lock()) r->setVisible(false);
                                                    })));
}

// ---- enter, exit and the redraw -----------------------------------------------------

void WorldScene::onEnter() {
    engine::Scene::onEnter();
    auto& scheduler = engine::Director::getInstance().getScheduler();
    std::weak_ptr<engine::Node> weak = ptr();
    // One options object serves both timers; only the key changes before the second call. They are
    // kept apart because redraw stops while isPauseUpdate is set and freshLoadingBars is called
    // regardless.
    engine::Scheduler::Options every;
    every.interval = 1.0f;
    every.key = kBarsKey;
    // The progress bars go on under a battle replay too.
    scheduler.schedule(
        [weak](float) {
            if (auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock())) city->freshLoadingBars();
        },
        every, ptr());
    every.key = kRedrawKey;
    scheduler.schedule(
        [weak](float) {
            if (auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock())) city->redraw();
        },
        every, ptr());
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    // init has already taken the name, but onExit gives it up, so a scene that is entered again
    // has to take it back here.
    gWorldScene = std::static_pointer_cast<engine::Scene>(ptr());
    freshQuick();
    getGametips();
    getAnnouncement();
    if (auto view = baseScroll()) view->jumpToPercentBothDirection({kBaseStartX, kBaseStartY});
    buildTopbarIcons();
}

void WorldScene::onExit() {
    engine::Scene::onExit();
    auto& scheduler = engine::Director::getInstance().getScheduler();
    scheduler.unschedule(kRedrawKey, this);
    scheduler.unschedule(kBarsKey, this);
    MyAudio::StopBgMusic();
    // A city that replaced this one has already taken the name.
    if (gWorldScene.lock().get() == this) gWorldScene.reset();
    statistics::sendExit();
}

void WorldScene::redraw() {
    // The timer keeps firing while the city is hidden. Without this test the page redraw could
    // show a layer that setChildVisible has just hidden.
    if (isPauseUpdate) return;
    FreshTopPage();
    FreshBGPage();
    doAnimation();
}

void WorldScene::setChildVisible(bool visible) {
    isPauseUpdate = !visible;
    const bool base = BgPage == kBasePage;
    if (!visible) {
        // Hiding covers the three page layers whichever is current, while showing brings back just
        // the one BgPage names; restoring them all would lay the maps over each other.
        for (const auto& layer : {pageLayer(kWorldPage), pageLayer(kBasePage), pageLayer(kOutsidePage)}) {
            if (layer) layer->setVisible(false);
        }
    } else if (auto layer = pageLayer(BgPage)) {
        layer->setVisible(true);
    }
    // The HUD bars follow the city's visibility only on the base page. On the other pages this
    // method leaves them as they are.
    if (base) {
        for (const auto* hud : {&topUI_, &middleUI_, &bottomUI_}) {
            if (hud->root) hud->root->setVisible(visible);
        }
    }
}

void WorldScene::onGuideEnd() {
    auto city = current();
    if (!city) return;
    city->freshQuick();
    city->getGametips();
    city->getAnnouncement();
    city->NoviceGuideWomenshow();
    auto& store = engine::UserDefault::getInstance();
    // A missing key reads as 0, so the campaign button gets its effect the first time a guide ends
    // with this store. The key is written even when the button or the animation was not found, so
    // it is not tried again later.
    if (store.getIntegerForKey(kFirstStageKey, 0) != 1) {
        if (auto campaign = city->bottomUI_.find("ListView_1/Button_2")) {
            if (auto added = Animation::playAnimation2(campaign, gUIeffect::effect(34), 1.0f)) {
                added->setPositionY(added->getPositionY() + 5);
            }
        }
        store.setIntegerForKey(kFirstStageKey, 1);
    }
    city->replayFirstRecharge();
}

void WorldScene::NoviceGuideWomenshow() {
    // The panel is the reverse of the guide: hidden while it runs, shown again when onGuideEnd
    // calls this after the end.
    if (auto women = middleUI_.find("panel_women")) women->setVisible(!guideRunning());
}

void WorldScene::freshNewTaskNum() {
    auto bag = bottomUI_.find("ListView_1/Button_6");
    // The badge comes from the shared little-UI layout, so without that layout or the bag button
    // nothing is changed.
    auto badge = gLittleUi ? engine::LayoutLoader::lookup(gLittleUi, "Image_7") : nullptr;
    if (!bag || !badge) return;
    auto pd = player();
    long long count = 0;
    if (pd && pd->notifyItesmCountVO) {
        const auto& c = *pd->notifyItesmCountVO;
        // The badge shows the sum of the four kinds: 2, 0, 1 and 0 give 3. Without player state or
        // counts the sum stays 0, which removes a badge left from before.
        count = c.itemsType1 + c.itemsType2 + c.itemsType3 + c.itemsType4;
    }
    if (count > 0) {
        Animation::showNum(bag, badge, count);
    } else {
        Animation::hideNum(bag, badge);
    }
}

// ---- requests without the wait layer ----------------------------------------------

void WorldScene::freshQuick() {
    Connect::sendMsg(
        "InterfaceAction", "getShortcutInfo", Json(),
        [](const Json& reply) {
            // The player state and the city are looked up when the reply arrives, as either may
            // have gone or been replaced since the request. Without player state the whole reply
            // is dropped, since the buttons are drawn from ShortcutVO; it must be stored before
            // the redraw.
            auto pd = player();
            if (!pd) return;
            pd->ShortcutVO = reply;
            if (auto city = current()) city->freshRightBtn();
        },
        false);
}

void WorldScene::getGametips() {
    Connect::sendMsg(
        "InterfaceAction", "getGametips", Json(),
        [](const Json& reply) {
            // Stored before the refresh so that the city draws the new tips. Unlike in freshQuick,
            // a missing player state does not stop the refresh.
            if (auto pd = player()) pd->getGametipsVO = reply;
            if (auto city = current()) city->freshGametips();
        },
        false);
}

void WorldScene::getAnnouncement() {
    Connect::sendMsg(
        "PlayerAction", "getNotice", Json(),
        [](const Json& reply) {
            if (auto pd = player()) pd->notifyNotice(reply);
            // The announcement has no drawing step of its own here: it shares the tips' refresh,
            // which therefore runs once for each of the two replies.
            if (auto city = current()) city->freshGametips();
        },
        false);
}

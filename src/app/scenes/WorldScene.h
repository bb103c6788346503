#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/unit/PlayerState.h"
#include "app/views/kit/CityView.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Types.h"

class Field;
class FirstRechargeIcon;
class OnlineRewardIcon;
class ArmyGroupNoticeIcon;
namespace engine {
class ScrollView;
}
namespace ScreenHooks {
struct StateChange;
}

// The main city: the scene entered after the session start. It shows one of
// three pages (1 the base, 2 the outskirts plots, 3 the world map) under a
// head-up display of three layouts (top bar, middle layer, bottom menu), keeps
// them in step with the player state by a redraw every second and by what the
// core tells it has changed, and is the parent of nearly every window.
class WorldScene : public engine::Scene {
public:
    static constexpr const char* kTopLayout = "res/csd/PlayerTopUi.csb";
    static constexpr const char* kMiddleLayout = "res/csd/PlayerMiddleUi.csb";
    static constexpr const char* kBottomLayout = "res/csd/PlayerBottomUi.csb";
    static constexpr const char* kBaseLayout = "res/csd/LayerBaseBG.csb";
    static constexpr const char* kOutsideLayout = "res/csd/LayerOutsideBG.csb";
    static constexpr const char* kTaskNoticeLayout = "res/csd/mission/layer_popout_mission_complete.csb";
    static constexpr const char* kLevelUpLayout = "csd/common/layer_popout_player_upgrade.csb";
    // How long the task notice stays after the last task push.
    static constexpr float kTaskNoticeSeconds = 8.0f;
    // The channel whose build drops the bottom menu's last entry.
    static constexpr const char* kSdkWithoutLastEntry = "109";
    // The player level the world map needs.
    static constexpr long long kWorldLevel = 3;
    static constexpr float kMaxZoom = 1.5f;
    // Where the base map starts, as the zoomable view's both-direction
    // percentage: the left edge, a fifth of the way down (our layout puts the
    // first tank factory there, where the novice guide's first step frames it).
    static constexpr float kBaseStartX = -420, kBaseStartY = 20;
    // The outskirts map's content and view.
    static constexpr float kOutsideWidth = 1186, kOutsideHeight = 1174;
    static constexpr float kOutsideViewWidth = 640, kOutsideViewHeight = 1010;
    static constexpr const char* kFirstStageKey = "firstGuanQia";
    // Units of these ids stand on the base map; higher ids only in the basement.
    static constexpr int NUM_OF_TANK_IN_BASE = 28;

    enum Page {
        kNoPage = CityView::kNoPage,
        kBasePage = CityView::kBasePage,
        kOutsidePage = CityView::kOutsidePage,
        kWorldPage = CityView::kWorldPage
    };

    // The scene entered as "WorldScene".
    static std::shared_ptr<engine::Scene> create(const engine::Json& args);
    // The running city, or null.
    static std::shared_ptr<WorldScene> current();

    // Base building type (1 to 13) to its button on the base map; null for
    // the others.
    static const char* BuildId2Button(long long templateId);
    // The base-map button of a unit id 1 to 28; empty for other ids.
    static std::string tankId2Button(long long unitId);
    // The basement node of a unit id 29 to 60; null for other ids.
    static const char* tankId2Node(long long unitId);
    const char* BuildIdAndDbId2Button(long long templateId, long long dbId) const;

    // Reloads the whole base: InterfaceAction loadInterface (with the wait
    // layer unless told otherwise); the reply refills the player state and
    // redraws the city. Does nothing while gWorldScene is empty.
    static void BaseQuest(bool showWait = true);
    // Applies a loadInterface reply to the player state and the running city.
    static void applyBase(const engine::Json& reply);
    // The city's part of the city hook's changed: redraws what shows the part
    // of the player state a core module changed (with no city, only the sounds
    // and the power roll on the notification node).
    static void onStateChanged(const ScreenHooks::StateChange& change);
    // The guide-end hook: the city's refreshes, the assistant, the campaign
    // button's first-time effect and the first-recharge icon's animation.
    static void onGuideEnd();

    std::string typeName() const override { return "WorldScene"; }
    void onEnter() override;
    void onExit() override;

    // --- pages ---
    // The next page (1, 2, 3, 1); below the world map's level page 3 gives
    // the toast and page 1.
    void TurnToNextBg();
    // The world map, under the same rule.
    void toField();
    // Shows the page held in BgPage, without the world map's rule.
    void TurnBgQuest();
    // The page-switch button's pictures and word for BgPage.
    void ChangeTurnBtn();
    // Shows the free-plot prompt when an outskirts plot is empty and no guide
    // runs; hides it otherwise.
    void CheckSpaceOutSide();
    // Scrolls the base or outskirts map to a percentage of the map over
    // `seconds`, zoom back at 1; nothing on the world map.
    void moveMainCity(float seconds, const engine::Vec2& percent);

    // --- the base and outskirts maps ---
    // Redraws the page held in BgPage from the player state: shows only its
    // layer and, on the base and outskirts pages, every building, unit and
    // plot in its current look. Widgets are made on first need and found
    // again by name afterwards. Nothing without a player record.
    void FreshBGPage();
    // The building labels while a map is touched (true: names, when the
    // "buildingname" switch is on, and no levels) or resting (levels at 0.6,
    // no names).
    void showName(bool shown);
    // Writes the arena's first place on the statue and fits its backdrop.
    void doDiaoxiang();
    // The army-group building's label: the prefix and the army group's name,
    // or the building's name without an army group.
    static std::string armyGroupLabel();

    // --- bars and ambient animation ---
    // The progress bars over running builds, base and outskirts (every 1 s,
    // also under a battle replay).
    void freshLoadingBars();
    // Arms the helicopter's 60 s timer, unless a chain of it runs already:
    // one chain for the whole run, which ends at a fire that finds no city.
    void dofeijianimation();
    // One roll of the ambient traffic over the base map.
    void doAnimation();
    // The airport lights on the two bridges (once).
    void addAirportLights();
    // The dice of the ambient traffic: a whole number drawn uniformly from lo
    // to hi. An empty function puts back the default engine.
    using RandomSource = std::function<int(int lo, int hi)>;
    static void setRandomSource(RandomSource source);
    // The ambient counter is kept for the whole run; tests start it afresh.
    static void resetAmbientForTests();

    // --- head-up display ---
    // Redraws the top bar from the player record; nothing without one.
    void FreshTopPage();
    // Hides (scale 0, the scale kept) or shows every child of the middle
    // layer but the three battle quick buttons.
    void SetMiddleVisible(bool visible);
    // Stores the sign-in state and sets the sign-in button's pictures (1 the
    // seven-day, 2 the thirty-day sign-in; others leave them).
    void refreshSignIcon(long long state);
    // Shows the assistant figure unless a guide runs.
    void NoviceGuideWomenshow();
    // The bag button's badge of new items.
    void freshNewTaskNum();
    // A battle replay over the city (false) pauses the redraw and hides the
    // pages (and the HUD on page 1); its end (true) shows them again.
    void setChildVisible(bool visible);

    // --- requests without the wait layer ---
    // InterfaceAction getShortcutInfo into PlayerData.ShortcutVO.
    void freshQuick();
    // InterfaceAction getGametips into PlayerData.getGametipsVO.
    void getGametips();
    // PlayerAction getNotice into PlayerData.noticeVOs.
    void getAnnouncement();
    // --- bottom menu (WorldSceneBottom.cpp) ---
    // TaskAction openTaskItem (wait layer): the task lists into PlayerData.task,
    // then the task window, kept in TaskInfo.
    void TaskQuest();
    // Scrolls the bottom list back to its left end at once.
    void resetBottomList();
    // PveAction openPve (wait layer): the campaign buffs into the player
    // state, then the campaign's chapter map on the city, named "Mission".
    void gotoPve();
    // Takes the campaign map ("Mission") off the city, if it is there.
    void removeMission();
    // The task notice of a task push: its icons, its tap and its name, hidden
    // 8 s after the last push; nothing while the "mainlinenotice" switch is off.
    void showTaskNotice(const engine::Json& data);
    // The last task window opened by TaskQuest.
    engine::NodePtr TaskInfo;

    // The 1 s redraw: top bar, page, ambient traffic; nothing while paused.
    void redraw();

    // --- shortcut column and battle quick buttons (WorldSceneQuick.cpp) ---
    // Redraws the shortcut column ("Button_R2" to "Button_R7") from
    // PlayerData.ShortcutVO and the player record, packing the shown kinds from
    // the top, then the battle quick buttons; nothing without both records.
    void freshRightBtn();
    // Moves the six column slots to the state RightBtnOpen names: onto the
    // toggle (closed; the open positions are recorded at the first close) or
    // back to their recorded positions (open).
    void freshRBtn();
    // Closes the column.
    void R1Hide();
    // Wires the column's toggle "Button_R1": a tap flips RightBtnOpen.
    void rigesterR1();
    // Redraws the battle quick buttons ("Button_07" to "Button_09": garrisons,
    // hostile marches, production stop, packed from the top) and shows the
    // world map's troop-task bar while troops are out on a task.
    void freshBattleQuick();
    void freshTroop();
    void freshEnemyIncoming();
    // How long a countdown tag waits between ticks, and after a job has run
    // out, before the column asks for fresh records.
    static constexpr float kQuickTagSeconds = 0.9f;
    static constexpr float kQuickRefreshDelay = 0.8f;

    // --- hints and badges (WorldSceneTips.cpp) ---
    // Redraws every hint from PlayerData.getGametipsVO: highlights, number
    // badges, the buildings' bubbles and working animations, the buff strip,
    // the reward-centre button and the air-drop box. Nothing while the record
    // is missing.
    void freshGametips();
    // The icon bubble with the picture on the widget (made once, later calls
    // change the picture), or none when not shown. The last argument is ignored.
    void dontKnow(const engine::NodePtr& widget, const std::string& picture, bool shown, long long = 0);
    // The entries of the record's activityStateVOs in state 1 (new).
    static long long getActivityNum(const engine::Json& tips);

    int BgPage = kNoPage;
    bool RightBtnOpen = true;
    bool isPauseUpdate = false;
    float _moveSceneScaleX = 1, _moveSceneScaleY = 1;

    const engine::LayoutResult& topUI() const { return topUI_; }
    const engine::LayoutResult& MiddleUI() const { return middleUI_; }
    const engine::LayoutResult& BottomUI() const { return bottomUI_; }
    const engine::LayoutResult& BaseBg() const { return baseBg_; }
    const engine::LayoutResult& OutSideBg() const { return outSideBg_; }
    const engine::LayoutResult& TaskQuickNotice() const { return taskQuickNotice_; }
    const std::shared_ptr<Field>& Feild() const { return feild_; }
    const engine::NodePtr& BaseBgButton() const { return baseBgButton_; }
    const engine::NodePtr& OutSideGbButton() const { return outSideGbButton_; }
    // The last player-information window opened from the city.
    engine::NodePtr PlayerInfo;
    // The first-recharge icon made on entering.
    std::shared_ptr<::FirstRechargeIcon> FirstRechargeIcon;
    // The helicopter on the base map, or null.
    engine::NodePtr feijidonghua;

protected:
    WorldScene() = default;

private:
    void init();
    void setUpScrollViews();
    void registerPushes();
    void taskQuickNotice();
    void initBottomBtn();
    void wireHud();
    void buildTopbarIcons();
    void replayFirstRecharge();
    void showOutskirts(const engine::Json& reply);
    engine::NodePtr pageLayer(int page) const;
    std::shared_ptr<engine::ScrollView> baseScroll() const;
    std::shared_ptr<engine::ScrollView> outsideScroll() const;

    // The map drawing's parts.
    void drawBasement();
    void drawArmyGroup(const PlayerState& pd);
    void drawBaseBuildings(const PlayerState& pd);
    void drawUnits(PlayerState& pd);
    void drawOutskirts(const PlayerState& pd);
    void drawBuiltPlot(const engine::NodePtr& plot, const OutsideBlockVO& record);
    void drawEmptyPlot(const engine::NodePtr& plot, const OutsideBlockVO& record);
    // The building's "Anim" on the button, made once per descriptor; true when it has one.
    bool ensureAnim(const engine::NodePtr& button, const std::string& art);
    // A copy of a template of the small widget sheet; null (logged once) when missing.
    engine::NodePtr littleTemplate(const char* name);
    // The button's child made from a template of the sheet when missing.
    engine::NodePtr badge(const engine::NodePtr& button, const char* templateName, int z, const engine::Vec2& position,
                          bool startHidden);
    // One log line per key for the life of the scene: the redraw runs every second.
    void logOnce(const std::string& key, const std::string& line);

    // The shortcut column's and quick buttons' parts (WorldSceneQuick.cpp).
    // A new countdown tag: the small template "Image_10" with its "Text_num",
    // or a plain one when the sheet lacks it.
    engine::NodePtr newCountdownTag();
    // Where each column slot stood at the column's first close (1: "Button_R2").
    std::map<int, engine::Vec2> slotHomes_;

    // The hints' and badges' parts (WorldSceneTips.cpp).
    void tipHighlight(const engine::NodePtr& button, bool on);
    void tipNumber(const engine::NodePtr& button, long long number);
    // A base building's button; null (logged once) for an id without one.
    engine::NodePtr tipBuilding(long long buildingId);
    // The building's working animation (its c_art) under "c_art", hiding "Image_Base" while it runs.
    void tipWorking(long long buildingId, bool on);
    // Bubble and working animation of a building's job; a subject of 0 or less is none.
    void tipJob(long long buildingId, long long subject, const std::string* icon);
    void tipFactories(const engine::Json& list);
    void tipBuffStrip(const std::string& flags);

    engine::LayoutResult topUI_, middleUI_, bottomUI_, baseBg_, outSideBg_, taskQuickNotice_;
    std::shared_ptr<Field> feild_;
    engine::NodePtr baseBgButton_, outSideGbButton_;
    // The scales of the middle layer's children while it is hidden.
    std::map<std::weak_ptr<engine::Node>, engine::Vec2, std::owner_less<>> middleScales_;
    std::shared_ptr<OnlineRewardIcon> onlineRewardIcon_;
    // The record last drawn on each base building's button: what its tap opens.
    std::map<std::string, BaseBuildVO, std::less<>> drawnBase_;
    // Where each outskirts plot's button stood in the layout.
    std::map<std::string, engine::Vec2, std::less<>> plotHomes_;
    // Animation descriptors whose files did not build: not tried again.
    std::set<std::string, std::less<>> missingArt_;
    std::set<std::string, std::less<>> loggedOnce_;
    // The sheet of small templates when the include list has not loaded it.
    engine::NodePtr ownLittleUi_;
    std::shared_ptr<ArmyGroupNoticeIcon> armyGroupNoticeIcon_;
};

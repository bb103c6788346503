#pragma once

#include <memory>
#include <string>

#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Types.h"

// The running main city scene: empty before the first entry into the game
// world and once the scene has gone. The parent of most windows.
extern std::weak_ptr<engine::Scene> gWorldScene;

// The main city: the scene entered after the session start. Building it sets
// gWorldScene at once, registers the city's pushes, registers the full
// clean-up of the session's state and builds the base page, whose reload
// (InterfaceAction loadInterface) refills the player state, connects the chat
// client and sends the login statistics once per run.
class WorldScene : public engine::Scene {
public:
    static constexpr const char* kTopLayout = "res/csd/PlayerTopUi.csb";
    static constexpr const char* kMiddleLayout = "res/csd/PlayerMiddleUi.csb";
    static constexpr const char* kBottomLayout = "res/csd/PlayerBottomUi.csb";
    static constexpr const char* kBaseLayout = "res/csd/LayerBaseBG.csb";
    // The channel whose build drops the bottom menu's last entry.
    static constexpr const char* kSdkWithoutLastEntry = "109";

    // The scene entered as "WorldScene".
    static std::shared_ptr<engine::Scene> create(const engine::Json& args);
    // The running city, or null.
    static std::shared_ptr<WorldScene> current();
    // Reloads the base: InterfaceAction loadInterface (with the wait layer
    // unless told otherwise); a code-1 reply refills the player state. Does
    // nothing while gWorldScene is empty.
    static void BaseQuest(bool isShowUI = true);

    std::string typeName() const override { return "WorldScene"; }
    void onEnter() override;
    void onExit() override;

    // Applies a loadInterface reply: the player state, the running city's top
    // bar, the chat link and the login statistics.
    static void applyBase(const engine::Json& reply);
    // Redraws the top bar from the player record; nothing without one.
    void FreshTopPage();
    // InterfaceAction getShortcutInfo (no wait layer) into PlayerData.ShortcutVO.
    void freshQuick();
    // InterfaceAction getGametips (no wait layer) into PlayerData.getGametipsVO.
    void getGametips();
    // Shows the free-plot prompt when an outskirts plot is empty and no guide
    // runs; hides it otherwise.
    void CheckSpaceOutSide();
    // Shows the assistant figure unless a guide runs.
    void NoviceGuideWomenshow();

    const engine::LayoutResult& topUI() const { return topUI_; }
    const engine::LayoutResult& MiddleUI() const { return middleUI_; }
    const engine::LayoutResult& BottomUI() const { return bottomUI_; }
    const engine::LayoutResult& BaseBg() const { return baseBg_; }

protected:
    WorldScene() = default;

private:
    void init();
    void registerPushes();
    void initBottomBtn();

    engine::LayoutResult topUI_, middleUI_, bottomUI_, baseBg_;
};

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/scenes/battle/Unit.h"
#include "app/unit/BattleReport.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// The battle replay: a layer laid over the running scene (not a scene
// change) that replays one battle report shot by shot on two scrolling
// grounds, the attacker's stacks on the bottom one and the defender's on the
// top one. Built from a fight reply (the report in `res`, a result panel at
// the end) or from a bare report (closes itself at the end). The scripted
// first battle of the novice guide (`isGuide`) waits for playUnitsAction and
// hands its end to the guide.
//
// The round loop runs as actions of the layer, each step timed from the
// nominal time of the one before, so frame rounding never adds up; every
// pending step ends with the layer. The only scheduler timer is the start,
// 0.1 s after building, which does nothing once the layer has left the scene.
class BattleScene : public engine::Layer, public BattleField {
public:
    static constexpr const char* kLayout = "res/csd/public/BattleLayer.csb";
    static constexpr const char* kName = "Battle";
    // Just above the chat button's layer (gTopLay + 2).
    static constexpr int kZOrder = 502;
    static constexpr uint32_t kDefaultSeed = 20240611;
    using Callback = std::function<void()>;

    // The layer for a fight reply or a bare report; a non-empty `troops`
    // replaces the player's unit stock at once. The seed drives the ground
    // pair and the units' idle motion.
    static std::shared_ptr<BattleScene> create(const engine::Json& data, uint32_t seed = kDefaultSeed);
    std::string typeName() const override { return "BattleScene"; }

    // Shows the layer over the running scene as "Battle" (z 502), sets
    // IS_BATTLING, hides a main city's pages and bars, keeps the callback.
    void pushScene(Callback callback = {});
    // Removes the layer, clears IS_BATTLING, shows the main city again, runs
    // the callback (once); the running scene.
    std::shared_ptr<engine::Scene> popScene();
    // Starts the round loop (once).
    void playUnitsAction();
    // The end, once: isJump when the player skipped.
    void gameOver(bool isJump);
    void setCommandersVisible(bool visible);

    // BattleField
    void removeUnitWithKey(const std::string& key) override;
    void shakeScreen(const engine::NodePtr& ground) override;

    // --- read by the air support, the result panel and tests ---
    bool isGuide() const { return battleData_.isGuide; }
    const engine::Json& totalData() const { return totalData_; }
    const Battle::Report& battleData() const { return battleData_; }
    // The stacks still on the field by key ("top3", "btm1").
    const std::map<std::string, std::shared_ptr<Unit>>& units() const { return units_; }
    int curRound() const { return curRound_; }
    int battleIndex() const { return battleIndex_; }
    bool isGameOver() const { return isGameOver_; }
    bool isStop() const { return isStop_; }
    bool showCommanders() const { return showCommanders_; }
    bool isLoopStarted() const { return loopStarted_; }
    const engine::NodePtr& topBg() const { return topBg_; }
    const engine::NodePtr& bottomBg() const { return bottomBg_; }
    const engine::LayoutResult& content() const { return content_; }
    // The two copies of each ground image, and the pair drawn (0 or 1).
    const std::array<std::shared_ptr<engine::Sprite>, 2>& topMaps() const { return topMaps_; }
    const std::array<std::shared_ptr<engine::Sprite>, 2>& bottomMaps() const { return bottomMaps_; }
    int groundPair() const { return groundPair_; }
    // The slot marker of a side ("tb" or "ta" and the slot) on the ground
    // nodes; (0, 0) when the layout lacks it.
    engine::Vec2 markerPosition(bool isTop, int index) const;
    // One frame of the ground scroll (the layer runs it every frame from the intro).
    void scrollGrounds(float dt);
    // Effects on the field: one removed when its (first) armature ends; one
    // laid on a ground to drift with it for B_TIME_DEAD_RM and go (null when null).
    static void removeAtEnd(const engine::NodePtr& node);
    static engine::NodePtr leaveOnGround(const engine::NodePtr& ground, const engine::NodePtr& effect, int z,
                                         const engine::Vec2& at, bool isTop);

    void onExit() override;

protected:
    BattleScene() = default;

private:
    using Step = std::function<void(BattleScene&, double)>;

    void build(const engine::Json& data, uint32_t seed);
    void buildHeader();
    void buildButtons();
    void buildGrounds();
    void placeStacks(bool isTop);
    void intro();
    void startLoop(double at);
    // Runs the step at the nominal time `due` (an action of the layer).
    void at(double due, Step step);

    void rounding(double t);
    void batting(double t);
    void fireAction(double t);
    void hitAction(double t, int round, int shot, float p);
    void hitStep(double t, int round, int shot, size_t aim, float p);
    void groundHit(const Battle::Aim& aim, const Tank::Row* shooter);
    void restoreScene();

    engine::Json totalData_;
    Battle::Report battleData_;
    bool fromReply_ = false;
    std::map<std::string, std::shared_ptr<Unit>> units_;
    // Every stack ever placed, by key: the art of a shooter that has left the field.
    std::map<std::string, std::shared_ptr<Unit>> placed_;
    int curRound_ = 0;
    int battleIndex_ = 0;
    bool firstHit_ = true;
    bool isGameOver_ = false;
    bool isStop_ = false;
    bool showCommanders_ = false;
    bool loopStarted_ = false;
    Callback ggCallback_;
    bool pushed_ = false;
    bool popped_ = false;
    std::weak_ptr<engine::Scene> pushedOn_;

    engine::LayoutResult content_;
    engine::NodePtr topBg_, bottomBg_;
    std::array<std::shared_ptr<engine::Sprite>, 2> topMaps_, bottomMaps_;
    int groundPair_ = 0;
    std::shared_ptr<std::mt19937> random_;
    // The engine clock at building: the replay's times count from it.
    double builtAt_ = 0;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// The battle replay: a layer laid over the running scene (not a scene
// change) that replays a battle report round by round. Built from a bare
// report or from a fight reply that holds its report in `res`. The scripted
// first battle of the novice guide (`isGuide`) waits for playUnitsAction
// instead of starting by itself, keeps its generals button disabled and, at
// its end, hands over to the novice guide.
class BattleScene : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/battle/BattleLayer.csb";
    static constexpr const char* kName = "Battle";
    static constexpr int kZOrder = 502;
    static constexpr int kSlots = 6;
    // Time between two rounds of the replay, and before the first one.
    static constexpr float kRoundSeconds = 0.5f;
    static constexpr float kIntroSeconds = 0.5f;
    using Callback = std::function<void()>;

    // One stack on one of the six slots of a side.
    struct Slot {
        int baseId = 0;
        int num = 0;
        bool present = false;
    };
    // One hit of a shot: the target's side (1 bottom, 2 top), slot and what is left.
    struct Aim {
        int side = 0;
        int index = 0;
        int hurt = 0;
        int remain = 0;
        int type = 0;
    };
    struct Round {
        std::vector<Aim> aims;
    };

    // The layer for a report; untrusted fields are read with checks and
    // whatever does not fit is left out (logged).
    static std::shared_ptr<BattleScene> create(const engine::Json& data);
    std::string typeName() const override { return "BattleScene"; }

    // Shows the layer over the running scene as "Battle" at 502, hides the
    // scene's other children, sets IS_BATTLING and keeps the callback (may be
    // empty) for popScene.
    void pushScene(Callback callback = {});
    // Starts the rounds (once).
    void playUnitsAction();
    // The end of the battle, once: the guide's battle goes to the novice
    // guide, any other closes the layer.
    void gameOver(bool skipped = false);
    // Removes the layer, shows the scene's children again, clears
    // IS_BATTLING and runs the pushed callback.
    void popScene();

    bool isGuide() const { return isGuide_; }
    bool isStarted() const { return started_; }
    bool isOver() const { return over_; }
    // Rounds played so far, and in all.
    int playedRounds() const { return played_; }
    int roundCount() const { return static_cast<int>(rounds_.size()); }
    const engine::Json& report() const { return report_; }
    // The stacks of a side (1 bottom/attacker, 2 top/defender), slots 1..6 at 0..5.
    const std::vector<Slot>& slots(int side) const { return side == 1 ? atker_ : defer_; }
    const engine::LayoutResult& content() const { return content_; }

    void onExit() override;

protected:
    BattleScene() = default;

private:
    void build();
    void drawSlot(int side, int index);
    void playRound();
    void restoreScene();

    engine::Json report_;
    bool fromReply_ = false;
    bool isGuide_ = false;
    std::string atkName_, defName_;
    int maxRound_ = 0;
    std::vector<Slot> atker_, defer_;
    std::vector<Round> rounds_;
    engine::LayoutResult content_;

    bool pushed_ = false;
    bool started_ = false;
    bool over_ = false;
    bool popped_ = false;
    int played_ = 0;
    Callback callback_;
    std::vector<std::weak_ptr<engine::Node>> hidden_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The panel that ends a fight: won or lost, the stars earned, what was gained
// and, after a defeat, four ways to grow stronger. Shown on the replay layer
// (whose popScene its buttons call) or, for an arena fight without report, on
// the arena's window (its close button then removes only the panel).
class BattleResult : public engine::Node {
public:
    static constexpr const char* kArenaLayout = "res/csd/public/GameFaild2.csb";
    static constexpr const char* kWinLayout = "res/csd/public/GameWin1.csb";
    static constexpr const char* kDropsLayout = "res/csd/public/GameWin2.csb";
    static constexpr const char* kDefeatLayout = "res/csd/public/GameFaild.csb";
    static constexpr const char* kArmyGroupExpIcon = "res/pic/army_group/army_technology/icon_alliance_tech_1.png";
    static constexpr const char* kName = "BattleResult";
    static constexpr int kZOrder = 200;
    // The drops layout's room.
    static constexpr int kMaxDrops = 4;
    static constexpr float kStarInterval = 0.5f;

    enum class View { Arena, ArmyGroup, Territory, Win, Defeat };
    struct Choice {
        std::string_view layout;
        View view;
    };
    // The layout and view for a fight reply. A plain win with more drops than
    // the drops layout holds still gets that layout (its first kMaxDrops are
    // listed), so the replay keeps a way out.
    static Choice choose(const engine::Json& data);

    // Builds the panel for the fight reply and adds it to the parent at z 200;
    // null (logged) without a parent or when the layout does not load.
    static std::shared_ptr<BattleResult> show(const engine::NodePtr& parent, const engine::Json& data);
    std::string typeName() const override { return "BattleResult"; }

    View view() const { return choice_.view; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    BattleResult() = default;
    bool build(const engine::Json& data);
    void wireButtons();
    void fillArena();
    void fillArmyGroup();
    void fillTerritory();
    void fillWin();
    void fillDefeat();
    // Fills slots from `first` with the drops, up to kMaxDrops of them; a
    // drop without a table row ends the list.
    void fillDrops(int first, bool parts);
    void playLight();
    void playStars();
    void playStar(int index);
    // Ends the replay (or removes the panel when there is none); the scene
    // that follow-up windows open on.
    engine::NodePtr endBattle();
    void close();

    engine::Json data_;
    engine::Json report_;
    Choice choice_{kDefeatLayout, View::Defeat};
    engine::LayoutResult layout_;
    engine::NodePtr content_;
};

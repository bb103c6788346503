#pragma once

#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

class MilitaryChallengeView;
class MilitaryRankingView;
class TroopsSetView;

// The arena window: the challenge list, the defence line-up (the formation
// editor in its arena mode) and the ranking. Its layout is loaded once and
// shown by every opening, so at most one arena window exists at a time; the
// push of a new arena record updates the challenge tab of that window.
class MilitaryExerciseView : public PanelTabLayer {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "csd/operation_center/ui_military_exercise.csb";
    static constexpr const char* kAction = "ArenaAction";
    static constexpr const char* kPush = "RefreshMilitaryExercise";
    static constexpr int kChallengeTab = 1;
    static constexpr int kDefenceTab = 2;
    static constexpr int kRankingTab = 3;

    struct Ui {
        engine::LayoutResult layout;
        engine::NodePtr challenge;  // panel_chanellenge
        engine::NodePtr rank;       // panel_rank
    };

    // Loads the layout once and has the two kept tabs find their parts; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout and the kept tabs.
    static void resetForTests();
    // Registers the clean-up that destroys an open window at a session start.
    static void load();

    // Builds the window on the parent, adds it and selects the tab; `data` is not read.
    static void open(const engine::NodePtr& parent, const Json& data = Json(), int tab = kChallengeTab);
    // The open window; null when none.
    static std::shared_ptr<MilitaryExerciseView> current();

    std::string typeName() const override { return "MilitaryExerciseView"; }

    // Asks for the arena record: with the wait layer and a redraw of the
    // defence tab when `firstLoad`, silently otherwise.
    void initData(bool firstLoad);

    const std::shared_ptr<MilitaryChallengeView>& challenge() const { return challenge_; }
    const std::shared_ptr<TroopsSetView>& editor() const { return editor_; }
    const std::shared_ptr<MilitaryRankingView>& ranking() const { return ranking_; }

private:
    MilitaryExerciseView() = default;
    friend class PanelTabLayer;

    void build();
    void showTab(int tab);
    void closed();
    void arrived(const Json& record, bool firstLoad);

    std::shared_ptr<MilitaryChallengeView> challenge_;
    std::shared_ptr<TroopsSetView> editor_;
    std::shared_ptr<MilitaryRankingView> ranking_;
    bool rankAsked_ = false;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/data/gActivitygather.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

class ExpandListView;
namespace engine {
class Button;
class ListView;
class Widget;
}  // namespace engine

// Activities 20 and 89: the two editions of the resource-gathering race.
// The rankings tab shows the periods and the leader of each resource's
// ranking; the targets tab the player's four gathering targets a resource,
// claimed one by one. Activity 20 reads the reward tables ending in 1, any
// other id those ending in 2.
class LittleMakeGreat : public PanelTabLayer {
public:
    static constexpr int kTitleActivity = 20;
    static constexpr int kResources = 5;
    static constexpr int kTargets = 4;
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/small_make_great/ui_small_make_great_main.csb";
    static constexpr const char* kAction = "ActivityGatherAction";
    static constexpr const char* kInfoButton = "pic/common/btn/build_upgrade/btn_info.png";
    static constexpr const char* kInfoButtonPressed = "pic/common/btn/build_upgrade/btn_infoPress.png";
    static constexpr const char* kClaimButton = "pic/common/btn/buy_use/btn_negative.png";
    static constexpr const char* kClaimButtonPressed = "pic/common/btn/buy_use/btn_negativePress.png";
    static constexpr float kGlowMargin = 15;

    // The ranking keys of the reply by resource kind 1 to 5: the list, then the own entry.
    static constexpr const char* kRankLists[kResources] = {"cryGatherRanks", "feGatherRanks", "oilGatherRanks",
                                                           "leadGatherRanks", "titanGatherRanks"};
    static constexpr const char* kOwnRanks[kResources] = {"cryGatherRank", "feGatherRank", "oilGatherRank",
                                                          "leadGatherRank", "titanGatherRank"};
    static constexpr const char* kResourceNames[kResources] = {"crystal", "iron_ore", "oil", "vanadium", "titanium"};

    // Asks for the race with {type: id} and builds the window on the parent in the reply.
    static void show(const engine::NodePtr& parent, int64_t id);
    // Builds the window from an open reply and adds it to the parent at once.
    static std::shared_ptr<LittleMakeGreat> create(const engine::NodePtr& parent, int64_t id,
                                                   const engine::Json& reply);
    std::string typeName() const override { return "LittleMakeGreat"; }

    // The edition's tables: activity 20 the first pair, every other id the second.
    static const gActivitygather::TargetRow* targetRow(int64_t id, int target);
    static std::vector<gActivitygather::RankRow> rankRows(int64_t id);
    // The name of a unit of the unit catalogue; empty for an id without a row.
    static std::string unitName(int unit);

    int64_t activityId() const { return id_; }
    const engine::Json& data() const { return data_; }
    const engine::LayoutResult& page() const { return layout_; }
    int currentTab() const { return tab_; }
    std::shared_ptr<engine::ListView> targetList() const;
    std::shared_ptr<ExpandListView> expandList() const { return expand_; }
    // The target lines of the open resource row; null while none is open.
    engine::NodePtr openLines() const;

    void initTabs();
    // Rebuilds the page of the tab, then shows it and hides the other.
    void ViewPage(int index);
    void FreshFindRank();
    void FreshPeopleTarget();
    // Opens the ranking of a resource kind 1 to 5 on this window.
    void openRank(int resType);
    // The tap on target line k of a resource: a claim in state 1, the preview in state 0.
    void tapTarget(int resType, int target);
    void claimTarget(int resType, int target);
    void preview(int resType, int target);
    // The record of a resource kind (1 to 5) in the stored reply; null without one.
    const engine::Json* record(int resType) const;
    // The close of PanelTabLayer, marking the window closed for replies still on their way.
    void close() override;

private:
    friend class PanelTabLayer;
    LittleMakeGreat() = default;
    bool build(int64_t id, const engine::Json& reply);
    // Builds the four target lines of a resource row; their height.
    float getExHeight(const std::shared_ptr<engine::Widget>& row);
    void lvListener(ExpandListView& list, const std::shared_ptr<engine::Widget>& row, long index, int type);
    void drawLines(const engine::NodePtr& lines, int resType);
    void paragraph(const char* listName, const char* key);
    engine::NodePtr copyOf(const char* templateName) const;

    struct ResRow {
        std::weak_ptr<engine::Widget> widget;
        int resType = 0;
    };
    int64_t id_ = 0;
    engine::LayoutResult layout_;
    engine::Json data_;
    int tab_ = 0;
    std::shared_ptr<ExpandListView> expand_;
    std::vector<ResRow> rows_;
    engine::NodePtr building_;  // the lines built for the row that opens
    int buildingRes_ = 0;
    std::weak_ptr<engine::Node> open_;
    int openRes_ = 0;
};

// One resource's full ranking: the player's own place ("30+" unranked) and
// gathered amount, the rank rewards of the edition behind an info button,
// and every gatherer of the list.
class LittleMakeCreatRank : public engine::Layer {
public:
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/small_make_great/ui_small_make_great_ranking.csb";
    static std::shared_ptr<LittleMakeCreatRank> create(const engine::Json& ranks, const engine::Json& own, int64_t id);
    std::string typeName() const override { return "LittleMakeCreatRank"; }
    const engine::LayoutResult& page() const { return layout_; }
    const engine::LayoutResult& panel() const { return panel_; }
    // The place text of an own entry: its rank, or "30+" at 0 or below or without an entry.
    static std::string placeText(const engine::Json& own);

private:
    LittleMakeCreatRank() = default;
    bool ctor(const engine::Json& ranks, const engine::Json& own, int64_t id);
    void freshInfo();

    engine::LayoutResult panel_;
    engine::LayoutResult layout_;
    engine::Json ranks_;
    engine::Json own_;
    int64_t id_ = 0;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/util/RichDescript.h"
#include "app/views/public/PanelTabLayer.h"

// Parts exploration (activities 31 and 90): a grid of twenty prize cells
// whose possible winnings a tap lists, one search (free while the server
// grants free searches) or ten for nine searches' price, and the supplies
// ranking with its reward. The server decides every outcome. Opened from the
// open reply, added at once; the standard tabbed close.
class PartSearchView : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "PartSearchView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/treasure_exploration/ui_treasure_exploration_main.csb";
    static constexpr const char* kPurpleCell =
        "res/pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_purple.png";
    static constexpr const char* kOrangeCell =
        "res/pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_orange.png";
    static constexpr int kSearchTab = 1, kRankTab = 2;

    static void open(const engine::NodePtr& parent, int tab, const std::string& time, int64_t activityId);
    static std::shared_ptr<PartSearchView> build(const engine::NodePtr& parent, const Json& reply, int64_t activityId);

    std::string typeName() const override { return kName; }
    void close() override;
    const engine::LayoutResult& page() const { return page_; }
    engine::NodePtr searchPage() const;
    engine::NodePtr rankPage() const;
    // Cell h (1..5) of grid line r (1..4).
    engine::NodePtr cell(int line, int h) const;

    void selectLabel(int tab);
    void search(int ten);
    void claim();
    // The reward list of grid row i (1..20).
    void showCell(int i);

    Json Data = Json::object();
    int64_t dataType = 0;
    std::vector<RichDescript> Search_Labels_Descript;

private:
    friend class PanelTabLayer;
    PartSearchView() = default;
    bool initBaseData();
    void buildSearchPage();
    void buildRankPage();
    void updateByFree();
    void updateWonSuplies();
    void updateClaim();
    void send(int ten);
    void showRewards(const Json& results);

    engine::LayoutResult page_;
};

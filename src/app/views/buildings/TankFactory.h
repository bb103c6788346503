#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/BuildingId.h"
#include "app/unit/PlayerState.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Node.h"

namespace engine {
class Widget;
}
namespace Tank {
struct Row;
}

// The window of the two tank factories (2, 3) and the refit workshop (11):
// tab 1 builds and upgrades, tab 2 orders batches of units (refits them in
// the workshop), tab 3 lists the running jobs with their countdowns, speed-up
// and cancel. The order lists are built once after start-up and kept: one for
// the factories, one for the workshop, handed to one window at a time and
// given back closed.
class TankFactory : public PanelTabLayer {
public:
    static constexpr const char* kTabLayout = "res/csd/public/TabProduce.csb";
    static constexpr const char* kUnitPanelLayout = "res/csd/public/TankInfoItem.csb";
    static constexpr const char* kOrderPanelLayout = "res/csd/public/ProduceNeed.csb";
    static constexpr const char* kJobLayout = "res/csd/public/ProducingItem.csb";
    static constexpr const char* kIconShort = "res/pic/common/icon/function/icon_falt.png";
    static constexpr const char* kIconMet = "res/pic/common/icon/function/icon_check.png";
    // Tags of the two panels an open row has below it.
    static constexpr int kUnitPanelTag = -1;
    static constexpr int kOrderPanelTag = -2;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kRedrawSeconds = 0.8f;
    static constexpr int kMaxBatch = 100;

    struct ProduceList {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // listview: one "buildtank" row per unit, tagged with its id
    };

    // The window of the building record (2 and 3 the factories, 11 the refit
    // workshop), on its build tab, for the caller to add and slide in
    // (Buildings::showWindow). Null (logged) for another building.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& parent, const BaseBuildVO& record);

    // Builds both lists once; later calls do nothing.
    static void preload();
    // The refit workshop's list for its building id, the factories' list
    // otherwise; builds both first when they were not built yet. Null when
    // the layout did not load.
    static const ProduceList* getPrePro(int buildingId);
    // Test only: forgets both lists.
    static void resetForTests();

    // The higher of the live levels of the two tank factories.
    static int64_t getMaxFactoryLv();

    std::string typeName() const override { return "TankFactory"; }

    // The building is built (its live level is at least 1).
    bool canProduce() const;
    // The largest batch of the unit the player can order now (0 to 100), or the guide's override.
    int checkMaxProduce(int unitId) const;
    // Rewrites the order list's rows for this building and sets every open order panel up again.
    void refreshProduce();
    // Guide hooks: a fixed batch maximum; opening row `index` (0-based) at once.
    void setMaxProduceNum(int n);
    void expandIndex(int index);

    int64_t buildingId() const { return record_.templateId; }
    bool isRefit() const { return record_.templateId == BuildingId::RefitWorkshop; }
    // The player's counts of the bag items units need, by item id, from the last reply.
    const std::map<int, long long>& ownItems() const { return ownItems_; }
    std::shared_ptr<engine::ListView> orderList() const;
    std::shared_ptr<engine::ListView> jobList() const;
    void onExit() override;

private:
    friend class PanelTabLayer;
    TankFactory() = default;
    void init(const BaseBuildVO& record);

    void showTab(int index);
    void showOrders();
    void showJobs();
    void onSelect(const std::shared_ptr<engine::Widget>& row);
    void openRow(const std::shared_ptr<engine::Widget>& row);
    void closeRow(const std::shared_ptr<engine::Widget>& row);
    void insertPanels(const std::shared_ptr<engine::Widget>& row);
    void setupOrderPanel(const std::shared_ptr<engine::Widget>& panel, int unitId);
    void showBatch(const std::shared_ptr<engine::Widget>& panel, int unitId, int n);
    void order(int unitId, int n);
    void speedUp(const ProducingTankVO& job);
    void cancelJob(const ProducingTankVO& job);
    void rebuildJobs();
    void redrawJobs();
    void fillJob(const std::shared_ptr<engine::Widget>& row, const ProducingTankVO& job);
    void giveListBack();
    void readItems(const engine::Json& reply);
    std::vector<ProducingTankVO>& jobs() const;

    BaseBuildVO record_;
    std::weak_ptr<engine::Node> scene_;
    std::map<int, long long> ownItems_;
    std::optional<int> maxOverride_;
    bool guided_ = false;
    bool animating_ = false;
    bool holdsList_ = false;
    int shownTab_ = 0;
    engine::NodePtr buildPage_;
    engine::LayoutResult jobsPage_;
    const ProduceList* orders_ = nullptr;
    // The batch each open order panel shows, by unit id.
    std::map<int, int> batch_;
};

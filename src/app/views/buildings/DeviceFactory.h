#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Node.h"
#include "engine/Widget.h"

class ExpandListView;

// The device workshop's window: tab 1 lists the recipes of the player's VIP
// level as an accordion whose open row orders a batch of one bag item for
// crystal and honour medals; tab 2 lists the running jobs with speed-up and
// cancel. The jobs (PlayerData::producingProps) are counted down only by this
// window's own 0.8 s timer, so they stand still while no workshop is open.
class DeviceFactory : public PanelTabLayer {
public:
    static constexpr const char* kAction = "DeviceFactoryAction";
    static constexpr const char* kTabLayout = "res/csd/public/TabProduce.csb";
    static constexpr const char* kRecipeLayout = "res/csd/public/ProduceItem.csb";
    static constexpr const char* kItemPanelLayout = "res/csd/public/PropsInfoItem.csb";
    static constexpr const char* kOrderPanelLayout = "res/csd/public/ProduceNeed.csb";
    static constexpr const char* kJobLayout = "res/csd/public/ProducingItem.csb";
    static constexpr float kTimerSeconds = 0.8f;

    // One recipe row of the list; the panel of an open row is inserted below it.
    struct Row {
        int itemId = 0;
        int batch = 0;
        std::weak_ptr<engine::Widget> widget;
        std::weak_ptr<engine::Widget> panel;  // while the row is open
    };

    // The window of the workshop's building record on its first tab, for the
    // caller to add and slide in (Buildings::showWindow); it asks for the jobs
    // and the owned counts and enters the registry of open windows.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& parent, const BaseBuildVO& record);

    std::string typeName() const override { return "DeviceFactory"; }
    void onExit() override;

    // The largest batch of the item's recipe the crystal and medals pay for now (0 to 100).
    int64_t getMaxNum(int itemId) const;
    // The owned count of the item from the last getItemsNum reply; 0 before one or when it is missing.
    int64_t getPropCount(int itemId) const;
    // Asks for the owned counts again.
    void getItemsCount();
    // Opens (or closes) the recipe row at the 0-based index as a tap on it does.
    void expandIndex(int index);
    // What the 0.8 s timer runs with the seconds since its last run: every job
    // with time left loses them; one reaching 0 is done (toast, counts asked
    // again); then the job rows are redrawn.
    void countDown(double seconds);

    // The recipe ids listed, in list order.
    std::vector<int> recipeIds() const;
    // The chosen batch of a listed recipe; -1 for one not listed.
    int batchOf(int itemId) const;
    std::shared_ptr<engine::ListView> recipeList() const;
    std::shared_ptr<engine::ListView> jobList() const;
    // The open row's panel of a recipe; null while its row is closed.
    std::shared_ptr<engine::Widget> panelOf(int itemId) const;
    int shownTab() const { return shownTab_; }

    // The workshop's jobs as the player state keeps them.
    static std::vector<ProducingTankVO> jobs();
    static void setJobs(const std::vector<ProducingTankVO>& list);

private:
    friend class PanelTabLayer;
    DeviceFactory() = default;
    void init(const BaseBuildVO& record);

    void showTab(int index);
    void makeRecipes();
    void makeJobPage();
    void onRow(const std::shared_ptr<engine::Widget>& row, long index, int type);
    std::shared_ptr<engine::Widget> makePanel(Row& row);
    void writeCounts();
    void resetBatch(Row& row);
    void setBatch(Row& row, int n);
    void writeNeeds(const Row& row);
    void order(int itemId, int n);
    void queueFull();
    void speedUp(const ProducingTankVO& job);
    void cancelJob(const ProducingTankVO& job);
    void redrawJobs();
    std::shared_ptr<engine::Widget> makeJobRow();
    void fillJob(const std::shared_ptr<engine::Widget>& widget, const ProducingTankVO& job);
    // The job a row of the job list shows now.
    std::optional<ProducingTankVO> jobAt(const engine::Widget* widget) const;
    Row* rowOf(int itemId);
    const Row* rowOf(int itemId) const;

    BaseBuildVO record_;
    int shownTab_ = 0;
    engine::LayoutResult recipePage_;
    engine::LayoutResult jobPage_;
    std::shared_ptr<ExpandListView> expand_;
    std::vector<Row> rows_;
    std::map<int, int64_t> props_;
    // Templates of the recipe rows and of the two halves of an open row's panel.
    engine::NodePtr recipeTemplate_;
    engine::NodePtr itemPanelTemplate_;
    engine::NodePtr orderPanelTemplate_;
    engine::NodePtr jobTemplate_;
    // The job id of each row of the job list, in list order.
    std::vector<int64_t> shownJobs_;
};

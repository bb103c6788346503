#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/unit/WorldTroopInfo.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

class PanelTabLayer;

// The troops window's march list (tab 2): a row per march with its state's
// flag, name, countdown, detail button and action button; `Button_empty`
// (to the world map) while there is none. It fetches the marches when made
// and then follows the changes the window passes on (serverSetInfo).
class TroopsTaskView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/public/TroopsTaskLayer.csb";
    static constexpr int kTab = 2;
    static constexpr float kTickSeconds = 1.0f;

    // Fetches the list at once (WorldAction getWorldTroopsInfo).
    static std::shared_ptr<TroopsTaskView> create(const std::shared_ptr<PanelTabLayer>& window,
                                                  const engine::Json& marches = engine::Json::object());
    std::string typeName() const override { return "TroopsTaskView"; }

    void updateFromServer();
    // One march change (a partial record keyed by troopId, or its removal);
    // a change for a march without a row changes no row. Recounts the badge.
    void serverSetInfo(const engine::Json& info, bool remove);
    // The tab's badge: the count given, or the number of marches held.
    void updateWarningCount(std::optional<int> count = std::nullopt);
    // Releases the row template.
    void destroy();
    void onExit() override;

    const MarchBook& ListData() const { return ListData_; }
    int ListCount() const { return ListCount_; }
    // The row of a march; null when it has none.
    engine::NodePtr item(int64_t troopId) const;
    bool isCounting(int64_t troopId) const { return timeSchs_.count(troopId) > 0; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    TroopsTaskView() = default;
    void build(const std::shared_ptr<PanelTabLayer>& window, const engine::Json& marches);
    void updateExcuteTask();
    void updateBtn();
    void updateExcuteTaskItem(int64_t troopId);
    void startTimeSch(int64_t troopId);
    void endTimeInfo(int64_t troopId);
    void endTimeScheduler();
    void toWorldMap();

    std::weak_ptr<PanelTabLayer> window_;
    engine::LayoutResult layout_;
    engine::NodePtr rowTemplate_;
    MarchBook ListData_;
    std::map<int64_t, engine::NodePtr> Items_;
    int ListCount_ = 0;
    // The running countdowns by troopId. Each list keeps its own registry: a
    // registry shared by the module let a closing older window stop the
    // countdowns of a newer one.
    std::map<int64_t, engine::Scheduler::Id> timeSchs_;
};

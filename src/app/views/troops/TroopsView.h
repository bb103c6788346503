#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Node.h"
#include "engine/Types.h"

class TroopsSetView;
class TroopsTaskView;
class TroopsRepairView;

// The troops window: every attack, march, garrison, defence line-up and fight
// is set up here. Tab 1 the formation editor, tab 2 the marches, tab 3 the
// repairs; the open type (1 to 8) says what the editor finally sends.
//
// The module also holds the fan-out through which every march change that
// the core folds (PlayerPushes, the ten march pushes and the march replies)
// reaches the base, the world map's task bar and the open window.
class TroopsView : public PanelTabLayer {
public:
    using Json = engine::Json;

    static constexpr int kOpenDefence = 1;
    static constexpr int kTabSet = 1;
    static constexpr int kTabMarches = 2;
    static constexpr int kTabRepair = 3;

    // Asks for the troops (TroopAction getTroopInfo, wait layer) and builds
    // the window on the scene when the reply comes, on the tab given.
    static void open(const engine::NodePtr& scene, int openType, const Json& data = Json(),
                     std::optional<int> tab = std::nullopt);
    // The window the module addresses now; null when none is open.
    static std::shared_ptr<TroopsView> current();

    // The march fan-out: base reload (no wait layer), the task bar and, with
    // a window open, the repair badge, the repair list and the march list.
    static void serverSetTask(const Json& data, std::optional<int64_t> repairCount, bool remove);
    // A session starts: the module forgets the window of the last one.
    static void initData();
    // At load: initData runs again at every session start.
    static void load();
    // The open window's repair list read again (getTroopInfo, no wait layer).
    static void resetRepairData();
    // The names of the ten march pushes (the core's).
    static const std::vector<std::string>& marchPushes();
    // Runs the core's fold of that march push on a body, as the link would;
    // false for another name.
    static bool handlePush(const std::string& name, const Json& body);
    // Sees every march change the fan-out passes on (tests); empty: none.
    using ChangeObserver = std::function<void(const Json& data, std::optional<int64_t> repairCount, bool remove)>;
    static void setChangeObserver(ChangeObserver observer);

    std::string typeName() const override { return "TroopsView"; }
    void selectLabel(int flag);
    void closeCallBack(const engine::NodePtr& scene);

    // Set after a repair or a removed march: tab 1 then reads the units again.
    bool CanUpdate1 = false;
    int openType() const { return openType_; }
    engine::NodePtr scene() const { return scene_.lock(); }
    std::shared_ptr<TroopsSetView> editor() const { return editor_; }
    std::shared_ptr<TroopsTaskView> taskView() const { return task_; }
    std::shared_ptr<TroopsRepairView> repairView() const { return repair_; }
    // The tab contents in tab order.
    std::array<engine::NodePtr, 3> Labels() const;

private:
    friend class PanelTabLayer;
    TroopsView() = default;
    void build(const engine::NodePtr& scene, int openType, const Json& openData, int tab);

    int openType_ = 0;
    std::weak_ptr<engine::Node> scene_;
    std::shared_ptr<TroopsSetView> editor_;
    std::shared_ptr<TroopsTaskView> task_;
    std::shared_ptr<TroopsRepairView> repair_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/unit/ApproachTerrain.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The dialogs of a tapped world tile. The map creates one, adds it to the
// main city scene and fills it with the cell record; it keeps that record
// (and, for foreign cells, the approach toward the own base) while it is open.
class TileDialog : public engine::Node {
public:
    using Json = engine::Json;

    static constexpr const char* kOwnLayout = "csd/world/Layer_world_palyer.csb";
    static constexpr const char* kOtherLayout = "csd/world/Layer_world_palyer_else.csb";
    static constexpr const char* kPointLayout = "csd/world/Layer_world_resource.csb";
    static constexpr const char* kWorldAction = "WorldAction";
    static constexpr const char* kSpy = "spyonWorld";
    static constexpr const char* kMoveTime = "getMoveTime";
    // spyonWorld's kinds of target.
    static constexpr int kSpyPoint = 1;
    static constexpr int kSpyBase = 2;
    // The troops window's open types.
    static constexpr int kTroopsAttack = 2;
    static constexpr int kTroopsGarrison = 7;
    // The result codes the map raises itself when a spy is refused.
    static constexpr int kOwnTroopsThere = 100;
    static constexpr int kAllyThere = 101;

    std::string typeName() const override { return window_; }
    // Fills the dialog from the cell record.
    void initData(const Json& record);

    const Json& record() const { return record_; }
    const engine::LayoutResult& layout() const { return layout_; }
    // The approach toward the own base; sector 0 for the own base's dialog.
    const ApproachTerrain::Approach& approach() const { return approach_; }
    long long approachTerrain() const { return approachTerrain_; }

protected:
    TileDialog(std::string window, const char* layoutPath, const char* panelName)
        : window_(std::move(window)), layoutPath_(layoutPath), panelName_(panelName) {}
    // Loads the layout and wires the close button.
    void load();
    template <class Dialog>
    static std::shared_ptr<Dialog> made(Dialog* raw);
    // The dialog's own lines and buttons.
    virtual void fill() = 0;

    // Finds the approach, shows its arrow and the approach terrain's rows.
    void fillApproach();
    void fillAttributes(long long terrainId);
    void fillCoordinates();
    // A point's or camp's name line: its kind's name and "(Lv.n)".
    void fillKindName();
    void onTap(const char* name, std::function<void()> fn);
    void setVisible(const char* name, bool visible);
    // The spy: refusals (points and camps), the price's confirmation, the
    // request, and the report in this dialog's place.
    void spy(int type, double level, bool refusals, bool camp);
    // getMoveTime, then the troops window with the approach terrain.
    void troops(int openType);
    void showDescription(const char* key);
    void close();

    Json record_;
    ApproachTerrain::Approach approach_;
    long long approachTerrain_ = 0;
    engine::LayoutResult layout_;

private:
    void fillTerrainView();
    void openTerrain(int n);
    void onSpyReply(const Json& reply, int type, bool camp);

    std::string window_;
    const char* layoutPath_;
    const char* panelName_;
};

// A resource point.
class ResourceInfo : public TileDialog {
public:
    static std::shared_ptr<ResourceInfo> create();

protected:
    ResourceInfo() : TileDialog("ResourceInfo", kPointLayout, "panel_world_resource_bg") {}
    void fill() override;
};

// A rebel camp.
class WorldNpc : public TileDialog {
public:
    static std::shared_ptr<WorldNpc> create();

protected:
    WorldNpc() : TileDialog("WorldNpc", kPointLayout, "panel_world_resource_bg") {}
    void fill() override;
};

// The player's own base.
class MySelfInfo : public TileDialog {
public:
    static std::shared_ptr<MySelfInfo> create();

protected:
    MySelfInfo() : TileDialog("MySelfInfo", kOwnLayout, "panel_world_player_bg") {}
    void fill() override;
};

// Another player's base.
class ElsePersonInfo : public TileDialog {
public:
    static std::shared_ptr<ElsePersonInfo> create();
    // Decided once when filled: the base of an army-group ally.
    bool isAlly() const { return ally_; }

protected:
    ElsePersonInfo() : TileDialog("ElsePersonInfo", kOtherLayout, "panel_world_resource_bg") {}
    void fill() override;

private:
    bool ally_ = false;
};

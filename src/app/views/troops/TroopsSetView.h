#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/unit/Formation.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

namespace pve_mission {
struct Row;
}
namespace engine {
class Button;
class Widget;
}  // namespace engine

// The formation editor: six slots, each a stack of units and the general who
// leads it, filled by hand through the pickers, by the automatic fill or from
// a saved formation, with the line-up's power and load. Tab 1 of the troops
// window for every open type, and the arena window's second tab (type 5).
//
// Nothing is drawn until updateSetTroops (or initData with isUpdate) runs.
class TroopsSetView : public engine::Node {
public:
    using Json = engine::Json;
    using Slots = ::Formation::Slots;
    using SlotLists = ::Formation::SlotLists;
    using Candidates = ::Formation::Candidates;
    using Kind = ::Formation::Kind;

    static constexpr const char* kLayout = "csd/public/TroopsSetLayer.csb";
    static constexpr const char* kItemLayout = "csd/public/TroopsItemLayer.csb";
    static constexpr const char* kRoleItemLayout = "csd/public/TroopsRoleItemLayer.csb";
    static constexpr const char* kGuideClass = "TroopsSetView";
    // The open types (the request each sends comes with the type).
    enum OpenType { kDefence = 1, kWorldAttack, kStage, kSupplyLine, kArena, kLegion, kGarrison, kStrongpoint };
    // Views: the unit slots or the general slots.
    static constexpr int kUnitView = 1;
    static constexpr int kGeneralView = 2;
    // Item nodes put into a slot frame.
    static constexpr const char* kItemName = "slotItem";

    // The editor on its parent window (not added); `data` is the window's
    // opening record ({type, defTroops, pos, mission}) or null (the arena).
    static std::shared_ptr<TroopsSetView> create(const engine::NodePtr& parent, const Json* data);
    std::string typeName() const override { return "TroopsSetView"; }

    // The type, target and slots from a stored line-up; redraws when isUpdate.
    void initData(const Json& data, bool isUpdate = false);
    // Reads the units at home and the generals not away again.
    void initCanBattleData();
    // Redraws in the current view.
    void updateSetTroops();
    void selectType(int view);
    // `list` becomes the slots of the shown view; `remain` its remaining list
    // (recomputed when absent); then the view is redrawn.
    void updateBattleList(const Slots& list, std::optional<Candidates> remain = std::nullopt);
    // The automatic fill of the shown view: its new slots and remaining list.
    ::Formation::Fill getMaxFightingList();
    // Runs the fill and redraws; `guideReport` tells the guide.
    void fillMax(bool guideReport);
    void excuteRemain(std::optional<Candidates> remain, Kind kind);
    // Opens the picker of the shown view for an empty slot (1 to 6).
    void selectBattleList(int slot);
    // The formation trimmed to what is available becomes the slots.
    void testData(const SlotLists& formation);
    // The saved formations window.
    void Formation();
    // The local record of the slots for the open type; read back for 3 and 6.
    void saveFormat();
    void readFormat();

    // The army list of the filled unit slots; null when none is filled.
    Json getTroopsMsg() const;
    double getCurFighting() const;
    int64_t getTroopsLoad() const;
    // The dialog telling that some stack is below the lead limit.
    void promptLimitCount();
    // When the parent window closes: the defence line-up is stored (type 1).
    void destroy();
    // The senders of the types 2 to 8 (the right button's action).
    void gotoWorldBattle();
    void gotoGarrison();
    void gotoBattle();
    void gotoSupplyBattle();
    void gotoLegioBattle();
    void gotoOccupyBattle();
    void saveMilitaryTroops();

    // --- state, read by the windows around the editor and by tests ---
    SlotLists CurrentBattleList;
    std::array<Candidates, 2> CanBattleList;
    std::array<Candidates, 2> RemainBattleList;
    ::Formation::LeadLimit lead;
    int SelectTypeNum = kUnitView;
    int type = 0;
    Json pos;
    Json Data;
    const pve_mission::Row* LevelDetailInfo = nullptr;
    bool NeedSave = false;
    bool IsNotMaxCountTroops = false;
    // Set once slots were given (the arena has none before its first reply).
    bool hasSlots = false;
    const engine::LayoutResult& layout() const { return layout_; }
    Kind shownKind() const { return SelectTypeNum == kGeneralView ? ::Formation::kGenerals : ::Formation::kUnits; }
    std::shared_ptr<engine::Node> parentWindow() const { return parent_.lock(); }

private:
    TroopsSetView() = default;
    void build(const engine::NodePtr& parent, const Json* data);
    void drawSlots();
    void drawSlot(int slot, const engine::NodePtr& frame);
    void drawOtherKind(int slot);
    void tapSlot(int slot);
    // The open function of the type: texts, shown elements, the right button.
    void openFunction();
    void writeTexts();
    void onRightButton();
    // The request of the type (the senders): the common check, then the send.
    void send();

    engine::LayoutResult layout_;
    std::weak_ptr<engine::Node> parent_;
    std::array<engine::NodePtr, 2> panels_;
};

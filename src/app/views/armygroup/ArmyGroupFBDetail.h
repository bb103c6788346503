#pragma once

#include <memory>
#include <vector>

#include "app/views/troops/TroopsOpener.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

class ArmyGroupFB;

// One dungeon chapter: five mission panels, each locked, waiting to be
// challenged (its enemy's strength bar) or showing its box. A waiting mission
// opens its detail; a ready box is opened with the server; after a fight the
// list and then this window reload without the wait layer.
class ArmyGroupFBDetail : public engine::Layer, public TroopsOpener {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_copy_detail.csb";
    static constexpr int kMissions = 5;

    // Builds the window for the overview's `tag_charId` inside the list, slides it in and loads the missions.
    static std::shared_ptr<ArmyGroupFBDetail> show(const std::shared_ptr<ArmyGroupFB>& list, const Json& overview);
    // A window of no list and no layout (a troops window's opener in tests).
    static std::shared_ptr<ArmyGroupFBDetail> create() {
        return std::shared_ptr<ArmyGroupFBDetail>(new ArmyGroupFBDetail());
    }

    std::string typeName() const override { return "ArmyGroupFBDetail"; }
    void updateFromServer() override;
    // Keeps a new overview (stamped with this chapter) and reloads the missions without the wait layer.
    void setData(const Json& overview);
    void drawMissions(const Json& missions);
    // The panel of a mission tapped: the box opened or the detail shown, by its state.
    void tapMission(int missionId);
    void close();

    int charId() const { return charId_; }
    const Json& overview() const { return overview_; }
    // The mission record drawn on a panel; null when none.
    std::shared_ptr<Json> mission(int missionId) const;
    // Whether a mission's panel answers taps.
    bool responds(int missionId) const;
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupFBDetail() = default;
    void build();
    void loadMissions(bool showWait);
    void drawPanel(const Json& record);
    void openBox(int missionId);
    void sendBox(int missionId);
    engine::NodePtr panel(int missionId) const;

    engine::LayoutResult layout_;
    std::weak_ptr<ArmyGroupFB> list_;
    Json overview_ = Json::object();
    int charId_ = 0;
    std::vector<std::shared_ptr<Json>> missions_ = std::vector<std::shared_ptr<Json>>(kMissions + 1);
    std::vector<bool> responds_ = std::vector<bool>(kMissions + 1, false);
    // The main pictures' heights as laid out, so a redraw can put them back.
    std::vector<float> restY_ = std::vector<float>(kMissions + 1, 0.0f);
    bool closing_ = false;
};

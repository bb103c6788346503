#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "app/unit/WorldTroopInfo.h"
#include "app/views/troops/MarchActions.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

// The world map's bar of the player's marches. It drives the world layout's
// node `panel_troops`: the toggle `btn_up` slides the panel `panel_bg` out to
// list every march with its countdown and its state's button, and a tap on a
// row's bar opens a detail pop-up for that march. Folded, it ignores march
// changes; each opening rebuilds the rows from a fresh list.
class TaskExeBar : public std::enable_shared_from_this<TaskExeBar> {
public:
    using Json = engine::Json;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr const char* kPopupLayout = "res/csd/world/layer_troops_info.csb";

    // The bar on `panel`, at its closed position (where the node stands now),
    // with no marches and the toggle cleared. A null panel gives a bar that
    // does nothing.
    static std::shared_ptr<TaskExeBar> create(const engine::NodePtr& panel);
    ~TaskExeBar();

    // One march change (a partial record keyed by troopId), or its removal.
    void serverSetInfo(const Json& info, bool remove);
    // Refetches the list (WorldAction getWorldTroopsInfo, wait layer) when the
    // bar is open or `needOpen` is set, and opens the bar for `needOpen`.
    void serverUpdateAll(bool needOpen = false);
    // True shows the node where it stands, without opening or fetching;
    // false closes and hides it (setInVisible).
    void setVis(bool vis);
    // At the closed position, the toggle cleared, hidden, the countdowns
    // stopped (the rows stay); no slide.
    void setInVisible();
    // At the open position, the toggle set, shown; no slide.
    void setBarOpen();

    bool isOpen() const { return open_; }
    bool isSliding() const { return moving_; }
    const engine::Vec2& closedPosition() const { return closedPosition_; }
    engine::Vec2 openPosition() const;
    const engine::NodePtr& node() const { return panel_; }
    // The marches held, by troopId (the records the row countdowns advance).
    const MarchBook& ListData() const { return ListData_; }
    engine::NodePtr rowOf(int64_t troopId) const;
    bool isCounting(int64_t troopId) const { return timeSchs_.count(troopId) != 0; }
    // The open detail pop-up and the march it shows; null and 0 when none.
    engine::NodePtr popup() const { return popup_; }
    int64_t popupTroopId() const { return popupTroopId_; }

private:
    explicit TaskExeBar(engine::NodePtr panel);
    void wire();
    void onToggle();
    void slideTo(const engine::Vec2& target, std::function<void()> then);
    void fetch(bool needOpen, bool viaToggle);
    void takeList(const Json& reply);
    void updataViews();
    void drawRow(int64_t troopId);
    void updateViewContentSize();
    void stopRow(int64_t troopId);
    void stopAll();
    void checkDetail(int64_t troopId);
    void drawDetail();
    void closeDetail();
    void removeDetail();
    // Finds a march the bar holds; null once dropped.
    MarchActions::Lookup lookup();

    engine::NodePtr panel_;
    engine::NodePtr bg_;
    engine::Vec2 closedPosition_;
    float slide_ = 0;
    bool open_ = false;
    bool moving_ = false;
    MarchBook ListData_;
    std::map<int64_t, engine::NodePtr> Items_;
    std::map<int64_t, engine::Scheduler::Id> timeSchs_;
    engine::NodePtr popup_;
    int64_t popupTroopId_ = 0;
    engine::Scheduler::Id timeSchsDetail_ = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "app/views/public/PanelTabLayer.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The activity centre: tab 1 the running activities (the first-pay row in
// front while the first-pay gift is open), tab 2 the daily activities (the
// war store, the world task and the server's energy hand-outs), tab 3 the
// announcements. A row opens its activity's window by the dispatch table
// (ActivityEntries), as a child of the centre; read marks and the hints'
// activity states give the red dots and tab counters.
class MainActivity : public PanelTabLayer, public EventWindow::Hub {
public:
    static constexpr const char* kName = "MainActivity";
    static constexpr const char* kLayout = "res/csd/mainmap_left/activity_announcement/ui_activity_accouncement_main.csb";
    static constexpr const char* kListActivities = "list_activity";
    static constexpr const char* kListDaily = "list_daily";
    static constexpr const char* kListNotices = "list_notice";
    static constexpr const char* kRowTemplate = "panel_item";
    // The first-pay row: gActivity row 8, opened as activity 8.
    static constexpr int64_t kFirstPayId = 8;
    // The centre slides in with the list it holds when no list reply has come by then.
    static constexpr float kListWait = 5.0f;
    static constexpr const char* kWarStoreIcon = "res/pic/mission/icon/icon_store_shop.png";
    static constexpr const char* kWorldTaskIcon =
        "res/pic/mainmap_left/activiey_announcement/activity/icon_activity21.png";
    static constexpr const char* kEnergyIcon = "res/pic/common/icon/player/icon_energy.png";
    static constexpr int kGlowEffect = 9;
    static constexpr int kRingEffect = 6;
    static constexpr float kGlowMargin = 15;

    // The window, for the caller to add and to prepare its deferred slide-in
    // (NodeTranslator::transUpBefore); the window completes the slide when its
    // list arrives. Null when the layouts are missing.
    static engine::NodePtr create();

    std::string typeName() const override { return kName; }

    // Hub: sends openActivityList; the reply is stored and tab 1 redrawn.
    void getActivityList() override;
    // Opens the window of the id (nothing for an id without one).
    void enterActivity(int64_t id, const std::string& time);
    // Enters a row's activity: opens it, marks it seen, tells the server, clears its dot.
    void enterRow(int64_t id, const std::string& startTime, const std::string& endTime);
    void close() override;

    void rebuildActivities();
    void rebuildDaily();
    void rebuildNotices();
    // The tab counters of tabs 1 and 3.
    void updateCounters();

    std::shared_ptr<engine::ListView> list(int tab) const;
    // The row of a list whose title reads that text; null without one.
    std::shared_ptr<engine::Widget> rowTitled(int tab, const std::string& title) const;
    bool slidIn() const { return slidIn_; }

    void onEnter() override;
    void onExit() override;

private:
    friend class PanelTabLayer;
    MainActivity() = default;
    bool build();
    void showList(int tab);
    void slideIn();
    void collectEnergy(int64_t type);
    void openWarStore();
    void openWorldTask();
    void openNotice(const engine::Json& notice);
    std::shared_ptr<engine::Widget> addRow(int tab, const std::string& icon, const std::string& title,
                                           const std::string& time);

    engine::LayoutResult page_;
    engine::NodePtr rowTemplate_;
    bool slidIn_ = false;
    bool registered_ = false;
    uint64_t listener_ = 0;
};

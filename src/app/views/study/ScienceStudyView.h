#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/ScienceStudyCfg.h"
#include "app/unit/PlayerState.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace engine {
class Widget;
}

// The research tab of the science centre: the technologies in the server's
// order, each idle one with its next level's time, requirements and the
// research and finish-now buttons, each researching or waiting one with its
// bar, cancel and finish buttons. The server keeps the technologies; the tab
// draws the list the reply cache holds (TechnologyAction getTechnologyList),
// counts running research down once a second in the cached entries and asks
// for the list again when one runs out. Researches under way are limited by
// the VIP level's queue count plus one.
//
// Every research tab attaches the one research layout loaded at start-up and
// reuses its pooled idle rows; researching rows are copied per render.
class ScienceStudyView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/public/ResearchListLayer.csb";
    static constexpr const char* kAction = "TechnologyAction";
    static constexpr const char* kListMethod = "getTechnologyList";
    // Entry states: researching; idle; any other value waits in the queue.
    static constexpr int64_t kResearching = 1;
    static constexpr int64_t kIdle = 2;
    // Idle rows kept at least (the size of the catalogue).
    static constexpr size_t kPooledRows = 17;

    struct Ui {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // ListView_study
        engine::NodePtr idleTemplate;            // Image_no_study: a line not being researched
        engine::NodePtr studyingTemplate;        // Image_studing: researching or waiting
        // One idle row per technology, taken in order by each render.
        std::vector<std::shared_ptr<engine::Widget>> idleRows;
    };

    // Loads the layout and the idle rows once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();

    // The research tab of the science centre's record in its window, rendered
    // at once (so the list is asked for when the window opens). The window adds it.
    static std::shared_ptr<ScienceStudyView> create(const engine::NodePtr& window, const BaseBuildVO& record);

    std::string typeName() const override { return "ScienceStudyView"; }

    // Empties the list, stops every research timer and draws the cached list
    // (asking the server when the cache has none current).
    void update();
    // On choosing the tab: renders again when the science centre's level changed.
    void doSelect();
    // The window closes: the timers stop.
    void destroy();
    // Whether another research may start; when not, the queue-full dialog
    // opens with the running research as the one to finish.
    bool queueEnough();

    // Entries of the latest render that are not idle.
    int nonIdleCount() const { return nonIdle_; }
    void onExit() override;

    // The research timers of every tab, one per running technology.
    static void stopTimers();
    static size_t runningTimers();

    // What the player has of a requirement's type: the level of a base
    // building for a number ("5"), the prestige level, or a resource stock.
    static long long owned(std::string_view type);
    // The next level's requirements of a technology at level `lv`, with the
    // science centre and research bonus of the player state.
    static std::optional<ScienceStudyCfg::LevelInfo> nextLevel(const ScienceStudyCfg::Row& row, int64_t lv);
    // Gold to finish a research with that time left: one a started minute,
    // nothing within the player's free allowance.
    static long long finishPrice(double remainTime);

private:
    ScienceStudyView() = default;

    // One technology of the list.
    struct Entry {
        int type = 0;
        int64_t lv = 0;
        int64_t state = 0;
        double remainTime = 0;
        double totalTime = 0;
    };
    struct Studying {
        std::shared_ptr<engine::Widget> row;
        size_t index = 0;  // in the list's entries
    };

    void render(const engine::Json& list);
    void setStudingItem(const std::shared_ptr<engine::Widget>& row, const ScienceStudyCfg::Row& cfg, const Entry& e,
                        size_t index);
    void setUnStudyItem(const std::shared_ptr<engine::Widget>& row, const ScienceStudyCfg::Row& cfg, const Entry& e);
    void drawRunning(const std::shared_ptr<engine::Widget>& row, const Entry& e);
    void tick(int type, float dt);
    void noRemainTime(int type);

    std::weak_ptr<ScienceStudyView> weakSelf();
    // Runs `go` at once when finishing costs nothing, else after the gold question.
    static void priced(double remainTime, std::function<void()> go);
    void research(int type);
    void finishNow(int type, double remainTime);
    void speedUp(int type, double remainTime, bool toast);
    void cancel(int type);
    void send(const char* method, int type, bool toastBefore, bool toastAfter);

    int64_t buildLv_ = 0;
    engine::Json list_;  // the techListVO drawn
    int nonIdle_ = 0;
    std::optional<Entry> candidate_;  // the queue's speed-up candidate
    std::map<int, Studying> studying_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/data/gDailyTask.h"
#include "app/data/gTask.h"
#include "app/unit/PlayerState.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

namespace engine {
class ListView;
}

// The task window: tab 1 the main task and the player, building and resource
// tasks; tab 2 the four daily pages with their chests. It draws the lists the
// server sent (PlayerData::task), claims rewards and sends the player to the
// screen that serves a task through the jump router StaticGotoHere, which
// needs no open window.
class TaskInfo : public PanelTabLayer {
public:
    static constexpr const char* kName = "TaskInfo";
    static constexpr const char* kAction = "TaskAction";
    static constexpr const char* kTaskPageLayout = "res/csd/public/TabProduce.csb";
    static constexpr const char* kRowTemplate = "res/csd/public/TaskModel.csb";
    static constexpr const char* kDailyLayout = "res/csd/mission/ui_mission_main.csb";
    static constexpr const char* kTaskPool = "TaskModel";
    static constexpr const char* kDailyPool = "daytask";
    static constexpr int kPages = 4;

    // What a jump needs: the code ("N" or "N:ARGUMENT") and the text key of
    // the refusal toast (empty or "0": none).
    struct JumpRecord {
        std::string gotothere;
        std::string jumptip;
    };

    // The window for the scene on tab 1, for the caller to add (the city keeps
    // it in its field TaskInfo). Null without a scene.
    static engine::NodePtr create(const engine::NodePtr& scene);

    // The jump router: opens the screen of the code on the running city and
    // answers whether the jump was made. False only when a gate refused it
    // (after the refusal toast, when the record names a text); true in every
    // other case, an unknown code or a target with nothing to open included.
    static bool StaticGotoHere(const JumpRecord& record);
    static bool StaticGotoHere(const gTask::Row& task);
    static bool StaticGotoHere(const gDailyTask::Row& task);
    // The code of a jump text: the first piece before ":" as a whole number;
    // 0 when it is none.
    static int jumpCode(const std::string& gotothere);
    // The argument: the piece after the first ":" up to any further ":".
    static std::string jumpArgument(const std::string& gotothere);
    // Code 4's targets: among the main-base buildings of the ids listed
    // ("2,3") the highest (the earlier id on equal levels); else, the argument
    // read as one kind, the highest outskirts building of it (the first of the
    // list on equal levels). Null when the player has none.
    static const BaseBuildVO* jumpBuilding(const std::string& argument);
    static const OutsideBlockVO* jumpOutskirts(const std::string& argument);

    // --- rules the window draws by (also used by the reward panels) ---
    // The task's progress number: the first above 0 of tankcount,
    // buildingcount, lv and collect, else 0.
    static int currentProduce(const engine::Json& taskVo);
    // Tasks of the three side lists whose state is not 0; 0 without task data.
    static int getTaskOverNum();
    // The daily page's claimable records: 1 for a claimable chest plus the
    // claimable small tasks of the page.
    static int getLittleDailyTaskOverNum(int page);
    // getLittleDailyTaskOverNum summed over the pages of the chest records.
    static int getDailyTaskOverNum();
    // A finished side task takes the main task's place (written into the task data).
    static void resetMainTask();
    // The sort score of a small daily task: 1000000 claimable, 10000 in
    // progress, 100 claimed, 1 other, plus 50 minus the id.
    static long long dailySortScore(const engine::Json& record);
    // Scores a page's list, writes sortScore into each record and sorts it, highest first.
    static void sortDailyList(engine::Json& list);
    // The reward toasts of a task, a small daily task and a daily chest.
    static std::string getNotice(int taskId);
    static std::string getLittleDayNotice(int taskId);
    static std::string getBigDayNotice(int page);

    std::string typeName() const override { return "TaskInfo"; }

    // Rebuild the task page and the daily page from the task data.
    void freshTask();
    void freshDayTask();
    // Draws the current daily page's buttons, list and chest.
    void viewLittleDayTask();
    void showLittleDailyTaskNum();
    // Claims a main or side task's reward.
    void getReward(int taskId);
    void getTaskDailyReward(int taskId);
    void getTaskDailyAllReward();
    void showAboutInfo(const engine::Json& taskVo);
    // The go buttons: on a jump made the window goes at once (no slide-out,
    // no close procedure) after asking the city to reload the base.
    bool GotoHere(const JumpRecord& record);

    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    std::shared_ptr<engine::ListView> taskList() const;
    std::shared_ptr<engine::ListView> dailyList(int page) const;
    const engine::LayoutResult& dailyPage() const { return dailyPage_; }
    engine::NodePtr taskPage() const { return taskPage_.root; }

protected:
    friend class PanelTabLayer;
    TaskInfo() = default;

private:
    void init();
    void showTab(int index);
    void releaseTemplate();
    engine::NodePtr mainRow(const engine::Json& vo);
    engine::NodePtr sideRow(const engine::Json& vo, gTask::List list);
    void fillTaskRow(const engine::NodePtr& row, const engine::Json& vo, const gTask::Row& task, gTask::List list);
    engine::NodePtr dailyRow(const engine::Json& vo);
    void wireDailyPage();

    engine::LayoutResult template_;
    engine::LayoutResult taskPage_;
    engine::LayoutResult dailyPage_;
    engine::NodePtr dailyTemplate_;
    int currentPage_ = 1;
};

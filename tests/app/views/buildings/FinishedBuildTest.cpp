// A finished command centre, whichever way the build finished, reloads the
// base exactly once, takes its new level and says so in one toas
#include <functional>

#include "app/unit/PlayerDataTick.h"
#include "app/views/PlayerInfo/PlayerInfoFixture.h"
#include "app/views/buildings/BuildView.h"

namespace {

// Drives each way of finishing a build through real taps and prepared server replies. The base
// fixture supplies the scene, the list of sent requests and `window`, the player window. This
// class adds `view`, the building window, and a case may leave either of them unset.
class FinishedBuildTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        // Works on a copy of the record and sets it back whole, so fields other than gold keep the
        // fixture's values.
        Json r = record();
        r["gold"] = 100000;  // every way of finishing is affordable
        setPlayerRecord(r);
    }
    void TearDown() override {
        if (view) view->removeFromParent();
        view.reset();
        preLoad::resetForTests();
        PlayerInfoFixture::TearDown();
    }
    PlayerState& state() { return *PlayerData::getInstanse(); }
    // The command centre at level 5, running its build (100 s left) or idle,
    // beside an idle warehouse at level 3.
    void base(bool centreRunning) {
        // The centre stays first because the test reads its result from baseBuild[0]. Replacing
        // the whole list also takes a centre left at level 6 by the previous case back to 5.
        state().baseBuild = {buildingRecord(1, 5, 1, centreRunning ? 100 : 0, centreRunning ? 400 : 0),
                             buildingRecord(6, 3, 2)};
    }
    // Opens the first building with this template id and keeps the window in `view`, where
    // buildViewButton and the clean-up find it. An unknown id records a failure and returns null.
    std::shared_ptr<BuildView> openBuildView(int64_t id) {
        for (const auto& b : state().baseBuild) {
            if (b.templateId != id) continue;
            view = BuildView::create(scene(), b);
            scene()->addChild(view, 5);
            return view;
        }
        ADD_FAILURE() << "no building " << id;
        return nullptr;
    }
    engine::NodePtr buildViewButton(const char* name) { return view ? view->findByPath(std::string("TabBuild/") + name) : nullptr; }
    // The builder row of the building in the player window.
    engine::NodePtr builderRow(int64_t id) {
        // The index of an entry is used as the index of its list row, so the two must stay in the
        // same order.
        const auto& entries = window->builderEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].templateId == id) return window->builderList()->getItem(static_cast<long>(i));
        }
        ADD_FAILURE() << "no builder row of " << id;
        return nullptr;
    }
    // Confirms the gold question when the player is asked.
    void confirmGold() {
        // Without an open prompt this does nothing, so a case can call it whether or not the
        // spending is questioned.
        if (PromptView::currentPage()) tapDialogAt("panel_mask/panel_bg/btn_confirm");
    }
    // The build-queue dialog's finish of the nearest build.
    void finishNearestInQueueDialog() {
        auto dialog = scene()->seekNodeByName("layer_more_produce_queues");
        // A failed assertion leaves just this helper; the calling case still goes on to its
        // answer.
        ASSERT_NE(dialog, nullptr);
        advance(1.0);
        tap(dialog->seekNodeByName("btn_go"));
        advance(1.0);
    }

    std::shared_ptr<BuildView> view;
};

// What the server answers to any finish of the centre at level 6.
const engine::Json kCentreAtSix = {{"templateId", 1}, {"blockId", 0}, {"lv", 6},        {"time", 0},
                                   {"allTime", 0},    {"gold", 99000}, {"feMax", 5000}, {"leadMax", 5000},
                                   {"oilMax", 5000},  {"titanMax", 5000}, {"crystalMax", 5000}};

TEST_F(FinishedBuildTest, EveryWayOfFinishingTheCommandCentreReloadsTheBaseOnce) {
    struct Case {
        const char* way;
        bool centreRunning;
        // Acts as the player and feeds the reply. Speed-ups need a running centre, while an
        // upgrade at once needs an idle one, hence centreRunning.
        std::function<void()> finish;
    };
    const Case cases[] = {
        {"its timer", true,
         [this] {
             // The first and third arguments repeat those given to buildingRecord for the same
             // building: 1 and 1 here, 6 and 2 for the warehouse below.
             PlayerDataTick::buildTimeOver(1, 11, 1);
             answer("buildlvUpTimeOver", kCentreAtSix);
         }},
        {"the building window's speed-up", true,
         [this] {
             openBuildView(1);
             tap(buildViewButton("btnRight"));
             answer("buildOverSpeedUpFree", kCentreAtSix);
         }},
        {"the building window's upgrade at once", false,
         [this] {
             openBuildView(1);
             tap(buildViewButton("btnMiddle"));
             confirmGold();
             answer("buildinglvupNow", kCentreAtSix);
         }},
        {"the building window's full build queues", true,
         [this] {
             // The upgrade is asked for the idle warehouse, yet the centre finishes. The type 0
             // reply brings up the queue dialog, and the centre's build is the one running there.
             openBuildView(6);
             tap(buildViewButton("btnRight"));
             answer("buildinglvup", {{"type", 0}});
             finishNearestInQueueDialog();
             answer("buildOverSpeedUpFree", kCentreAtSix);
         }},
        {"the player window's speed-up", true,
         [this] {
             open(PlayerInfo::kBuildersTab);
             tap(in(builderRow(1), "btn_speed"));
             answer("buildOverSpeedUpFree", kCentreAtSix);
         }},
        {"the player window's upgrade at once", false,
         [this] {
             open(PlayerInfo::kBuildersTab);
             tap(in(builderRow(1), "Button_now"));
             confirmGold();
             answer("buildinglvupNow", kCentreAtSix);
         }},
        {"the player window's full build queues", true,
         [this] {
             open(PlayerInfo::kBuildersTab);
             tap(in(builderRow(6), "Button_up"));
             answer("buildinglvup", {{"type", 0}});
             finishNearestInQueueDialog();
             answer("buildOverSpeedUp", kCentreAtSix);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // The cases share one fixture, so each starts from a fresh base and an empty request list.
        base(c.centreRunning);
        sent.clear();
        c.finish();
        EXPECT_EQ(count("loadInterface"), 1u) << "the base is reloaded once";
        EXPECT_EQ(state().baseBuild[0].buildLv, 6);
        EXPECT_EQ(state().baseBuild[0].time, 0);
        EXPECT_EQ(lastToast(), StringRes::format("levelup_info", StringRes::text("Building_Name_1"), 6));
        // A finished warehouse reloads nothing.
        sent.clear();
        // Clearing the requests first keeps the centre's reload out of this count, which must be 0
        // as the warehouse goes from level 3 to 4.
        PlayerDataTick::buildTimeOver(6, 16, 2);
        answer("buildlvUpTimeOver", {{"templateId", 6}, {"lv", 4}});
        EXPECT_EQ(count("loadInterface"), 0u);
        if (window) window->removeFromParent();
        window.reset();
        if (view) view->removeFromParent();
        view.reset();
        while (PromptView::currentPage()) PromptView::destroyLast();
        // Loops over a copy, because removeFromParent changes the scene's own list of children.
        for (const auto& child : std::vector<engine::NodePtr>(scene()->getChildren())) {
            if (child->getName() == "layer_more_produce_queues") child->removeFromParent();
        }
    }
}

}  // namespace

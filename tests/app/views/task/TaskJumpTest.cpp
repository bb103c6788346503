// The jump router over recorded requests: every code with its gate, what
// opens, the answer and the refusal toast.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data/BuildingId.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gDailyTask.h"
#include "app/data/gTask.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Director.h"

namespace {

using engine::Json;

// Feeds jump codes to TaskInfo::StaticGotoHere and observes the four ways a jump can show itself:
// its answer, a toast, a request in sent, or something opened. Gates and the choice of building
// depend on the player's baseBuild and outSideBuild lists, which these builders fill. Two building
// openers are replaced by recorders, so the tests can see which building was picked and on which
// tab. The table tests restore the base before each case, then apply that case's change and jump.
BaseBuildVO building(int id, int lv, bool canBuild = false, double time = 0) {
    BaseBuildVO b;
    b.templateId = id;
    b.buildLv = lv;
    b.canBuild = canBuild;
    b.time = time;
    b.dbId = 100 + id;
    return b;
}

// Database ids start from 500 here and from 100 for buildings, so block 1 gets 501 and building 2
// gets 102. A mix-up of the two lists would show in the id.
OutsideBlockVO plot(int block, int kind, int lv) {
    OutsideBlockVO b;
    b.blockId = block;
    b.templateId = kind;
    b.buildLv = lv;
    b.dbId = 500 + block;
    return b;
}

// The base list and record() are reached through a TaskJumpTest reference inside the test bodies.
// Those bodies belong to derived classes, and C++ refuses them protected access through a base
// reference, so these two members are public.
class TaskJumpTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        if (!gameTablesLoaded()) loadGameTables();
        gWorldScene = scene();
        setPlayerRecord({{"lv", 10}, {"guildId", 0}, {"charId", 2}, {"gold", 100}});
        // The tank factories stand in for every opener: they record what they were asked to open.
        for (int id : {BuildingId::TankFactory, BuildingId::SecondTankFactory}) {
            Buildings::registerOpener(id, [this](const engine::NodePtr&, const BaseBuildVO& r, std::optional<int> tab) {
                // No tab is recorded as 0, so an expected {3, 0} means building 3 opened without a
                // tab and {3, 2} means it opened on tab 2.
                opened.push_back({r.templateId, tab.value_or(0)});
            });
        }
        // The levels matter to the cases: building 1 at 5 just passes the army-group gate, 3
        // outranks 2 by 12 to 10, and 12 at level 0 keeps the parts jumps shut.
        base({building(1, 5), building(2, 10), building(3, 12), building(5, 3), building(12, 0), building(13, 2)});
    }
    void TearDown() override {
        // The recorders capture this fixture, so they must be taken out before it is destroyed. A
        // later test that opened a tank factory would otherwise call into a dead object.
        Buildings::resetOpeners();
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }

public:
    void base(std::vector<BaseBuildVO> list) { PlayerData::getInstanse()->baseBuild = std::move(list); }
    // The reference points into the player's own list, so a setup that assigns through it changes
    // what the router sees. An id that is not in the list gives a shared static record outside
    // that list.
    BaseBuildVO& record(int id) {
        for (auto& b : PlayerData::getInstanse()->baseBuild) {
            if (b.templateId == id) return b;
        }
        static BaseBuildVO none;
        return none;
    }

protected:
    // Gathers the texts of the toasts now on the notification node, in child order. Whole lists
    // are compared, so an extra toast fails as surely as a missing one.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // Joins action and method in the order sent, so the expected requests can be written as plain
    // strings such as "ShopAction.openShop".
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const auto& r : sent) out.push_back(r.action + "." + r.method);
        return out;
    }
    // Counts direct children of the scene, which is enough to notice a window that was added or
    // removed.
    size_t windows() { return scene()->getChildren().size(); }
    static std::string window(const char* name) {
        return StringRes::format(NotOpenYet::kTextKey, NotOpenYet::displayName(name));
    }

    struct Open {
        int64_t id;
        int tab;
        // Lets gtest compare whole vectors of openings, order included.
        bool operator==(const Open&) const = default;
    };
    std::vector<Open> opened;
};

TEST_F(TaskJumpTest, EveryCodeOpensItsScreenOrIsRefusedByItsGate) {
    const std::string parts = "task_jumptip_7", group = "task_jumptip_10", science = "task_jumptip_20";
    const std::string partsTip = StringRes::text(parts), groupTip = StringRes::text(group),
                      scienceTip = StringRes::text(science);
    ASSERT_FALSE(partsTip.empty());
    struct Case {
        const char* code;
        std::string tip;
        std::function<void(TaskJumpTest&)> setup;
        bool answer;
        std::vector<std::string> toasts;
        std::vector<std::string> requests;
        std::vector<Open> opened;
    };
    auto none = [](TaskJumpTest&) {};
    // Each row gives code, refusal tip, change to the base, answer, toasts, requests and openings.
    // For "4:2,3" the base has levels 10 and 12, so building 3 opens. With both at 12 the first
    // one named wins, so "4:3,2" gives 3 and "4:2,3" gives 2. Codes 7 and 8 share a gate on
    // building 12: canBuild passes it in one row and level 1 in another. Code 9 is refused
    // silently because its tip is empty.
    const std::vector<Case> cases = {
        {"1:0", "", none, true, {}, {"PveAction.openPve"}, {}},
        {"1", "", none, true, {}, {"PveAction.openPve"}, {}},
        {"1:7:9", "", none, true, {}, {"PveAction.openPve"}, {}},
        {"4:2,3", "", none, true, {}, {}, {{3, 0}}},
        {"4:2,3", "", [](TaskJumpTest& t) { t.record(2).buildLv = 12; }, true, {}, {}, {{2, 0}}},
        {"4:3,2", "", [](TaskJumpTest& t) { t.record(2).buildLv = 12; }, true, {}, {}, {{3, 0}}},
        {"5", "", none, true, {}, {}, {{3, 2}}},
        {"5", "", [](TaskJumpTest& t) { t.record(2).buildLv = 12; }, true, {}, {}, {{2, 2}}},
        // The parts factory is neither buildable, built nor being built.
        {"7", parts, none, false, {partsTip}, {}, {}},
        {"8", parts, none, false, {partsTip}, {}, {}},
        {"7", parts, [](TaskJumpTest& t) { t.record(12).canBuild = true; }, true, {}, {"PartsAction.openPartsState"}, {}},
        {"8", parts, [](TaskJumpTest& t) { t.record(12).buildLv = 1; }, true, {}, {"SupplyAction.getSupplyInfo"}, {}},
        {"9", "", [](TaskJumpTest& t) { t.record(13).buildLv = 0; }, false, {}, {}, {}},
        {"9", "", none, true, {}, {"ArenaAction.openArena"}, {}},
        {"10", group, [](TaskJumpTest& t) { t.record(1).buildLv = 4; }, false, {groupTip}, {}, {}},
        {"11", group, [](TaskJumpTest& t) { t.base({building(2, 1)}); }, false, {groupTip}, {}, {}},
        {"12", "", [](TaskJumpTest& t) { t.record(1).buildLv = 4; }, false, {}, {}, {}},
        {"16", "", none, true, {}, {"ShopAction.openShop"}, {}},
        {"17", science, [](TaskJumpTest& t) { t.base({building(1, 5)}); }, false, {scienceTip}, {}, {}},
        {"20", science, [](TaskJumpTest& t) { t.record(5) = building(5, 0); }, false, {scienceTip}, {}, {}},
        {"18", "", none, true, {}, {}, {}},
        {"19", "jumptip_1", none, true, {}, {}, {}},
        {"99", "", none, true, {}, {}, {}},
        {"", "", none, true, {}, {}, {}},
        {"go:4", "", none, true, {}, {}, {}},
        // Nothing to open: no tank factory, no oil well of the player.
        {"5", "", [](TaskJumpTest& t) { t.base({building(1, 5)}); }, true, {}, {}, {}},
        {"4:15", "", none, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code \"") + c.code + "\"");
        // The setups change records in place or swap the whole list, so the base is rebuilt for
        // each case before its own setup runs.
        base({building(1, 5), building(2, 10), building(3, 12), building(5, 3), building(12, 0), building(13, 2)});
        c.setup(*this);
        sent.clear();
        opened.clear();
        for (const auto& n : director().getNotificationNode()->getChildren()) n->removeFromParent();
        // Taken after the setup and just before the jump, so the comparison covers the jump alone.
        const size_t before = windows();
        EXPECT_EQ(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{c.code, c.tip}), c.answer);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(methods(), c.requests);
        EXPECT_EQ(opened, c.opened);
        // An answer of true does not mean that something opened: "99", "go:4" and the empty code
        // all give true with no effect. Where no effect or a refusal is expected, the scene must
        // have as many children as before.
        if (!c.answer || (c.requests.empty() && c.opened.empty() && c.toasts.empty())) {
            EXPECT_EQ(windows(), before) << "nothing opened";
        }
    }
}

TEST_F(TaskJumpTest, TheCodesOpenTheirWindowsOnTheirTabs) {
    // What opened on the city: the tab shown of the player window or of the
    // science centre, or the stand-ins' toast and log line.
    auto shownTab = [this](const char* kind) -> int {
        for (const auto& c : scene()->getChildren()) {
            if (auto info = std::dynamic_pointer_cast<PlayerInfo>(c); info && std::string(kind) == "PlayerInfo") {
                // Two kinds of window show their tab differently: here the visible page tells it,
                // below the tab button that is not bright. The result is 0 for a window with no
                // such tab and -1 when no window of the kind exists.
                for (int tab = 1; tab <= 3; ++tab) {
                    if (info->page(tab) && info->page(tab)->isVisible()) return tab;
                }
                return 0;
            }
            auto tabbed = std::dynamic_pointer_cast<PanelTabLayer>(c);
            if (tabbed && c->getName() == kind) {
                for (size_t tab = 1; tab <= tabbed->tabs().size(); ++tab) {
                    if (!tabbed->tabs()[tab - 1]->isBright()) return static_cast<int>(tab);
                }
                return 0;
            }
        }
        return -1;
    };
    struct Case {
        const char* code;
        std::function<void(TaskJumpTest&)> setup;
        const char* window;  // the kind whose tab is checked, or null
        int tab;
        std::vector<std::string> toasts;
        const char* logged;
    };
    auto none = [](TaskJumpTest&) {};
    // The science centre being built at level 0 opens on its building page.
    auto building0 = [](TaskJumpTest& t) { t.record(5) = building(5, 0, false, 300); };
    // Codes 17 and 20 appear twice because the tab depends on the building's state. At level 3
    // they open tab 2, and at level 0 with 300 left on the build they pass the gate and open tab
    // 1.
    const std::vector<Case> cases = {
        {"3", none, "PlayerInfo", 1, {}, nullptr},
        {"21", none, "PlayerInfo", 2, {}, nullptr},
        {"13", none, "PlayerInfo", 3, {}, nullptr},
        {"17", none, "ScienceCenterView", 2, {}, nullptr},
        {"20", none, "ScienceCenterView", 2, {}, nullptr},
        {"17", building0, "ScienceCenterView", 1, {}, nullptr},
        {"20", building0, "ScienceCenterView", 1, {}, nullptr},
        {"14", none, nullptr, 0, {}, "Recharge: show on"},
        {"15", none, "LotteryMainView", 2, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code \"") + c.code + "\"");
        base({building(1, 5), building(2, 10), building(3, 12), building(5, 3), building(12, 0), building(13, 2)});
        c.setup(*this);
        for (const auto& n : director().getNotificationNode()->getChildren()) n->removeFromParent();
        clearLog();
        sent.clear();
        EXPECT_TRUE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{c.code, ""}));
        // The draw window chooses its tab once it knows the coins held.
        for (const auto& r : sent) {
            // The reply is given by hand, since requests here are only recorded. Until it arrives
            // the draw window has not settled on a tab, so this must come before the tab check.
            if (r.method == "getCostItemNum") r.callback(engine::Json{{"baseId", 56}, {"count", 0}});
        }
        // Code 14 names no window to inspect and is checked through its log line instead.
        if (c.window) {
            EXPECT_EQ(shownTab(c.window), c.tab);
        }
        EXPECT_EQ(toasts(), c.toasts);
        if (c.logged) {
            EXPECT_TRUE(logContains(c.logged));
        }
        // The children are copied first, because removing one changes the list being walked.
        // Tabbed windows must go, or shownTab could find the one left by an earlier case: code 20
        // follows 17 with the same kind.
        const auto children = scene()->getChildren();
        for (const auto& child : children) {
            if (std::dynamic_pointer_cast<PanelTabLayer>(child)) child->removeFromParent();
        }
    }
}

TEST_F(TaskJumpTest, TheArmyGroupGateIsTheCommandCentreAtLevelFive) {
    // Level 5 passes the router's gate; the army-group screens' own gates
    // (player level, membership) answer with their dialogs, the jump is made.
    setPlayerRecord({{"lv", 2}, {"guildId", 0}});
    for (const char* code : {"10", "11", "12"}) {
        // The player is level 2 without a guild, yet the answer is true: the router looks only at
        // building 1, which SetUp put at level 5.
        EXPECT_TRUE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{code, "task_jumptip_10"})) << code;
    }
    record(1).buildLv = 4;
    // One level lower is refused, which fixes the limit at exactly 5. The tip is empty this time,
    // so that the toast check at the end can expect none.
    EXPECT_FALSE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{"10", ""}));
    // Without a command-centre record the level is unknown: refused.
    base({building(2, 3)});
    EXPECT_FALSE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{"10", ""}));
    EXPECT_TRUE(toasts().empty()) << "a refusal without a text shows no toast";
}

TEST_F(TaskJumpTest, CodeFourPicksTheHighestBuildingOfTheListOrOfTheOutskirtsKind) {
    base({building(1, 5), building(2, 10), building(3, 12)});
    ASSERT_NE(TaskInfo::jumpBuilding("2,3"), nullptr);
    // Level 12 beats level 10, so the later building of the list is chosen.
    EXPECT_EQ(TaskInfo::jumpBuilding("2,3")->templateId, 3);
    record(2).buildLv = 12;
    // A later building must be strictly higher to replace the one already held. Both are at 12
    // now, so the order of the argument decides, as the reversed list on the next line confirms.
    EXPECT_EQ(TaskInfo::jumpBuilding("2,3")->templateId, 2) << "equal levels: the first of the list";
    EXPECT_EQ(TaskInfo::jumpBuilding("3,2")->templateId, 3);
    EXPECT_EQ(TaskInfo::jumpBuilding("14"), nullptr) << "not a main-base building";

    // Kind 14 has levels 3, 5 and 5 on blocks 1, 3 and 4, so block 3 is the expected pick. Block 2
    // has the highest level, 9, but is of kind 15 and must be ignored.
    PlayerData::getInstanse()->outSideBuild = {plot(1, 14, 3), plot(2, 15, 9), plot(3, 14, 5), plot(4, 14, 5)};
    ASSERT_NE(TaskInfo::jumpOutskirts("14"), nullptr);
    EXPECT_EQ(TaskInfo::jumpOutskirts("14")->blockId, 3) << "the first level-5 mine of the list";
    // No plot has kind 17, and "x" is not a number. Both give null, so a caller has to test the
    // result before using it.
    EXPECT_EQ(TaskInfo::jumpOutskirts("17"), nullptr);
    EXPECT_EQ(TaskInfo::jumpOutskirts("x"), nullptr);

    // The mine's window slides in on the city.
    auto windowsOfKind = [&] {
        size_t n = 0;
        for (const auto& c : scene()->getChildren()) n += c->typeName() == "PanelTabLayer" ? 1 : 0;
        return n;
    };
    // The scene may already hold windows of this type, so the test compares counts instead of
    // looking for a single one.
    const size_t before = windowsOfKind();
    EXPECT_TRUE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{"4:14", ""}));
    EXPECT_EQ(windowsOfKind(), before + 1);
}

TEST_F(TaskJumpTest, TheCodeIsTheFirstPieceAndOnlyCodeFourReadsItsArgument) {
    EXPECT_EQ(TaskInfo::jumpCode("4:2,3"), 4);
    EXPECT_EQ(TaskInfo::jumpArgument("4:2,3"), "2,3");
    // Only the piece between the first and second colon is the argument; the trailing 7 is
    // dropped.
    EXPECT_EQ(TaskInfo::jumpArgument("4:14:7"), "14");
    EXPECT_EQ(TaskInfo::jumpCode("17"), 17);
    EXPECT_EQ(TaskInfo::jumpArgument("17"), "");
    // Text that does not begin with a number gives code 0, with or without an argument behind it.
    // The last test relies on this to spot a bad entry.
    EXPECT_EQ(TaskInfo::jumpCode(""), 0);
    EXPECT_EQ(TaskInfo::jumpCode("x:1"), 0);
}

TEST_F(TaskJumpTest, EveryJumpOfTheTablesIsACodeOfTheRouter) {
    std::set<int> used;
    // Codes from both tables go into one set, so a code counts as used when either the main tasks
    // or the daily tasks jump with it.
    for (const auto& [id, row] : gTask::rows()) used.insert(TaskInfo::jumpCode(row.gotothere));
    for (const auto& [id, row] : gDailyTask::rows()) used.insert(TaskInfo::jumpCode(row.gotothere));
    for (int code = 1; code <= 22; ++code) {
        // These two are not required to occur in the tables. The router test above shows them
        // answering true without opening anything.
        if (code == 18 || code == 19) continue;
        EXPECT_TRUE(used.count(code)) << "no task jumps with code " << code;
    }
    // Since jumpCode returns 0 for empty or malformed text, a single such entry in either table
    // would put 0 into the set.
    EXPECT_FALSE(used.count(0)) << "a jump that is no code";
}

}  // namespace

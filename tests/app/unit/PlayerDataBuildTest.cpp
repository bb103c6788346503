/*
 * Checks the build queries and reply appliers that work on a PlayerState handed to them, then the
 * rename dialog, which changes the shared PlayerData instead. The first tests fill the lists by
 * hand with `base` and `plot` and need no fixture. The applier test runs its replies one after
 * another on a single state, so later expectations rest on earlier steps. The rename test drives
 * the dialog through its nodes and answers the recorded request by calling its callback.
 */
#include "app/unit/PlayerDataBuild.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;
namespace B = PlayerDataBuild;

BaseBuildVO base(int64_t templateId, int64_t lv, double time = 0) {
    BaseBuildVO b;
    b.templateId = templateId;
    b.buildLv = lv;
    b.time = time;
    return b;
}

OutsideBlockVO plot(int64_t blockId, int64_t templateId, int64_t lv, double time = 0) {
    OutsideBlockVO p;
    p.blockId = blockId;
    p.templateId = templateId;
    p.buildLv = lv;
    p.time = time;
    return p;
}

TEST(PlayerDataBuild, QueriesOnAbsentListsCountThemEmpty) {
    PlayerState s;
    EXPECT_EQ(B::getBaseBuildLv(s, 1), -1);
    EXPECT_FALSE(B::getBuildingEnable(s, 1));
    EXPECT_EQ(B::getUnitCountById(s, 1), 0);
    EXPECT_EQ(B::getBuildingNum(s), 0);
    EXPECT_FALSE(B::getNearestBuildOver(s));
    EXPECT_EQ(B::getBaseBuildMaxLvData(s, "1,2"), nullptr);
    EXPECT_EQ(B::getSpaceOutSide(s), nullptr);
}

TEST(PlayerDataBuild, BuildingQueries) {
    PlayerState s;
    // Base 4 (30), plot 7 (30) and plot 11 (0.5) are the running builds behind the count of three
    // below.
    s.baseBuild = {base(1, 10), base(2, 5), base(3, 5), base(4, 0, 30), base(5, 4, -1)};
    s.outSideBuild = {plot(7, 14, 2, 30), plot(8, 14, 3), plot(9, 0, 0), plot(10, 14, 3), plot(11, 15, 1, 0.5)};
    TankVO t;
    t.baseId = 6;
    t.num = 12;
    s.tanks = {t};
    // Level 0 is a building that has a record but no finished level; -1 means there is no record
    // for the id.
    EXPECT_EQ(B::getBaseBuildLv(s, 4), 0);
    EXPECT_EQ(B::getBaseBuildLv(s, 99), -1);
    EXPECT_TRUE(B::getBuildingEnable(s, 1));
    EXPECT_FALSE(B::getBuildingEnable(s, 4));
    struct MaxCase {
        std::string ids;
        int64_t want;
    };
    // On equal levels the id listed first wins: buildings 2 and 3 are both at level 5, so "2,3"
    // gives 2 and "3,2" gives 3. In "99,x,5" the id without a record and the one that is not a
    // number are passed over.
    for (const MaxCase& c : {MaxCase{"2,3", 2}, MaxCase{"3,2", 3}, MaxCase{"5,1", 1}, MaxCase{"99,x,5", 5}}) {
        SCOPED_TRACE(c.ids);
        ASSERT_NE(B::getBaseBuildMaxLvData(s, c.ids), nullptr);
        EXPECT_EQ(B::getBaseBuildMaxLvData(s, c.ids)->templateId, c.want);
    }
    EXPECT_EQ(B::getBaseBuildMaxLvData(s, 5), B::getBaseBuildMaxLvData(s, "5"));
    // Plots 8 and 10 hold template 14 at the same level 3; the earlier one in the list is
    // returned.
    EXPECT_EQ(B::getResBuildMaxLvData(s, 14)->blockId, 8);
    EXPECT_EQ(B::getResBuildData(s, 9)->templateId, 0);
    EXPECT_EQ(B::getSpaceOutSide(s)->blockId, 9);
    // Builds under way: times above 0 only; one ended awaiting its reply is not counted.
    EXPECT_EQ(B::getBuildingNum(s), 3);
    auto nearest = B::getNearestBuildOver(s);
    ASSERT_TRUE(nearest.plot);
    EXPECT_EQ(nearest.plot->blockId, 11);
    // The last plot is 11. With its 0.5 gone, base 4 and plot 7 tie at 30.
    s.outSideBuild.back().time = 0;
    nearest = B::getMinTimeLevelUpBld(s);
    ASSERT_TRUE(nearest.base);  // equal times: the base building wins
    EXPECT_EQ(nearest.base->templateId, 4);
    EXPECT_EQ(B::getUnitCountById(s, 6), 12);
}

TEST(PlayerDataBuild, AppliersMatchByIdAndCopyResourcesOrCaps) {
    PlayerState s;
    s.baseBuild = {base(2, 4, 100)};
    s.outSideBuild = {plot(7, 14, 1, 50), plot(8, 0, 0)};
    // Without a player record the copies are skipped.
    B::BuildFresh(s, Json{{"templateId", 2}, {"time", 60}, {"allTime", 90}, {"oil", 5}});
    EXPECT_EQ(s.baseBuild[0].time, 60);
    EXPECT_FALSE(s.hasBasicData());

    s.basicData = Json{{"gold", 1}};
    B::BuildTimeOverFresh(s, Json{{"blockId", 7}, {"lv", 2}, {"feMax", 10}, {"titanMax", 20}, {"gold", 9}});
    EXPECT_EQ(s.outSideBuild[0].buildLv, 2);
    EXPECT_EQ(s.outSideBuild[0].time, 0);
    EXPECT_EQ(s.baseBuild[0].buildLv, 4);  // a reply without templateId matches no base record
    EXPECT_EQ(s.basicData["ferrumMax"], 10);
    EXPECT_EQ(s.basicData["titaniumMax"], 20);
    EXPECT_EQ(s.basicData["gold"], 9);

    // No record has template 99, yet the crystal is still copied: the resources do not depend on a
    // match.
    B::cancelBuildFresh(s, Json{{"templateId", 99}, {"lv", 1}, {"crystal", 3}});
    EXPECT_EQ(s.basicData["crystal"], 3);

    B::resBuildTimeOverFresh(
        s, Json{{"playerInfoVO", {{"gold", 2}}}, {"outskirtsBlockVO", {{"blockId", 7}, {"buildLv", 1}}}});
    // The whole record is compared, because a `playerInfoVO` replaces it: the caps and the crystal
    // copied earlier are gone.
    EXPECT_EQ(s.basicData, (Json{{"gold", 2}}));
    EXPECT_EQ(s.outSideBuild[0].buildLv, 1);

    B::removeResBuilding(s, Json{{"outskirtsBlockVO", {{"blockId", 7}, {"templateId", 0}, {"dbId", 4}}}});
    EXPECT_EQ(s.outSideBuild[0].templateId, 0);
    EXPECT_EQ(s.outSideBuild[0].dbId, 4);

    B::changeOutSideBuild(s, Json{{"blockId", 8}, {"templateId", 15}, {"time", 30}});
    EXPECT_EQ(s.outSideBuild[1].templateId, 15);
    B::changeOutSideBuild(s, Json{{"blockId", 99}, {"templateId", 15}});
    EXPECT_EQ(s.outSideBuild.size(), 2u);
    B::changeOutSideBuild(s, Json("bad"));
    EXPECT_EQ(s.outSideBuild.size(), 2u);
}

TEST(PlayerDataBuild, PveBuffLevels) {
    PlayerState s;
    // The expected values fit three ids to a type. Type 2 starts at 4, so id 5 is level 2; type 1
    // starts at 1, so id 3 is level 3. Id 0 gives level 0 and takes the first id of its type, here
    // 4.
    B::SetPveBuff(s, Json::parse(R"([{"id":0,"type":2},{"id":5,"type":2},{"id":3,"type":1}])"));
    ASSERT_EQ(s.pve_Buffs.size(), 3u);
    struct Want {
        int64_t level, realId;
    };
    const Want want[] = {{0, 4}, {2, 5}, {3, 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.pve_Buffs[i].level, want[i].level);
        EXPECT_EQ(s.pve_Buffs[i].realId, want[i].realId);
    }
}

}  // namespace

#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/prompt/PromptView.h"
#include "engine/TextField.h"

namespace {

class ChangeName : public UiKitFixture {
protected:
    // The player state goes first, while the engine is still up, because releasing it takes its
    // timers off the scheduler.
    void TearDown() override {
        PlayerData::Relese();
        UiKitFixture::TearDown();
    }
    // Types the name into the rename dialog and confirms it.
    void rename(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test; the caller's check on `sent`
        // stops the test then.
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        auto field = std::dynamic_pointer_cast<engine::TextField>(page->seekNodeByName("text_input_name"));
        ASSERT_NE(field, nullptr);
        field->setString(name);
        tap(page->seekNodeByName("btn_positive"));
    }
};

TEST_F(ChangeName, AcceptedRenameUpdatesTheRecordAndCallsBack) {
    setPlayerRecord({{"name", "Old"}, {"renameCard", 2}});
    std::vector<std::string> named;
    PlayerDataBuild::changeName([&](const std::string& n) { named.push_back(n); });
    rename("Newname");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action + "." + sent[0].method, "PlayerAction.rename");
    EXPECT_EQ(sent[0].data, (Json{{"name", "Newname"}}));
    EXPECT_TRUE(sent[0].isShowUI);
    // Refused: nothing changes, nothing shows.
    sent[0].callback(Json{{"state", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->basicData["name"], "Old");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(named.empty());
    // The same callback is run again, now accepted. This reply brings the card count but no name,
    // so the new name in the record is the one typed.
    sent[0].callback(Json{{"state", 1}, {"renameCard", 1}});
    EXPECT_EQ(PlayerData::getInstanse()->basicData["name"], "Newname");
    EXPECT_EQ(PlayerData::getInstanse()->basicData["renameCard"], 1);
    EXPECT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(named, std::vector<std::string>{"Newname"});
}

}  // namespace

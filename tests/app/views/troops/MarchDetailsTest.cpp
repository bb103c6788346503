// The march detail and the garrison detail with its requests.
#include "app/views/troops/FriendTroopsInfoView.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/troops/TroopsInfoView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/Audio.h"
#include "engine/Button.h"

namespace {

using engine::Json;

class MarchDetailsTest : public TroopsWindowFixture {
protected:
    // This override hides the fixture's own setup, so that one has to be called explicitly.
    void SetUp() override {
        TroopsWindowFixture::SetUp();
        setPlayerRecord({{"gold", 0}});
    }
    // Builds the text of an occupied slot, the unit's name followed by its count, as in "(120)"
    // for 120 units. The unit id must be in the tank table, since the row is dereferenced
    // unchecked.
    static std::string slotLabel(int unit, int count) {
        return StringRes::text(Tank::get(unit)->name) + "(" + std::to_string(count) + ")";
    }
    static Json arm(int id, int index, int count) { return {{"id", id}, {"index", index}, {"count", count}}; }
    // Builds the record by reading JSON, so the tests can write it back out with JsonRecord::write
    // and use it as a server reply. It holds 30 of unit 1 on slot 2 and a load of 2500.
    static FriendTroopVO garrison(int64_t playerId, int64_t armyId, int64_t state, double time = 0) {
        return JsonRecord::read<FriendTroopVO>({{"playerId", playerId},
                                                {"armyId", armyId},
                                                {"playerName", "Ann"},
                                                {"state", state},
                                                {"time", time},
                                                {"load", 2500},
                                                {"arms", Json::array({arm(1, 2, 30)})}});
    }
    // Files the garrison under the key made of both ids, replacing an entry already held under
    // that key.
    void hold(const FriendTroopVO& g) {
        PlayerData::getInstanse()->FriendTroop[PlayerState::troopKey(g.playerId, g.armyId)] = g;
    }
    std::shared_ptr<engine::Button> button(const std::shared_ptr<FriendTroopsInfoView>& v, const char* name) {
        return v->content().find<engine::Button>(name);
    }
    // A missing button counts as unusable, and so does one that only looks grey or only ignores
    // touches; all three flags must be on.
    static bool usable(const std::shared_ptr<engine::Button>& b) {
        return b && b->isBright() && b->isEnabled() && b->isTouchEnabled();
    }
};

TEST_F(MarchDetailsTest, TheLayoutsHaveTheStatusAndTheSixSlots) {
    std::vector<std::string> names = {"panel_troops_status/text_status", "panel_troops_status/text_time",
                                      "panel_troops_status/num_capability"};
    for (int i = 1; i <= 6; ++i) {
        names.push_back("panel_troops_info/icon_troop_" + std::to_string(i));
        names.push_back("panel_troops_info/text_troops_" + std::to_string(i));
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names that are missing.
    EXPECT_EQ(engine::LayoutLoader::missingNames(TroopsInfoView::kLayout, names), std::vector<std::string>{});
    // The garrison window needs the same nodes as the march window plus its two buttons, so the
    // list is extended, not rebuilt.
    names.push_back("btn_accept");
    names.push_back("btn_back");
    EXPECT_EQ(engine::LayoutLoader::missingNames(FriendTroopsInfoView::kLayout, names), std::vector<std::string>{});
}

TEST_F(MarchDetailsTest, AMarchShowsItsStateTimeLoadAndUnitsBySlot) {
    // The entries are deliberately out of slot order, and the one for slot 3 has id 0 and count 0,
    // so a view that filled slots in list order would fail.
    const Json arms =
        Json::array({arm(3, 6, 5), arm(1, 1, 120), arm(0, 3, 0), arm(2, 4, 60), arm(5, 2, 8), arm(4, 5, 1)});
    // The time of 900 must not appear while gathering: the time shown follows from the load still
    // missing, (1000 - 400) / 7 = 85.7, rounded up to 86 seconds.
    const Json gathering{{"troopId", 1},   {"type", 2},      {"time", 900}, {"nowRes", 400},
                         {"maxRes", 1000}, {"resGather", 7}, {"arms", arms}};
    auto v = TroopsInfoView::open(scene(), WorldTroopInfo::fromJson(gathering));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getParent(), scene().get());
    const auto& c = v->content();
    EXPECT_EQ(textNamed(v, "text_title"), StringRes::text("march_descript"));
    EXPECT_EQ(textNamed(c.root, "text_status"), StringRes::text("march_state2"));
    EXPECT_EQ(textNamed(c.root, "text_time"), StringTemp::toTime(86));  // ceil(600 / 7)
    EXPECT_EQ(textNamed(c.root, "num_capability"), StringTemp::toNumText(1000));
    // Slots by index, whatever the order of the list; the empty entry leaves slot 3.
    const std::pair<int, std::string> expected[] = {{1, slotLabel(1, 120)}, {2, slotLabel(5, 8)}, {3, ""},
                                                    {4, slotLabel(2, 60)},  {5, slotLabel(4, 1)}, {6, slotLabel(3, 5)}};
    for (const auto& [slot, label] : expected) {
        EXPECT_EQ(textNamed(c.root, "text_troops_" + std::to_string(slot)), label) << slot;
    }
    v->removeFromParent();

    // The same record in state 1 shows its own time field, 75, although the gathering amounts are
    // still present.
    Json marching = gathering;
    marching["type"] = 1;
    marching["time"] = 75;
    v = TroopsInfoView::open(scene(), WorldTroopInfo::fromJson(marching));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(textNamed(v->content().root, "text_status"), StringRes::text("march_state1"));
    EXPECT_EQ(textNamed(v->content().root, "text_time"), StringTemp::toTime(75));
}

TEST_F(MarchDetailsTest, AGarrisonOffersTheButtonsOfItsState) {
    // The title and method stay null for a state without buttons, as they are read only when the
    // buttons are offered.
    struct Case {
        int64_t state;
        bool offered;
        const char* acceptTitle;
        const char* acceptMethod;
    };
    for (const Case& c : {Case{4, true, "btn_accept", "setGarrsion"}, Case{5, true, "cancel", "cancelGarrsion"},
                          Case{6, false, nullptr, nullptr}}) {
        SCOPED_TRACE(c.state);
        // The requests of the previous pass are dropped so that the indexes 0 and 1 below mean
        // this pass's accept and back.
        sent.clear();
        auto v = FriendTroopsInfoView::open(scene(), garrison(12, 3, c.state, 42));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(textNamed(v->content().root, "text_status"),
                  StringRes::text("march_state" + std::to_string(c.state)));
        EXPECT_EQ(textNamed(v->content().root, "text_time"), StringTemp::toTime(42));
        EXPECT_EQ(textNamed(v->content().root, "num_capability"), StringTemp::toNumText(2500));
        EXPECT_EQ(textNamed(v->content().root, "text_troops_2"), slotLabel(1, 30));
        auto accept = button(v, "btn_accept");
        auto back = button(v, "btn_back");
        EXPECT_EQ(usable(accept), c.offered);
        EXPECT_EQ(usable(back), c.offered);
        // Both buttons are tapped in every state: in state 6 the proof is that no request goes
        // out.
        tap(accept);
        tap(back);
        if (!c.offered) {
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(accept->getTitleText(), StringRes::text(c.acceptTitle));
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].method, c.acceptMethod);
            // The army id travels as troopId and the owner as garrisonPlayerId. Sending the
            // garrison home passes the troopId alone.
            EXPECT_EQ(sent[0].data, (Json{{"troopId", 3}, {"garrisonPlayerId", 12}}));
            EXPECT_EQ(sent[1].method, "repatriateGarrison");
            EXPECT_EQ(sent[1].data, (Json{{"troopId", 3}}));
            for (const auto& r : sent) EXPECT_TRUE(r.isShowUI);
            EXPECT_EQ(effectsPlayed(kButtonSound), 2);
        }
        v->removeFromParent();
        // Empties the sound record, otherwise the count of two button sounds would grow with each
        // pass.
        engine::Audio::getInstance().clearRecord();
    }
}

TEST_F(MarchDetailsTest, EachReplyIsWrittenIntoTheGarrisonsAndRedrawn) {
    // The ids 12 and 3 run together as 123, and so do 1 and 23 in the next entry. Holding both
    // shows that the key keeps them apart, so a change to one must leave the other alone.
    hold(garrison(12, 3, 4));
    hold(garrison(1, 23, 4));
    auto v = FriendTroopsInfoView::open(scene(), garrison(12, 3, 4));
    ASSERT_NE(v, nullptr);
    auto& troops = PlayerData::getInstanse()->FriendTroop;

    // Accepted: each entry of the list replaces its own, the others stay.
    tap(button(v, "btn_accept"));
    Json accepted = JsonRecord::write(garrison(12, 3, 5));
    // A load that differs from the 2500 on show proves that the window redraws from the reply and
    // does not merely switch its state text.
    accepted["load"] = 3000;
    // The first argument picks the request being answered, counted from 0 in the order sent. The
    // list also carries garrison 7/7, which was not held before and is added.
    answer(0, Json::array({accepted, JsonRecord::write(garrison(7, 7, 5))}));
    EXPECT_EQ(troops.at(PlayerState::troopKey(12, 3)).state, 5);
    EXPECT_EQ(troops.at(PlayerState::troopKey(7, 7)).state, 5);
    EXPECT_EQ(troops.at(PlayerState::troopKey(1, 23)).state, 4);
    EXPECT_EQ(textNamed(v->content().root, "text_status"), StringRes::text("march_state5"));
    EXPECT_EQ(textNamed(v->content().root, "num_capability"), StringTemp::toNumText(3000));
    EXPECT_EQ(button(v, "btn_accept")->getTitleText(), StringRes::text("cancel"));

    // Cancelled: the one entry of the reply.
    tap(button(v, "btn_accept"));
    // The sent list is not cleared in this test, so the three requests keep the indexes 0, 1 and
    // 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "cancelGarrsion");
    // This reply is a single object, where the accept reply was a list; both shapes have to be
    // understood.
    answer(1, JsonRecord::write(garrison(12, 3, 4)));
    EXPECT_EQ(troops.at(PlayerState::troopKey(12, 3)).state, 4);
    EXPECT_EQ(button(v, "btn_accept")->getTitleText(), StringRes::text("btn_accept"));

    // Sent home: the entry leaves and the window goes at once.
    tap(button(v, "btn_back"));
    ASSERT_EQ(sent.size(), 3u);
    // The reply names just the two ids, which is enough to build the key of the entry to erase.
    answer(2, {{"playerId", 12}, {"armyId", 3}});
    EXPECT_EQ(troops.count(PlayerState::troopKey(12, 3)), 0u);
    EXPECT_EQ(troops.count(PlayerState::troopKey(1, 23)), 1u);
    // The test's own shared pointer keeps the view alive after it has left the scene, so its
    // parent can still be asked for. No time is advanced first, as this window goes without an
    // animation.
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(MarchDetailsTest, AReplyWithoutThisGarrisonLeavesTheWindowAsItWas) {
    hold(garrison(12, 3, 4));
    auto v = FriendTroopsInfoView::open(scene(), garrison(12, 3, 4));
    ASSERT_NE(v, nullptr);
    tap(button(v, "btn_accept"));
    // The list holds a valid entry for another garrison and a string that is no record. The first
    // is stored, the second skipped, and the open window keeps state 4.
    answer(0, Json::array({JsonRecord::write(garrison(7, 7, 5)), Json("junk")}));
    EXPECT_EQ(textNamed(v->content().root, "text_status"), StringRes::text("march_state4"));
    EXPECT_EQ(v->garrison().state, 4);
    answer(0, Json("no list"));  // a reply of the wrong shape changes nothing
    // The two entries are the held garrison 12/3 and the 7/7 added by the first reply; the string
    // reply neither added nor cleared anything.
    EXPECT_EQ(PlayerData::getInstanse()->FriendTroop.size(), 2u);
}

}  // namespace

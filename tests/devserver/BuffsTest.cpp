/*
 * Checks how buffs start, lengthen and run out, by using bag items and moving a clock that the
 * test owns. A purchase gives a bag entry, using it adds time to one or more buffs, and openBuff
 * or getPlayerInfo then reports the seconds left at the current clock. Times are therefore
 * compared before and after a step, with the clock either still or moved by a known amount.
 */
#include "devserver/Buffs.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role (a running iron-ore boost of 1800 s, in an army group, 1860
// gold) on a server with the bag and the buffs, whose clock the test moves.
class BuffsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installBagShopHandlers(s);
        // The lambda reads the member on each call, so moving clock in a test takes effect without
        // installing the handlers again.
        for (auto& [key, handler] : buffHandlers(s.world(), [this] { return clock; })) {
            s.setHandler(key.first, key.second, handler);
        }
    }
    Json call(const std::string& action, const std::string& method, const Json& data = Json::object()) {
        return request(action, method, data).second;
    }
    // The openBuff entry of a buff.
    Json buff(int64_t id) {
        for (const auto& e : call("BuffAction", "openBuff")) {
            if (e.value("templateId", 0) == id) return e;
        }
        ADD_FAILURE() << "buff " << id << " not listed";
        return Json::object();
    }
    // A snapshot of the ten times, so two of them can be subtracted buff by buff.
    std::map<int64_t, int64_t> times() {
        std::map<int64_t, int64_t> out;
        for (const auto& e : call("BuffAction", "openBuff")) out[e.value("templateId", 0)] = e.value("time", 0);
        return out;
    }
    // Buys one of the item and uses it, as the buff window does.
    void buyAndUse(int64_t item) {
        // The shop takes the item's id, but the use needs the bag entry's id from the reply.
        Json bought = call("ShopAction", "buyShopItems", {{"id", item}});
        ASSERT_EQ(bought["state"], 1) << item;
        ASSERT_EQ(call("BagAction", "useBagItems", {{"id", bought["id"]}, {"count", 1}})["state"], 1) << item;
    }

    // In seconds: adding 600 takes the boost from 1800 to 1200.
    double clock = 1000;
};

TEST_F(BuffsTest, TheListHoldsTheTenBuffsWithTheRecordsBoostAndTheArmyGroupsBuff) {
    Json list = call("BuffAction", "openBuff");
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 10u);
    // The list is in id order, so buff 2 is at index 1 and buff 10 at index 9.
    for (int64_t id = 1; id <= 10; ++id) EXPECT_EQ(list[id - 1]["templateId"], id);
    EXPECT_EQ(list[1]["time"], 1800);
    EXPECT_EQ(list[0]["time"], 0);
    // The army group's buff has no countdown, and -1 marks it as in force, whereas 0 means not
    // running.
    EXPECT_EQ(list[9]["time"], -1);
    EXPECT_DOUBLE_EQ(list[9]["effect"].get<double>(), 0.05);
    for (const auto& e : list) EXPECT_TRUE(e["buffItemsVOs"].empty()) << e["templateId"];

    clock += 600;
    EXPECT_EQ(buff(2)["time"], 1200);
    // This goes 3800 seconds past the end of the boost, and the time stops at 0 and does not turn
    // negative.
    clock += 5000;
    EXPECT_EQ(buff(2)["time"], 0);
}

TEST_F(BuffsTest, WithoutAnArmyGroupTheTerritoryWarBuffIsNotInForce) {
    server->world().patchPlayerInfo(kPlayer, {{"guildId", 0}});
    Json war = buff(10);
    EXPECT_EQ(war["time"], 0);
    EXPECT_DOUBLE_EQ(war["effect"].get<double>(), 0);
}

// The cases build on each other: buff 2 starts with time from the record, gains seven days from
// item 3 and one more from item 1. Differences are checked, so earlier gains do not matter.
TEST_F(BuffsTest, UsingAnItemStartsOrLengthensItsBuffs) {
    struct Case {
        int64_t item;
        std::map<int64_t, int64_t> added;  // buff -> seconds
    };
    const Case cases[] = {
        {10, {{1, 86400}}},
        {3, {{2, 7 * 86400}}},
        {1, {{1, 86400}, {2, 86400}, {3, 86400}, {4, 86400}, {5, 86400}}},
        {25, {{6, 3 * 86400}}},
        {17, {{7, 8 * 3600}}},
        {20, {{8, 86400}}},
        {22, {{9, 86400}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto before = times();
        buyAndUse(c.item);
        auto after = times();
        // Buffs missing from the case must gain exactly 0, which catches an item that lengthens
        // too much. Buff 10 is left out, as it depends on membership and not on items.
        for (int64_t id = 1; id <= 9; ++id) {
            const auto it = c.added.find(id);
            EXPECT_EQ(after[id] - before[id], it == c.added.end() ? 0 : it->second) << "buff " << id;
        }
    }
    // A buff that ran out starts again from now.
    clock += 10 * 86400;
    EXPECT_EQ(buff(8)["time"], 0);
    buyAndUse(19);
    // The full 8 hours count from the moved clock; adding them to the old end would leave the buff
    // expired.
    EXPECT_EQ(buff(8)["time"], 8 * 3600);
}

TEST_F(BuffsTest, EachBuffListsTheBagEntriesOfItsItems) {
    Json bought = call("ShopAction", "buyShopItems", {{"id", 3}});
    ASSERT_EQ(bought["state"], 1);
    const Json owned = buff(2)["buffItemsVOs"];
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]["templateId"], 3);
    EXPECT_EQ(owned[0]["count"], 1);
    EXPECT_EQ(owned[0]["id"], bought["id"]);
    EXPECT_TRUE(buff(1)["buffItemsVOs"].empty());  // item 3 grants only the iron-ore boost
    // The stack held one item, so using it removes the entry from the list as well.
    call("BagAction", "useBagItems", {{"id", bought["id"]}, {"count", 1}});
    EXPECT_TRUE(buff(2)["buffItemsVOs"].empty());  // used up
}

TEST_F(BuffsTest, ThePlayerRecordCarriesTheWarehouseItemsAndTheRunningBoosts) {
    Json info = call("PlayerAction", "getPlayerInfo");
    EXPECT_EQ(info["gold"], 1860);
    std::map<int64_t, int64_t> items;
    for (const auto& e : info["resourceItemsVOs"]) items[e["templateId"]] = e["count"];
    // The bag a new bag starts with: two iron-ore and one oil and one crystal pack.
    EXPECT_EQ(items, (std::map<int64_t, int64_t>{{45, 1}, {47, 2}, {49, 1}}));
    EXPECT_EQ(info["resourseBuffVOs"], (Json::array({{{"id", 2}, {"time", 1800}}})));

    int64_t crystalPack = 0;
    for (const auto& e : info["resourceItemsVOs"]) {
        if (e["templateId"] == 45) crystalPack = e["id"];
    }
    const int64_t crystal = info["crystal"];
    ASSERT_EQ(call("BagAction", "useBagItems", {{"id", crystalPack}, {"count", 1}})["state"], 1);
    buyAndUse(10);
    clock += 800;
    // Asked for again after the clock moved 800 seconds: the new boost shows 86400 less 800 and
    // the older one 1800 less 800. Buffs that are not running are left out.
    info = call("PlayerAction", "getPlayerInfo");
    EXPECT_EQ(info["crystal"], crystal + 10000);
    for (const auto& e : info["resourceItemsVOs"]) EXPECT_NE(e["templateId"], 45);
    EXPECT_EQ(info["resourseBuffVOs"],
              (Json::array({{{"id", 1}, {"time", 86400 - 800}}, {{"id", 2}, {"time", 1000}}})));
    // The stored record follows, so the next city load agrees.
    EXPECT_EQ(server->world().playerInfo(kPlayer)->at("resourseBuffVOs").size(), 2u);
}

TEST_F(BuffsTest, ALinkWithoutARoleIsRefused) {
    // This link connects but does not log in, so neither request has a role to answer for.
    BlockingLink other;
    ASSERT_TRUE(other.connect(server->gamePort()));
    EXPECT_EQ(requestOn(other, "BuffAction", "openBuff", Json::object()).first, -2);
    EXPECT_EQ(requestOn(other, "PlayerAction", "getPlayerInfo", Json::object()).first, -2);
}

}  // namespace

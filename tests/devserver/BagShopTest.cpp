/*
 * Sends bag, shop and draw requests over the demo role's link and checks the replies against what
 * the world then stores. Bag requests take the id of a bag entry, not of the item, so a test first
 * finds the entry in a listing or a purchase reply and then uses it. Results are read from the
 * player record, from the interface body with its units, parts and counters, and from the pushes.
 * Pushes arrive on the same link as the replies, so they have to be read in the order they are
 * sent.
 */
#include "devserver/BagShop.h"

#include <gtest/gtest.h>

#include <tuple>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role logged in on a game link of a server with the bag and shop.
class BagShopTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installBagShopHandlers(s); }
    // The reply's body.
    Json call(const std::string& action, const std::string& method, const Json& data) {
        return request(action, method, data).second;
    }
    // Reads the stored record, so it shows what was really kept and not what a reply claimed; a
    // missing record or field counts as 0.
    int64_t field(const char* key) {
        return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0);
    }
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    // The entry holding the item; null when the bag lists none.
    Json entryOf(int64_t templateId) {
        // Each call fetches the bag again, so counts are current and an entry found earlier may be
        // gone.
        for (const Json& e : call("BagAction", "openBag", Json())) {
            if (e["templateId"] == templateId) return e;
        }
        return nullptr;
    }
    // The next frame on the link, which must be the push of that name.
    Json pushed(const char* name) {
        // Waits up to two seconds and takes exactly one frame, so a test must ask for the pushes
        // in their order of sending. A wrong name is recorded as a failure, and the frame is
        // parsed all the same.
        auto frame = link.receive(std::chrono::milliseconds{2000});
        if (!frame) {
            ADD_FAILURE() << "no push " << name;
            return Json();
        }
        EXPECT_EQ(frame->callback, name);
        // With exceptions turned off, a malformed body gives a discarded value and does not throw.
        return Json::parse(frame->json, nullptr, false);
    }
    int64_t units(int64_t baseId) {
        int64_t n = 0;
        // body() returns a copy; holding it in b keeps the troops array alive while the loop runs.
        const Json b = body();
        for (const Json& t : b["troops"]) n += t["baseId"] == baseId ? t["num"].get<int64_t>() : 0;
        return n;
    }
    // The prizes of the draw's rows 1 to 42 as {unit?, id, count}: normal rows, then senior rows.
    static std::tuple<bool, int64_t, int64_t> prize(int64_t row) {
        static const std::vector<std::tuple<bool, int64_t, int64_t>> rows{
            {false, 2, 1},   {false, 4, 1},  {false, 6, 1},  {false, 8, 1},  {false, 10, 1}, {false, 55, 1},
            {false, 19, 1},  {false, 21, 1}, {false, 23, 1}, {false, 17, 1}, {false, 42, 3}, {false, 43, 1},
            {false, 46, 1},  {false, 48, 1}, {false, 50, 1}, {false, 52, 1}, {false, 54, 1}, {true, 9, 5},
            {true, 10, 5},   {true, 11, 5},  {true, 12, 5},  {false, 3, 1},  {false, 5, 1},  {false, 7, 1},
            {false, 9, 1},   {false, 11, 1}, {false, 102, 1}, {false, 20, 1}, {false, 22, 1}, {false, 24, 1},
            {false, 17, 1},  {false, 42, 10}, {false, 43, 3}, {false, 12, 1}, {false, 13, 1}, {false, 14, 1},
            {false, 15, 1},  {false, 16, 1}, {true, 13, 2},  {true, 14, 2},  {true, 15, 2},  {true, 16, 2}};
        // Rows count from 1 and the table from 0: row 1 is item 2, and row 22, the first senior
        // row, is item 3. at() throws on a row outside the table.
        return rows.at(static_cast<size_t>(row - 1));
    }
};

TEST_F(BagShopTest, TheBagListsTheItemsOfTheResourceAskedFor) {
    Json ferrum = call("PlayerAction", "getPlayerItemsByResourse", {{"type", 1}});
    ASSERT_TRUE(ferrum.is_array());
    ASSERT_EQ(ferrum.size(), 1u);
    EXPECT_EQ(ferrum[0]["templateId"], 47);
    EXPECT_EQ(ferrum[0]["count"], 2);
    // A type the bag holds nothing for and the type 99 both give an empty list, not an error.
    EXPECT_TRUE(call("PlayerAction", "getPlayerItemsByResourse", {{"type", 3}}).empty());
    EXPECT_TRUE(call("PlayerAction", "getPlayerItemsByResourse", {{"type", 99}}).empty());
}

TEST_F(BagShopTest, UsingAnItemAddsItsResourceAndCountsItDown) {
    // The entry id is kept because the same entry is asked for again after it has been emptied.
    const int64_t entry = call("PlayerAction", "getPlayerItemsByResourse", {{"type", 1}})[0]["id"];
    const int64_t before = field("ferrum");
    Json used = call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}});
    EXPECT_EQ(used["state"], 1);
    EXPECT_EQ(used["count"], 1);
    EXPECT_EQ(field("ferrum"), before + 50000);
    call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}});
    // An emptied entry and an unknown id are both answered with state 0. The last check, two packs
    // of 50000, shows that neither added anything.
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}})["state"], 0);
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", 424242}, {"count", 1}})["state"], 0);
    EXPECT_EQ(field("ferrum"), before + 100000);
}

TEST_F(BagShopTest, BuyingTakesThePriceAndNamesTheBagEntryToUse) {
    server->world().patchPlayerInfo(kPlayer, {{"gold", 40}});
    // Item 51 costs 4 gold: 40 less 4 is 36. The reply's id names the bag entry, which useBagItems
    // takes below.
    Json bought = call("ShopAction", "buyShopItems", {{"id", 51}});
    EXPECT_EQ(bought["state"], 1);
    EXPECT_EQ(bought["gold"], 36);
    EXPECT_EQ(bought["count"], 1);
    EXPECT_EQ(field("gold"), 36);
    const int64_t lead = field("lead");
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", bought["id"]}, {"count", 1}})["state"], 1);
    EXPECT_EQ(field("lead"), lead + 50000);

    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 52}})["state"], 0);  // 38 gold: too little left
    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 9999}})["state"], 0);
    // Neither the purchase that was too dear nor the unknown item touched the gold.
    EXPECT_EQ(field("gold"), 36);
    // getPlayerInfo is built in and sees the new values.
    EXPECT_EQ(call("PlayerAction", "getPlayerInfo", Json::object())["gold"], 36);
}

// Follows the contents to each place they can go: the bag, the unit stock and the parts factory.
TEST_F(BagShopTest, AChestOpensIntoItsContentsWhichTheBagCountsAsNew) {
    const Json chest = entryOf(12);  // crystal chest: three 100K crystal packs each
    ASSERT_TRUE(chest.is_object());
    EXPECT_EQ(chest["count"], 2);
    EXPECT_TRUE(entryOf(46).is_null());
    // Both chests are opened in one request, so the contents are multiplied: 2 times 3 packs is
    // the getCount of 6.
    const Json used = call("BagAction", "useBagItems", {{"id", chest["id"]}, {"count", 2}});
    EXPECT_EQ(used["state"], 1);
    EXPECT_EQ(used["count"], 0);
    ASSERT_EQ(used["getBagItemsVOs"].size(), 1u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(used["getBagItemsVOs"][0], (Json{{"type", 1}, {"templateId", 46}, {"getCount", 6}}));
    // The role held two new resource items: six more.
    EXPECT_EQ(pushed("notifyItesmCount")["itemsType1"], 8);
    // The pushed counter is stored as well, so a later load shows the same 8.
    EXPECT_EQ(body()["notifyItesmCountVO"]["itemsType1"], 8);
    EXPECT_EQ(entryOf(46)["count"], 6);
    EXPECT_TRUE(entryOf(12).is_null()) << "an emptied stack is not listed";

    // Units and parts go to the stock and the parts factory, not the bag.
    ASSERT_TRUE(changeBag(server->world(), kPlayer, {{36, 1}, {55, 1}}));
    // Taken before opening, since the role may already own such units and only the rise of 20 is
    // checked.
    const int64_t tanks = units(9);
    const Json crate = call("BagAction", "useBagItems", {{"id", entryOf(36)["id"]}, {"count", 1}});
    // The type tells where the content went: 3 for units, 2 for parts and 1 for items in the bag.
    EXPECT_EQ(crate["getBagItemsVOs"][0], (Json{{"type", 3}, {"templateId", 9}, {"getCount", 20}}));
    EXPECT_EQ(units(9), tanks + 20);
    // Adds up the entries of part 129, so the result does not depend on how the parts are split
    // into entries.
    auto fragments = [this] {
        int64_t n = 0;
        const Json b = body();
        for (const Json& p : b["partsState"]["partsVOs"]) n += p["templateId"] == 129 ? p["count"].get<int64_t>() : 0;
        return n;
    };
    const int64_t held = fragments();
    const Json parts = call("BagAction", "useBagItems", {{"id", entryOf(55)["id"]}, {"count", 1}});
    ASSERT_EQ(parts["getBagItemsVOs"].size(), 2u);
    EXPECT_EQ(parts["getBagItemsVOs"][0]["type"], 2);
    EXPECT_EQ(fragments(), held + 3);
}

// A refused use must not consume the item, so both counts are read again after the state 0
// replies.
TEST_F(BagShopTest, ItemsThatAreNotUsedFromTheBagStayInIt) {
    ASSERT_TRUE(changeBag(server->world(), kPlayer, {{42, 3}}));  // honour medals: no use
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", entryOf(42)["id"]}, {"count", 1}})["state"], 0);
    // The relocation item moves the base only through userTrans.
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", entryOf(40)["id"]}, {"count", 1}})["state"], 0);
    EXPECT_EQ(entryOf(42)["count"], 3);
    EXPECT_EQ(entryOf(40)["count"], 1);
}

TEST_F(BagShopTest, ResettingACategorysNewCountLeavesTheOthers) {
    EXPECT_EQ(request("BagAction", "resetItemsNewCount", {{"type", 3}}).first, 1);
    EXPECT_EQ(body()["notifyItesmCountVO"], (Json{{"itemsType1", 2}, {"itemsType2", 0}, {"itemsType3", 0}, {"itemsType4", 0}}));
    // There are four counters, and the types on either side of them, 5 and 0, are refused with 3.
    EXPECT_EQ(request("BagAction", "resetItemsNewCount", {{"type", 5}}).first, 3);
    EXPECT_EQ(request("BagAction", "resetItemsNewCount", {{"type", 0}}).first, 3);
}

// The new place is not known beforehand, so the reply is compared with the record and with the old
// place at 120, 86.
TEST_F(BagShopTest, TheRelocationItemMovesTheBaseToEmptyLandOnce) {
    const Json order = entryOf(40);
    const Json moved = call("BagAction", "userTrans", {{"id", order["id"]}});
    ASSERT_EQ(moved["state"], 1);
    EXPECT_EQ(moved["id"], order["id"]);
    EXPECT_EQ(moved["count"], 0);
    EXPECT_EQ(field("x"), moved["x"]);
    EXPECT_EQ(field("y"), moved["y"]);
    EXPECT_FALSE(field("x") == 120 && field("y") == 86);
    // The new base's cell, then the land it left.
    EXPECT_EQ(pushed("notifyOccupyWorldInfo")["playerId"], kPlayer);
    // The second push is the cell left behind. A cell without a playerId reads as 0, which means
    // no owner.
    const Json left = pushed("notifyOccupyWorldInfo");
    EXPECT_EQ(left["x"], 120);
    EXPECT_EQ(left.value("playerId", 0), 0);
    // The order was copied before the move, so its id can still be sent once the count is 0.
    EXPECT_EQ(call("BagAction", "userTrans", {{"id", order["id"]}})["state"], 0);
    EXPECT_EQ(call("BagAction", "userTrans", {{"id", entryOf(47)["id"]}})["state"], 0) << "not a relocation item";
}

TEST_F(BagShopTest, TheShopSellsEveryPricedItemAndGoldEqualToThePriceIsEnough) {
    const Json ids = call("ShopAction", "openShop", Json())["ids"];
    EXPECT_EQ(ids.size(), 56u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), Json(40)), ids.end());
    server->world().patchPlayerInfo(kPlayer, {{"gold", 27}});
    // One gold short. The whole body is compared, so a refusal carries the unchanged gold and no
    // count or entry id.
    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 40}}), (Json{{"state", 0}, {"gold", 27}}));  // 28 gold
    server->world().patchPlayerInfo(kPlayer, {{"gold", 28}});
    const Json bought = call("ShopAction", "buyShopItems", {{"id", 40}});
    EXPECT_EQ(bought["state"], 1);
    EXPECT_EQ(bought["gold"], 0);
    // The bag already held one of these, so the purchase joins that stack.
    EXPECT_EQ(bought["count"], 2);
    EXPECT_EQ(field("gold"), 0);
    EXPECT_EQ(entryOf(40)["count"], 2);
    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 56}})["state"], 0) << "lucky coins are not sold here";
}

// The steps share one stock of coins: 2 at the start, 2 after the free draw, 1 after a paid one, 3
// after buying two, and 0 after the senior draw.
TEST_F(BagShopTest, ADrawTakesItsCoinsOrAFreeDrawAndGrantsTheRowWon) {
    EXPECT_EQ(call("DrawAction", "getCostItemNum", Json()), (Json{{"baseId", 56}, {"count", 2}}));
    // The demo role has one free normal draw: no coin goes.
    auto drawOnce = [&](int type, int64_t coinsAfter, int64_t firstRow, int64_t lastRow) {
        SCOPED_TRACE("type " + std::to_string(type));
        std::map<int64_t, int64_t> held, unitsBefore;
        // The row won is not known beforehand, so the whole bag is noted first. An item not held
        // reads as 0 from the map.
        for (const Json& e : call("BagAction", "openBag", Json())) held[e["templateId"]] += e["count"].get<int64_t>();
        // Units 9 to 16 are the ones the prize table can grant.
        for (int64_t u = 9; u <= 16; ++u) unitsBefore[u] = units(u);
        const auto [code, won] = request("DrawAction", "draw", {{"index", 5}, {"type", type}});
        ASSERT_EQ(code, 1);
        EXPECT_EQ(won["count"], coinsAfter);
        const int64_t row = won["id"];
        EXPECT_GE(row, firstRow);
        EXPECT_LE(row, lastRow);
        // The reply names just the row, so the prize due is looked up in the test's own table and
        // compared with what was added.
        const auto [unit, id, count] = prize(row);
        if (unit) {
            EXPECT_EQ(units(id), unitsBefore[id] + count);
        } else {
            // A bag prize is announced by a push, which is read here before entryOf sends its next
            // request.
            pushed("notifyItesmCount");
            const Json e = entryOf(id);
            EXPECT_EQ((e.is_null() ? 0 : e["count"].get<int64_t>()) - (id == 56 ? coinsAfter : 0), held[id] + count);
        }
    };
    drawOnce(0, 2, 1, 21);
    EXPECT_EQ(body()["getGametipsVO"]["normalDraw"], 0);
    // The free draw is used up, so this one takes a coin and leaves 1.
    drawOnce(0, 1, 1, 21);

    // The senior draw opens at level 15 and takes 3 coins.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 14}});
    // Level 14 is refused with 21; at level 15 the same request gets as far as the coins and gives
    // 10, because 1 coin is less than 3.
    EXPECT_EQ(request("DrawAction", "draw", {{"index", 1}, {"type", 1}}).first, 21);
    server->world().patchPlayerInfo(kPlayer, {{"lv", 15}, {"gold", 30}});
    EXPECT_EQ(request("DrawAction", "draw", {{"index", 1}, {"type", 1}}).first, 10);
    // Two coins use up the 30 gold, so a coin costs 15 and three would need 45. The single coin
    // left and the two bought make the count of 3.
    EXPECT_EQ(call("DrawAction", "buyCostItems", {{"id", 56}, {"num", 3}}), (Json{{"state", 0}, {"gold", 30}}));
    EXPECT_EQ(call("DrawAction", "buyCostItems", {{"id", 56}, {"num", 2}}),
              (Json{{"state", 1}, {"gold", 0}, {"count", 3}}));
    EXPECT_EQ(field("gold"), 0);
    drawOnce(1, 0, 22, 42);

    // Index 0, index 10 and type 2 give 3, while indexes 1 and 5 and types 0 and 1 are accepted
    // above.
    for (const Json& bad : {Json{{"index", 0}, {"type", 0}}, Json{{"index", 10}, {"type", 0}},
                            Json{{"index", 1}, {"type", 2}}}) {
        EXPECT_EQ(request("DrawAction", "draw", bad).first, 3) << bad;
    }
    // Coins are the item sold here: another item's id gives 3, and so does a quantity of 0.
    EXPECT_EQ(request("DrawAction", "buyCostItems", {{"id", 47}, {"num", 1}}).first, 3);
    EXPECT_EQ(request("DrawAction", "buyCostItems", {{"id", 56}, {"num", 0}}).first, 3);
}

}  // namespace

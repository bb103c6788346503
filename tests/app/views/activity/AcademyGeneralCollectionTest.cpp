/*
 * Drives the general recruiting window against a recorded server. Requests pile up in sent,
 * answer() feeds a reply to the last request of a method, and the effect is read back from the
 * window's nodes, its result cards or the next request. The flow is open(), tap a recruit button,
 * answer "recruit", then confirm the cards one after another, since each confirm brings the next.
 * The static helpers cardOf and initRecordInfo turn single server records into text and are
 * checked without tapping anything.
 */
#include "app/views/activity/AcademyGeneralCollection.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "app/views/activity/AcademyGeneralCollectionRecord.h"
#include "app/views/kit/showShader.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class AcademyGeneralCollectionTest : public ActivityFixture {
protected:
    // Shows the window and answers its first request, so the returned view has already taken in
    // the reply. The result is null when no such view hangs on the scene, hence the ASSERT_TRUE
    // after each call.
    std::shared_ptr<AcademyGeneralCollection> open(const Json& fields, int64_t id = 62) {
        pd()->basicData = Json{{"gold", 5000}};
        AcademyGeneralCollection::show(scene(), id, "12-25～01-07");
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        Json reply = {{"commanderId", 10}, {"start", 1},     {"cost", 98},
                      {"tencost", 880},    {"freeCount", 0}, {"warCommanderRecodVOs", Json::array()}};
        // Keys in fields replace the defaults and the rest stay. Opening with {"start", 7} still
        // gives cost 98 and no free recruit.
        reply.update(fields);
        answer("openWarCommander", reply);
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<AcademyGeneralCollection>(c)) return v;
        return nullptr;
    }
    // Looks only at direct children of the view, so a confirmed card has to leave the view to drop
    // out of this list.
    std::vector<std::shared_ptr<AcademyRecruitSuccess>> cards(const std::shared_ptr<AcademyGeneralCollection>& v) {
        std::vector<std::shared_ptr<AcademyRecruitSuccess>> out;
        for (const auto& c : v->getChildren())
            if (auto card = std::dynamic_pointer_cast<AcademyRecruitSuccess>(c)) out.push_back(card);
        return out;
    }
    // The row is dereferenced unchecked, so pass only ids the general table holds.
    static std::string name(int general) { return gGeneral::get(general)->generalname; }
    static std::string item(int id) { return StringRes::text(gItem::get(id)->name); }
};

// The three recruitType values are all seen here: 1 for the free single recruit, 3 for ten, and 2
// for the single recruit once it costs gold.
TEST_F(AcademyGeneralCollectionTest, TheFreeRecruitTurnsIntoThePaidOneWhenTheServerSaysNoneIsLeft) {
    auto v = open({{"freeCount", 1}});
    ASSERT_TRUE(v);
    auto one = v->page().find<engine::Button>("btn_one");
    EXPECT_EQ(one->getTitleText(), StringRes::text("newgeneral008"));
    EXPECT_EQ(one->getNormalTextureName(), ResIconCfg::path("btn_positive"));
    EXPECT_FALSE(v->page().find("text_one_price")->isVisible());
    EXPECT_EQ(textNamed(v, "text_ten_price"), "880");
    EXPECT_EQ(textNamed(v, "text_desc"), StringRes::format("newgeneral002", name(10)));
    // This request is left unanswered, so the free recruit is still there for the next tap.
    // answer() later picks the newest "recruit" request, which is the single one.
    tap(v->page().find("btn_ten"));
    EXPECT_EQ(sent.back().data, (Json{{"recruitType", 3}, {"type", 62}})) << "ten is never free";
    tap(one);
    EXPECT_EQ(sent.back().data, (Json{{"recruitType", 1}, {"type", 62}}));
    // The reply names no cost, so the 98 shown afterwards has to be kept from the opening reply.
    answer("recruit", {{"gold", 4000}, {"freeCount", 0}, {"start", 2}, {"recruitVOs", Json::array()}});
    EXPECT_EQ(pd()->basicData["gold"], 4000);
    EXPECT_EQ(one->getTitleText(), StringRes::text("newgeneral007"));
    EXPECT_EQ(one->getNormalTextureName(), ResIconCfg::path("btn_negative"));
    EXPECT_TRUE(v->page().find("text_one_price")->isVisible());
    EXPECT_EQ(textNamed(v, "text_one_price"), "98");
    // The same button node is tapped again. Its request has to follow the free count of the last
    // reply, not the one it was opened with.
    tap(one);
    EXPECT_EQ(sent.back().data["recruitType"], 2);
}

// Ten mixed results are walked card by card, which fixes both their order and the moment the
// generals are requested.
TEST_F(AcademyGeneralCollectionTest, TenResultsShowTenCardsInOrderAndEachGeneralResultAsksForTheGenerals) {
    auto v = open(Json::object());
    ASSERT_TRUE(v);
    Json results = Json::array();
    // Even places hold items and odd places hold general 10 as type 2, with the place plus one as
    // count. Place 2 is item 43 with count 3, and place 3 is the general with count 4.
    for (int i = 0; i < 10; ++i)
        results.push_back(i % 2 == 0 ? Json{{"type", 1}, {"templateId", 43}, {"count", i + 1}}
                                     : Json{{"type", 2}, {"templateId", 10}, {"count", i + 1}});
    // The last place becomes a type 3 result, whose text is the name and count without the
    // "aca_item2" part.
    results[9] = Json{{"type", 3}, {"templateId", 10}, {"count", 1}, {"ispirace", 0}};
    tap(v->page().find("btn_ten"));
    answer("recruit", {{"gold", 4120}, {"freeCount", 0}, {"start", 1}, {"recruitVOs", results}});
    size_t asked = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Read afresh each round, because confirming a card swaps it for the next one.
        auto shown = cards(v);
        ASSERT_EQ(shown.size(), 1u) << "one card at a time";
        const std::string expected = i == 9 ? name(10) + "x1"
                                     : i % 2 == 0
                                         ? item(43) + "x" + std::to_string(i + 1)
                                         : name(10) + StringRes::text("aca_item2") + "x" + std::to_string(i + 1);
        EXPECT_EQ(textNamed(shown[0], "Text_des2"), expected);
        // Places 1, 3, 5, 7 and 9 add one each, and the items add nothing, which makes 5 in the
        // end.
        asked += i % 2 == 1 || i == 9 ? 1 : 0;
        // Checked before the confirm: the request goes out when a general's card appears, not when
        // it is dismissed.
        EXPECT_EQ(countSent("openWorldTroopCommander"), asked);
        shown[0]->confirm();
    }
    EXPECT_TRUE(cards(v).empty());
    EXPECT_EQ(countSent("openWorldTroopCommander"), 5u);
}

// cardOf is static and needs no window, so each result kind can be checked on the bare record it
// returns.
TEST_F(AcademyGeneralCollectionTest, TheCardsLinesFollowTheResultsKind) {
    struct Case {
        Json result;
        std::string des1, des2, des3;
        // What the card carries besides its three lines. It is an empty object for items and
        // unknown kinds, and holds "que" for generals.
        Json data;
    };
    // The type 4 case has ispirace 1, so the count leaves the name line and piraceCount 30 fills
    // the third line. General 999999 has no row: its name is empty, leaving "x1", and "que" falls
    // back to 0. That result has no "start" either, so its data has no "recruitStar". Type 9 is no
    // known kind and gives empty lines.
    const Case cases[] = {
        {{{"type", 1}, {"templateId", 43}, {"count", 2}},
         StringRes::format("aca_get_success", StringRes::text("prop")),
         item(43) + "x2",
         "",
         Json::object()},
        {{{"type", 2}, {"templateId", 10}, {"count", 3}, {"start", 1}},
         StringRes::format("aca_get_success", StringRes::text("aca_item")),
         name(10) + StringRes::text("aca_item2") + "x3",
         "",
         Json{{"que", 0}, {"recruitStar", 1}}},
        {{{"type", 4}, {"templateId", 10}, {"count", 1}, {"ispirace", 1}, {"piraceCount", 30}, {"start", 2}},
         StringRes::format("aca_get_success", StringRes::text("aca_general")),
         name(10),
         StringRes::format("aca_hava_general", 30),
         Json{{"que", gGeneral::get(10)->que}, {"recruitStar", 2}}},
        {{{"type", 3}, {"templateId", 999999}, {"count", 1}},
         StringRes::format("aca_get_success", StringRes::text("aca_general")),
         "x1",
         "",
         Json{{"que", 0}}},
        {{{"type", 9}}, "", "", "", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.dump());
        const Json card = AcademyGeneralCollection::cardOf(c.result);
        EXPECT_EQ(card["des1"], c.des1);
        EXPECT_EQ(card["des2"], c.des2);
        EXPECT_EQ(card["des3"], c.des3);
        EXPECT_EQ(card["data"], c.data);
    }
}

// The second result is a general, so showing its card would send "openWorldTroopCommander". A
// count of 0 therefore proves that the queue stopped.
TEST_F(AcademyGeneralCollectionTest, ACardConfirmedAfterTheViewWentShowsNothingMore) {
    auto v = open(Json::object());
    ASSERT_TRUE(v);
    tap(v->page().find("btn_one"));
    answer("recruit", {{"recruitVOs", Json::array({Json{{"type", 1}, {"templateId", 43}, {"count", 1}},
                                                   Json{{"type", 2}, {"templateId", 10}, {"count", 1}}})}});
    // This list and v hold shared pointers, so the card and the view can still be used after the
    // view leaves the scene.
    auto first = cards(v);
    ASSERT_EQ(first.size(), 1u);
    // The centre goes (the player leaves for the city) while the first card shows.
    v->removeFromParent();
    first[0]->confirm();
    EXPECT_TRUE(cards(v).empty());
    EXPECT_EQ(countSent("openWorldTroopCommander"), 0u);
}

TEST_F(AcademyGeneralCollectionTest, TheRecordLineAndWindowAndTheStars) {
    // The rows cover an item, a general with pirace 1, and a record with neither id. The last
    // yields the bare "get_reward" prefix.
    const Json rows =
        Json::array({Json{{"reTime", "12-29 10:11"}, {"itemsId", 43}, {"commanderId", 0}, {"count", 2}},
                     Json{{"reTime", "12-29 10:10"}, {"itemsId", 0}, {"commanderId", 10}, {"pirace", 1}, {"count", 3}},
                     Json{{"reTime", "12-29 10:09"}, {"itemsId", 0}, {"commanderId", 0}}});
    struct Row {
        size_t i;
        std::string text;
    };
    for (const Row& r : {Row{0, StringRes::text("get_reward") + item(43) + "x2"},
                         Row{1, StringRes::text("get_reward") + name(10) + StringRes::text("aca_item2") + "x3"},
                         Row{2, StringRes::text("get_reward")}})
        EXPECT_EQ(AcademyGeneralCollection::initRecordInfo(rows[r.i]), r.text) << r.i;

    // With start 0 and no records, the line shows a placeholder text, all four stars are grey, and
    // the book button gives a toast instead of a window.
    auto empty = open({{"start", 0}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(textNamed(empty, "text_record"), StringRes::text("newgeneral005"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(showShader::isshowShaderGray(*empty->page().find("icon_star_" + std::to_string(i))));
    tap(empty->page().find("btn_book"));
    EXPECT_EQ(toasts().back(), StringRes::text("text_world00035"));
    // open() returns the first matching child of the scene, so the old view has to go before the
    // next one is opened.
    empty->removeFromParent();

    auto v = open({{"start", 7}, {"warCommanderRecodVOs", rows}});
    ASSERT_TRUE(v);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(showShader::isshowShaderGray(*v->page().find("icon_star_" + std::to_string(i))));
    // The window's line shows only the first row, with its time and a space in front of the record
    // text.
    EXPECT_EQ(textNamed(v, "text_record"), "12-29 10:11 " + AcademyGeneralCollection::initRecordInfo(rows[0]));
    tap(v->page().find("btn_book"));
    auto window = v->getChildByName("AcademyGeneralCollectionRecord");
    ASSERT_TRUE(window);
    auto list = std::dynamic_pointer_cast<engine::ListView>(window->seekNodeByName("listview_record"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(textNamed(list->getItems()[1], "text_time"), "12-29 10:10");
    EXPECT_EQ(textNamed(list->getItems()[1], "text_info"), AcademyGeneralCollection::initRecordInfo(rows[1]));
    tap(window->seekNodeByName("btn_ok"));
    EXPECT_FALSE(v->getChildByName("AcademyGeneralCollectionRecord"));
}

}  // namespace

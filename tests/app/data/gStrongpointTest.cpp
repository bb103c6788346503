/*
 * Checks the strongpoint table against a full list of coordinates, nine points for each of twenty
 * territories, and then the two uses made of a row: the march label and the merge into a server
 * record. A row's id follows from its territory and position, and its kind from the position
 * alone. Picture, occupy value and name follow from the kind in turn, so the big test derives
 * nearly all it expects from the two loop counters. Names are compared with the texts of the
 * current language.
 */
#include "app/data/gStrongpoint.h"

#include <set>
#include <sstream>

#include "app/data/TablesFixture.h"

namespace {

using StrongpointTest = TablesFixture;

// Positions 1 to 9 of territories 1 to 20, as "x,y".
const char* const kCoordinates[20] = {
    "569,442 588,171 478,295 353,472 368,106 294,260 129,397 92,256 118,95",
    "639,406 654,243 559,71 424,436 450,256 236,468 236,321 119,183 334,111",
    "654,316 558,154 532,474 399,255 254,124 246,507 342,392 130,353 101,205",
    "667,212 648,412 438,308 427,132 153,117 260,485 466,459 229,252 117,395",
    "598,494 670,275 429,338 583,101 144,128 268,496 359,145 202,276 120,408",
    "589,458 450,270 677,269 365,419 623,118 177,458 194,313 170,140 372,96",
    "633,465 466,327 386,487 679,218 334,212 194,391 143,236 467,95 194,79",
    "638,358 443,298 418,507 539,142 236,354 183,502 131,234 363,177 194,79",
    "655,425 697,220 455,314 533,122 145,98 368,510 337,189 97,290 190,416",
    "661,374 676,204 422,467 493,95 227,113 141,492 393,255 120,266 248,378",
    "590,380 603,218 418,507 416,284 300,393 114,459 216,259 500,90 300,142",
    "645,316 397,267 664,127 475,442 473,89 270,482 191,373 126,243 238,96",
    "689,276 546,388 372,317 569,86 349,469 114,459 176,295 438,177 221,149",
    "587,372 657,185 393,285 464,146 392,434 240,509 183,372 170,207 280,116",
    "637,209 536,375 365,270 439,123 458,497 303,417 112,471 171,289 231,136",
    "665,153 527,313 612,451 385,485 442,68 184,437 176,293 132,112 351,217",
    "680,284 627,134 568,460 429,241 205,128 360,402 415,94 147,292 170,492",
    "651,272 620,470 422,467 403,309 341,130 158,493 556,65 142,192 191,342",
    "637,159 683,345 573,477 360,505 355,127 467,299 132,468 249,330 120,202",
    "509,276 654,122 654,407 451,436 461,65 220,457 266,324 102,194 298,174",
};

TEST_F(StrongpointTest, All180StrongpointsStandWhereTheirTerritoryPutsThem) {
    // The kind depends on the position alone: position 1 is kind 1, positions 3 and 4 are kind 3,
    // and 7 to 9 are kind 5.
    const int kinds[9] = {1, 2, 3, 3, 4, 4, 5, 5, 5};
    // Index 0 is a filler, so a type of 1 to 5 can be used directly as the index. The picture
    // numbers run the other way: type 1 has icon 5 and type 5 has icon 1.
    const char* pics[6] = {"",
                           "res/pic/pve/chapter/icon_chapter_5.png",
                           "res/pic/pve/chapter/icon_chapter_4.png",
                           "res/pic/pve/chapter/icon_chapter_3.png",
                           "res/pic/pve/chapter/icon_chapter_2.png",
                           "res/pic/pve/chapter/icon_chapter_1.png"};
    const double occupy[6] = {0, 0.5, 0.4, 0.34, 0.26, 0.18};
    ASSERT_EQ(gStrongpoint::rows().size(), 180u);
    // The starting values lie outside the range of the coordinates, so the first point replaces
    // all four.
    int minX = 1000, maxX = 0, minY = 1000, maxY = 0;
    for (int t = 1; t <= 20; ++t) {
        std::istringstream line(kCoordinates[t - 1]);
        std::string xy;
        // Made anew for each territory: a point may not repeat within one, but two territories may
        // share it.
        std::set<std::pair<int, int>> seen;
        auto rows = gStrongpoint::territory(t);
        // Stops the test on a wrong size, since the loop below indexes all nine entries.
        ASSERT_EQ(rows.size(), 9u) << t;
        for (int pos = 1; pos <= 9; ++pos) {
            line >> xy;
            // Splits at the comma: 569,442 gives x 569 and y 442.
            int x = std::stoi(xy.substr(0, xy.find(','))), y = std::stoi(xy.substr(xy.find(',') + 1));
            // Ids run on through the territories: territory 20, position 2 is 9 * 19 + 2 = 173.
            int id = 9 * (t - 1) + pos;
            const gStrongpoint::Row* r = gStrongpoint::get(id);
            ASSERT_NE(r, nullptr) << id;
            // Compares pointers, so territory must hand out the very rows that get returns, in
            // position order.
            EXPECT_EQ(rows[pos - 1], r);
            EXPECT_EQ(r->terrid, t) << id;
            EXPECT_EQ(r->type, kinds[pos - 1]) << id;
            EXPECT_EQ(r->x, x) << id;
            EXPECT_EQ(r->y, y) << id;
            EXPECT_EQ(r->pic, pics[r->type]) << id;
            EXPECT_EQ(r->occupy, occupy[r->type]) << id;
            EXPECT_EQ(r->nameKey, "pointname_" + std::to_string(r->type)) << id;
            EXPECT_EQ(r->name, *text(r->nameKey)) << id;
            EXPECT_TRUE(seen.insert({x, y}).second) << "two strongpoints share a point in territory " << t;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // These bounds come from the list above, not from the table, so they catch a mistyped
    // coordinate in the list itself.
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({92, 697, 65, 510}));
    // Ids start at 1 and end at 180; just outside, get returns null.
    EXPECT_EQ(gStrongpoint::get(0), nullptr);
    EXPECT_EQ(gStrongpoint::get(181), nullptr);
}

TEST_F(StrongpointTest, TheNamedCases) {
    const gStrongpoint::Row& nine = *gStrongpoint::get(9);
    EXPECT_EQ(nine.type, 5);
    EXPECT_EQ(nine.name, *text("pointname_5"));
    EXPECT_EQ(nine.pic, "res/pic/pve/chapter/icon_chapter_1.png");
    EXPECT_EQ(nine.occupy, 0.18);
    EXPECT_EQ(std::make_pair(nine.x, nine.y), std::make_pair(118, 95));
    // 172 = 9 * 19 + 1, the first position of the last territory, hence kind 1.
    EXPECT_EQ(gStrongpoint::get(172)->type, 1);
    EXPECT_EQ(gStrongpoint::get(172)->occupy, 0.5);
    EXPECT_EQ(std::make_pair(gStrongpoint::get(173)->x, gStrongpoint::get(173)->y), std::make_pair(654, 122));
    EXPECT_EQ(gStrongpoint::get(173)->type, 2);
    // 63 and 72 are position 9 of territories 7 and 8. Both stand at 194,79, so coordinates alone
    // do not identify a strongpoint.
    const gStrongpoint::Row& a = *gStrongpoint::get(63);
    const gStrongpoint::Row& b = *gStrongpoint::get(72);
    EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y));
    EXPECT_NE(a.terrid, b.terrid);
    // Positions 7 and 9 of territory 7 are both kind 5, and the name belongs to the kind, not to
    // the single point.
    EXPECT_EQ(gStrongpoint::get(61)->name, gStrongpoint::get(63)->name);
}

TEST_F(StrongpointTest, AMarchIsLabelledByKindAndName) {
    // Id 10 is the first position of territory 2, so it is kind 1 and both text keys end in 1.
    const gStrongpoint::Row& ten = *gStrongpoint::get(10);
    EXPECT_EQ(gStrongpoint::marchLabel(ten, lookup()), *text("occupy_type_1") + "(" + *text("pointname_1") + ")");
}

TEST_F(StrongpointTest, ARowIsMergedIntoTheServerRecordWithoutChangingIt) {
    engine::Json record = {{"id", 9}, {"name", "old"}, {"owner", "someone"}};
    // The record's id picks the row. Fields that the row has are overwritten or added, while
    // owner, which it lacks, stays.
    ASSERT_TRUE(gStrongpoint::mergeInto(record));
    EXPECT_EQ(record["name"], *text("pointname_5"));
    EXPECT_EQ(record["owner"], "someone");
    EXPECT_EQ(record["coordinate"]["x"], 118);
    EXPECT_EQ(record["occupy"], 0.18);
    // Changing the record after the merge must leave the table alone, so the merged values have to
    // be copies.
    record["name"] = "changed";
    EXPECT_EQ(gStrongpoint::get(9)->name, *text("pointname_5"));
    // In turn: an id with no row, an id given as a string, an id too large for 32 bits, and a
    // value that is not an object. 4294967305 is 2^32 + 9, so cutting it to 32 bits would wrongly
    // find row 9.
    for (engine::Json bad : {engine::Json{{"id", 999}}, engine::Json{{"id", "9"}}, engine::Json{{"id", 4294967305LL}},
                             engine::Json::array()}) {
        // Kept to show that a refused merge changes nothing, not even in part.
        engine::Json before = bad;
        EXPECT_FALSE(gStrongpoint::mergeInto(bad));
        EXPECT_EQ(bad, before);
    }
}

}  // namespace

/*
 * Checks the game tables as a whole: that ids and language keys named in one table exist where
 * they point, and that loading, reloading and clearing behave. The tables are shared static state,
 * so a test reads them through each table's rows and get, and replaces them either with patchTable
 * followed by a full load or with GameTables::loadText for a single one. Row counts taken before a
 * load show whether the other tables were left alone. The last tests cover extreme numbers and the
 * order of the file list.
 */
#include "app/data/GameTables.h"

#include <set>

#include "app/data/CommonData.h"
#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gGeneral.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/data/gItem.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gPve_buf.h"
#include "app/data/gStore.h"
#include "app/data/gStrongpoint.h"
#include "app/data/gTankskill.h"
#include "app/data/gTask.h"
#include "app/data/gVIP.h"
#include "app/data/parts.h"
#include "app/data/pve_mission.h"

namespace {

using GameTablesTest = TablesFixture;

// Every language key the rows name, and the keys their rules build.
std::set<std::string> namedKeys() {
    // A set, because many rows share a key: the size tested later counts distinct keys, and each
    // is looked up once per language.
    std::set<std::string> keys;
    auto add = [&](const std::string& k) {
        // Cells that are empty or hold "0" count as naming no key, so they are not demanded from
        // the language tables.
        if (!k.empty() && k != "0") keys.insert(k);
    };
    // The commas join the calls into one statement, so all of them belong to the loop without
    // braces. A semicolon in their place would end the loop body and leave the later calls without
    // r.
    for (const auto& [id, r] : Tank::rows())
        add(r.name), add(r.dec), add(Tank::kindKey(r.type)), add(Tank::attackTypeKey(r.type));
    for (const auto& [id, r] : gBuilding::rows()) add(r.name), add(r.dec), add(r.unlockdes);
    for (const auto& [id, r] : gItem::rows()) add(r.name), add(r.desc);
    for (const auto& [id, r] : gGeneral::rows()) add(r.generalnameKey), add(r.nationKey), add(r.lifedesKey);
    for (const auto& [id, r] : gTankskill::rows()) add(r.skillnameKey), add(r.skilldesKey);
    for (const auto& [id, r] : parts::rows()) {
        add(r.nameKey), add(r.decriptKey);
        // These keys are built, not stored: an effect on attr hit would need the key hit_add, and
        // a part of quality 3 the key part_quality_3.
        for (const auto& b : r.effects) add(b.attr + "_add");
        add("part_quality_" + std::to_string(r.que));
        // A whole part takes one common label in place of the label of its type number.
        add(parts::isWholePart(r) ? "accessories" : "part_type_" + std::to_string(r.type));
    }
    for (const auto& [lv, r] : gVIP::rows()) add(r.vippow);
    for (const auto& [id, r] : gMilitary_rank::rows()) add(r.military);
    // jumptip is optional; the empty fallback is then dropped by add.
    for (const auto& [id, r] : gTask::rows()) add(r.name), add(r.desc), add(r.pro), add(r.jumptip.value_or(""));
    for (const auto& [id, r] : gStrongpoint::rows()) add(r.nameKey), add(gStrongpoint::kindLabelKey(r.type));
    for (const auto& [key, r] : pve_mission::rows()) {
        for (const auto& reward : r.rewards) add(reward.name);
    }
    for (const auto& [key, r] : gGuildFb::rows()) add(r.fbnameKey);
    for (const auto& [key, r] : gGuildFbReward::rows()) add(r.boxnameKey);
    for (const auto& [id, r] : gGuildtech::rows()) add(r.nameKey), add(r.desKey);
    for (const auto& [id, r] : gPve_buf::rows()) add(r.name), add(r.desc), add(r.gotdes), add(r.open);
    // These keys are written out because they are not read from a row. One that a loop above has
    // already added does no harm in a set.
    for (const char* k : {"task_finish",
                          "titanium",
                          "Item_Name_42",
                          "troops_name_count",
                          "vip_max",
                          "vip_info",
                          "vip",
                          "not_troops",
                          "get_shengwang_everyday",
                          "hit",
                          "dodge",
                          "crit",
                          "armor",
                          "aca_pierce",
                          "aca_def",
                          "nationality",
                          "army_group_lv",
                          "rank_name_things",
                          "unlock_info",
                          "army_group_exp_info",
                          "army_group_log_6",
                          "army_group_log_8",
                          "earawar_22"})
        add(k);
    return keys;
}

TEST_F(GameTablesTest, EveryIdOneTableNamesHasItsRow) {
    // A store row has the same id as the item it sells, so the key itself is looked up in the item
    // table.
    for (const auto& [id, r] : gStore::rows()) EXPECT_NE(gItem::get(id), nullptr) << "store " << id;
    for (const auto& [id, r] : Tank::rows()) {
        for (const auto& need : r.needItems) EXPECT_NE(gItem::get(need.itemId), nullptr) << "unit " << id;
        // Zero in skillid or reformNeed means that the unit has none, so only other values must
        // lead to a row.
        EXPECT_TRUE(r.skillid == 0 || gTankskill::get(r.skillid)) << "unit " << id;
        EXPECT_TRUE(r.reformNeed == 0 || Tank::get(r.reformNeed)) << "unit " << id;
    }
    for (const auto& [key, r] : pve_mission::rows()) {
        for (const auto& t : r.formation) EXPECT_NE(Tank::get(t.unitId), nullptr) << "stage " << key;
        for (const auto& d : r.drops) EXPECT_NE(gItem::get(d.itemId), nullptr) << "stage " << key;
        EXPECT_NE(Tank::get(r.maintank), nullptr) << "stage " << key;
    }
    for (const auto& [id, r] : gTask::rows()) {
        for (const auto& reward : gTask::shownRewards(r.reward)) {
            // Only rewards of the kind tank have their unitId looked up; other kinds are passed
            // over.
            if (reward.kind == "tank") {
                EXPECT_NE(Tank::get(reward.unitId), nullptr) << "task " << id;
            }
        }
        // condValue gives an empty optional when the condition lacks the named part, so tasks
        // without a unit or a building skip these checks.
        if (auto unit = gTask::condValue(r.cond, "id")) {
            EXPECT_NE(Tank::get(*unit), nullptr) << "task " << id;
        }
        if (auto b = gTask::condValue(r.cond, "build")) {
            EXPECT_NE(gBuilding::get(*b), nullptr) << "task " << id;
        }
    }
    for (const auto& [id, r] : parts::rows()) {
        // An upId of 0 names no further part and is not looked up.
        if (r.upId != 0) {
            EXPECT_NE(parts::get(r.upId), nullptr) << "part " << id;
        }
    }
    // The ids from the first to the last constant must have no gap, and both ends are included.
    for (int id = parts::kUniversalFragment; id <= parts::kLastMaterial; ++id) EXPECT_NE(parts::get(id), nullptr);
    // Technology 16 shows the picture of item 31.
    EXPECT_EQ(gGuildtech::get(16)->icon, gItem::get(31)->icon);
    // The buffs, warehouse rows, device recipes and the relocation, medal and
    // command-book items of the city and its buildings.
    for (int id : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 17, 18, 19, 20, 21, 22,
                   23, 24, 25, 33, 40, 42, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54}) {
        EXPECT_NE(gItem::get(id), nullptr) << "item " << id;
    }
    // A building with no consumption rows at all would fail here, since at least level 1 is
    // required.
    for (const auto& [id, r] : gBuilding::rows()) EXPECT_GE(gBuilding_Consumption::highestLevel(id), 1) << id;
}

TEST_F(GameTablesTest, TheThreeLanguageTablesHoldEveryKeyTheTablesName) {
    auto keys = namedKeys();
    // Guards against a hollow pass: with empty tables only the short literal list would be left,
    // and the checks below could succeed without testing the rows.
    EXPECT_GT(keys.size(), 1000u);
    for (const char* file :
         {"src/app/data/Language_cn.json", "src/app/data/Language_cntw.json", "src/app/data/Language_en.json"}) {
        // The files are read directly, not through StringRes, so all three are checked whatever
        // language is set.
        auto content = engine::FileUtils::getInstance().getStringFromFile(file);
        ASSERT_TRUE(content) << file;
        // The last argument turns parse exceptions off; broken text then gives a value that is not
        // an object, which the next check reports.
        auto table = engine::Json::parse(*content, nullptr, false);
        ASSERT_TRUE(table.is_object()) << file;
        std::vector<std::string> missing;
        for (const auto& k : keys) {
            auto it = table.find(k);
            // A key counts as missing when it is absent, when its value is not a string, or when
            // its text is empty.
            if (it == table.end() || !it->is_string() || it->get<std::string>().empty()) missing.push_back(k);
        }
        // The message is only built when the check fails, so front is not called on an empty
        // vector.
        EXPECT_TRUE(missing.empty()) << file << " lacks " << missing.size() << " keys, the first " << missing.front();
    }
}

TEST_F(GameTablesTest, TheEnglishTableHoldsThePlaceholders) {
    // The language can be switched after the tables are loaded; later StringRes::get calls answer
    // from the new one.
    StringRes::setLanguage(StringRes::kEnglish);
    EXPECT_EQ(StringRes::get("Tank_Name_1"), "tank01");
    EXPECT_EQ(StringRes::get("Tank_Name_36"), "tank36");
    EXPECT_EQ(StringRes::get("Tank_Description_17"), "description about the char");
    StringRes::setLanguage(StringRes::kTraditionalChinese);
    EXPECT_EQ(StringRes::get("Building_Name_1"), "指揮中心");
}

TEST_F(GameTablesTest, LoadingAgainReplacesEveryTableAndABrokenOneLeavesTheOthers) {
    // The sizes are taken before the second load: rows appended to the old ones instead of
    // replacing them would show up as larger counts.
    const size_t units = Tank::rows().size(), stages = pve_mission::rows().size();
    ASSERT_TRUE(loadGameTables());
    EXPECT_EQ(Tank::rows().size(), units);
    EXPECT_EQ(pve_mission::rows().size(), stages);
    EXPECT_TRUE(gameTablesLoaded());

    patchTable("item.json", "not json");
    // Clearing the log makes sure that the messages checked below come from the failing load and
    // not from an earlier one.
    clearLog();
    EXPECT_FALSE(loadGameTables());
    // The broken table ends up empty and does not keep its former rows, while the units and the
    // store load in full. The false result therefore means that some table is unusable, not that
    // loading stopped.
    EXPECT_TRUE(gItem::rows().empty());
    EXPECT_EQ(Tank::rows().size(), units);
    EXPECT_EQ(gStore::rows().size(), 56u);
    EXPECT_TRUE(logContains("table item.json: does not parse"));
    EXPECT_TRUE(logContains("game tables: some tables are empty"));

    clearGameTables();
    // After clearing, lookups answer with null or an empty result, so callers must be ready for
    // that.
    EXPECT_FALSE(gameTablesLoaded());
    EXPECT_EQ(Tank::get(1), nullptr);
    EXPECT_FALSE(CommonData::get("lukymoney"));
}

TEST_F(GameTablesTest, OneTableLoadsFromATextInMemoryAsFromItsFile) {
    const size_t units = Tank::rows().size();
    // The load succeeds with two flaws in it: the row key x is skipped, and the unknown text key
    // leaves des empty. Both are logged with the file name. Only row 4 remains, so the former
    // technologies are replaced, not merged.
    ASSERT_TRUE(GameTables::loadText("guildtech.json", R"({"4": {"name": "guildtech_name_4", "icon": "t.png",
        "des": "no_such_key", "type": 0, "unlocklv": 6}, "x": {}})",
                                     lookup()));
    ASSERT_EQ(gGuildtech::rows().size(), 1u);
    const gGuildtech::Row& tech = *gGuildtech::get(4);
    EXPECT_EQ(tech.name, *text("guildtech_name_4"));
    EXPECT_EQ(tech.des, "");
    EXPECT_EQ(tech.unlocklv, 6);
    EXPECT_TRUE(logContains("table guildtech.json: row 4: no text for the key \"no_such_key\""));
    EXPECT_TRUE(logContains("table guildtech.json: row key \"x\" is not a whole number"));
    EXPECT_EQ(Tank::rows().size(), units);

    clearLog();
    // A top level that is an array fails the load and also empties the table, so the row loaded
    // above is gone.
    EXPECT_FALSE(GameTables::loadText("guildtech.json", "[1]", lookup()));
    EXPECT_TRUE(gGuildtech::rows().empty());
    EXPECT_TRUE(logContains("table guildtech.json: is not a JSON object"));
    // The text is a valid object, so the refusal is about the name: language files do not belong
    // to the game tables.
    EXPECT_FALSE(GameTables::loadText("Language_cn.json", "{}", lookup()));
    EXPECT_TRUE(logContains("Language_cn.json is no game table"));
    EXPECT_EQ(Tank::rows().size(), units);
}

// Inputs the table fuzzer found: the extreme numbers a patched file may hold
// overflowed the rules that add to them.
TEST_F(GameTablesTest, ExtremeNumbersOfAPatchedFileDoNotOverflowTheRules) {
    ASSERT_TRUE(GameTables::loadText("Tank.json", R"({"1": {"type": 2147483647}})", lookup()));
    // The icon number is the type plus one, here 2147483647 + 1 = 2147483648, which needs a type
    // wider than a 32-bit int.
    EXPECT_EQ(Tank::attackTypeIcon(Tank::get(1)->type), "res/pic/common/icon/tank/btn_tank_attribute_2147483648.png");

    ASSERT_TRUE(GameTables::loadText(
        "VIP.json", R"({"0": {"exp": -2147483648, "queueNum": 2147483647}, "1": {"exp": 2147483647}})", lookup()));
    // The limit stays at the highest int even though the rule adds to queueNum.
    EXPECT_EQ(gVIP::researchLimit(0), 2147483647);
    // The missing experience is the row's exp less what the player has: 2147483647 - (-1) is one
    // too many for an int and is held at the top. On the next line -2147483648 - 1 is held at the
    // bottom.
    EXPECT_EQ(gVIP::expToReach(1, -1), 2147483647);
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_EQ(gVIP::expToReach(0, 1), -2147483647 - 1);
    // Level 0 starts at -2147483648 and level 1 at 2147483647, a span of 4294967295. Experience 0
    // lies 2147483648 above the start, a hair over 50 percent, hence the tolerance.
    const gVIP::Progress halfway = gVIP::progress(0, 0);
    EXPECT_FALSE(halfway.atMax);
    EXPECT_EQ(halfway.expNeeded, 2147483647);
    EXPECT_NEAR(halfway.percent, 50, 1e-6);
    EXPECT_EQ(gVIP::progress(0, -2147483647 - 1).percent, 0);

    ASSERT_TRUE(GameTables::loadText("CommonData.json", R"({"lottery1": -2147483648, "lukymoney": 100000})", lookup()));
    // A negative lottery1 leaves no coins missing, so the result is 0 and not a negative amount.
    EXPECT_EQ(CommonData::goldForMissingCoins(1, 1), 0);
    ASSERT_TRUE(GameTables::loadText("CommonData.json", R"({"lottery1": 2147483647, "lukymoney": 100000})", lookup()));
    // With lottery1 at the highest int, a second argument of 0 gives the highest int as well, and
    // one equal to lottery1 gives 0.
    EXPECT_EQ(CommonData::goldForMissingCoins(1, 0), 2147483647);
    EXPECT_EQ(CommonData::goldForMissingCoins(1, 2147483647), 0);
}

TEST_F(GameTablesTest, TheFileListFollowsTheLoadOrder) {
    const auto& files = GameTables::files();
    // Stops the test if the length differs, because the fixed indexes below would otherwise read
    // the wrong entries or run past the end.
    ASSERT_EQ(files.size(), 48u);
    EXPECT_EQ(files.front(), "Building.json");
    EXPECT_EQ(files[17], "pve_mission.json");
    EXPECT_EQ(files[18], "block.json");
    EXPECT_EQ(files[19], "dataResourse.json");
    EXPECT_EQ(files[20], "build.json");
    EXPECT_EQ(files[21], "itemcreat.json");
    EXPECT_EQ(files[22], "ScienceStudyCfg.json");
    EXPECT_EQ(files[23], "buff.json");
    EXPECT_EQ(files[24], "resources.json");
    EXPECT_EQ(files[26], "MilitaryAcademy.json");
    EXPECT_EQ(files[27], "Recruit.json");
    EXPECT_EQ(files[28], "Generalskill.json");
    EXPECT_EQ(files[29], "Generalbreachcost.json");
    EXPECT_EQ(files[30], "Generalskillup.json");
    EXPECT_EQ(files[33], "recharge.json");
    EXPECT_EQ(files[34], "VIPPackage.json");
    EXPECT_EQ(files[35], "draw.json");
    // The activity centre's three tables, then the territory war's come last.
    EXPECT_EQ(files[36], "activity.json");
    EXPECT_EQ(files[39], "territory.json");
    EXPECT_EQ(files[40], "guildwarbuffshop.json");
    // The army-group store's goods, after the territory war's.
    EXPECT_EQ(files[41], "guildstore.json");
    // The army-group races' reward tables.
    EXPECT_EQ(files[42], "activityGuildLvReward.json");
    EXPECT_EQ(files.back(), "activitygathertargetreward2.json");
    // The campaign buffs stand where the client's load order has them: after
    // the unit skills, before the shared settings.
    EXPECT_EQ(files[9], "tankskill.json");
    EXPECT_EQ(files[10], "pve_buf.json");
    EXPECT_EQ(files[11], "CommonData.json");
    // Every listed name must also exist as a file, so adding a table to the list means adding its
    // JSON file too.
    for (auto f : files) EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist("src/app/data/" + std::string(f)));
}

}  // namespace

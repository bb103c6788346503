/*
 * Checks the translated texts in two ways: through StringRes, with its current language, reloads
 * and formatting, and directly on the JSON tables in the source tree. The StringRes tests can put
 * a patch folder in front of the packaged tables; a patched file takes effect at the next
 * reload(). A missing text is an empty optional from get(), while text() and format() give an
 * empty string and log the key. The table tests keep the three languages in step, so that a key
 * used by shared views exists in each of them.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <filesystem>
#include <fstream>

#include <set>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/support/UiKitFixture.h"
#include "engine/FileUtils.h"

namespace {

class StringResTest : public UiKitFixture {
protected:
    // A patch folder in front of the packaged tables, as the update folder is.
    std::filesystem::path patchTable(const std::string& name, const std::string& contents) {
        auto dir = tempDir() / "update" / "app" / "data";
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so a reload() right after the
        // call sees the whole file.
        std::ofstream(dir / name) << contents;
        engine::FileUtils::getInstance().addSearchPathFront((tempDir() / "update").string() + "/");
        return dir / name;
    }
};

// Reads the table from the source tree, past the search paths, so patches have no effect. Parsing
// does not throw: a missing file gives null and a malformed one a discarded value, and both fail
// the callers' is_object() checks.
engine::Json readTable(const std::string& name) {
    auto text = engine::FileUtils::readFile(TANK_SOURCE_DIR "/bundle/src/app/data/" + name);
    return text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
}

TEST_F(StringResTest, TheLanguageCodeChoosesTheTableAndAnyOtherCodeMeansSimplifiedChinese) {
    struct Case {
        int code;
        const char* text;
    };
    // Code 7 has no table and shows the Simplified Chinese text, yet currentLanguage() still
    // reports 7: the code is kept as set and the fallback happens in the lookup.
    for (const Case& c : {Case{0, "tank01"}, Case{1, "轻型坦克"}, Case{7, "轻型坦克"}, Case{15, "輕型坦克"}}) {
        SCOPED_TRACE(c.code);
        StringRes::setLanguage(c.code);
        EXPECT_EQ(StringRes::get("Tank_Name_1"), c.text);
        EXPECT_EQ(StringRes::currentLanguage(), c.code);
    }
}

TEST_F(StringResTest, AnAbsentKeyGivesNoTextNeverAnEmptyOneNorTheKey) {
    // Near misses on purpose: "OK" and "tank_name_1" differ from real keys in case alone, and the
    // unit names stop at 36.
    for (const char* key : {"no_such_key", "", "OK", "tank_name_1", "Tank_Name_37"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(StringRes::get(key), std::nullopt);
    }
    EXPECT_EQ(StringRes::get("ok"), "确定");
    // Clears what the lookups above may have logged, so the message must come from text().
    clearLog();
    EXPECT_EQ(StringRes::text("no_such_key"), "");
    EXPECT_TRUE(logContains("no text for the key \"no_such_key\""));
}

TEST_F(StringResTest, LoadingSetsTheLanguageToSimplifiedChineseAndReloadReadsThePatchedFileAfresh) {
    g_language = 0;
    StringRes::setLanguage(0);
    // Copied into its own string, so the reload that switches the language back cannot change it;
    // the last line of the test checks that it still reads "OK".
    std::string copied = *StringRes::get("ok");  // a text a table copied while English was current
    StringRes::reload();
    EXPECT_EQ(g_language, 1);
    EXPECT_EQ(StringRes::get("ok"), "确定");

    patchTable("Language_cn.json", R"({"ok": "好的", "only_in_patch": "新"})");
    EXPECT_EQ(StringRes::get("ok"), "确定");  // nothing changes before the reload
    StringRes::reload();
    EXPECT_EQ(StringRes::get("ok"), "好的");
    EXPECT_EQ(StringRes::get("only_in_patch"), "新");
    // A patch replaces the table instead of being merged into it, so a key it leaves out is gone.
    EXPECT_EQ(StringRes::get("cancel"), std::nullopt);  // the patched table is the whole table
    EXPECT_EQ(copied, "OK");
}

TEST_F(StringResTest, ABrokenPatchedTableKeepsTheTextsInUse) {
    StringRes::reload();
    ASSERT_EQ(StringRes::get("ok"), "确定");
    // The object is cut off and cannot be parsed, so the reload keeps the old texts and logs the
    // file.
    patchTable("Language_cn.json", R"({"ok": "好的", )");
    StringRes::reload();
    EXPECT_EQ(StringRes::get("ok"), "确定");
    EXPECT_TRUE(logContains("Language_cn.json is not a JSON object"));

    // This one parses, so it does replace the table. The number under "ok" is dropped and counted
    // as the 1 entry in the log, and its old text does not come back.
    patchTable("Language_cn.json", R"({"ok": 5, "cancel": "算了"})");
    StringRes::reload();
    EXPECT_EQ(StringRes::get("ok"), std::nullopt);
    EXPECT_EQ(StringRes::get("cancel"), "算了");
    EXPECT_TRUE(logContains("1 entries of app/data/Language_cn.json are not texts"));
}

TEST_F(StringResTest, PercentSignsAndTooFewValuesAreFormattedSafely) {
    // The value 50 fills the one placeholder near the end, while the percent sign in "5%" is
    // followed by ordinary text and stays as it is.
    EXPECT_EQ(StringRes::format("Tank_Description_1", 50),
              "对火箭炮部队有伤害加成，可增加己方部队5%伤害，载重50单位资源");
    // The template wants three values; the missing ones stay as written.
    EXPECT_EQ(StringRes::format("gold_not_enough", 120), "需要120金币，当前拥有%d金币，还差%d金币。是否前往充值？");
    EXPECT_TRUE(logContains("takes more values than the 1 given"));
    clearLog();
    EXPECT_EQ(StringRes::format("no_such_key", 1), "");
    EXPECT_TRUE(logContains("no_such_key"));
}

TEST(LanguageTables, TheThreeTablesHoldTheSameKeysAndTheChineseTablesTheSamePlaceholders) {
    engine::Json cn = readTable("Language_cn.json"), tw = readTable("Language_cntw.json"),
                 en = readTable("Language_en.json");
    ASSERT_TRUE(cn.is_object());
    ASSERT_TRUE(tw.is_object());
    ASSERT_TRUE(en.is_object());
    // Reports entries that are not strings while collecting the keys, and keeps their keys, so one
    // bad value does not also show up as a difference between the sets.
    auto keys = [](const engine::Json& t) {
        std::set<std::string> k;
        for (auto& [key, value] : t.items()) {
            EXPECT_TRUE(value.is_string()) << key;
            k.insert(key);
        }
        return k;
    };
    auto cnKeys = keys(cn);
    EXPECT_EQ(cnKeys, keys(tw));
    EXPECT_EQ(cnKeys, keys(en));
    for (const auto& key : cnKeys) {
        // A value that is not a string was reported above, and get<std::string>() would throw on
        // it.
        if (!cn[key].is_string() || !tw[key].is_string()) continue;
        // Compares the Chinese tables with each other alone; for English the equal key sets are
        // what is required here.
        EXPECT_EQ(TextTemplate::countPlaceholders(cn[key].get<std::string>()),
                  TextTemplate::countPlaceholders(tw[key].get<std::string>()))
            << key;
    }
}

TEST(LanguageTables, TheTablesBeginWithTheUnitNamesAndTheEnglishOneHoldsPlaceholders) {
    engine::Json en = readTable("Language_en.json");
    for (int id = 1; id <= 36; ++id) {
        SCOPED_TRACE(id);
        // The number is padded to two digits, so unit 1 is "tank01" and unit 36 is "tank36".
        EXPECT_EQ(en.value("Tank_Name_" + std::to_string(id), ""), fmt::format("tank{:02d}", id));
        EXPECT_EQ(en.value("Tank_Description_" + std::to_string(id), ""), "description about the char");
    }
    auto text = engine::FileUtils::readFile(TANK_SOURCE_DIR "/bundle/src/app/data/Language_cn.json");
    ASSERT_TRUE(text.has_value());
    // The ordered variant keeps the keys as the file has them; nlohmann's default object sorts
    // them, so its first key would say nothing about the file.
    EXPECT_EQ(nlohmann::ordered_json::parse(*text).begin().key(), "Tank_Name_1");
}

TEST_F(StringResTest, TheKeysOfTheSharedViewsExistWithThePlaceholdersTheirCallersFill) {
    struct Case {
        const char* key;
        int values;
    };
    // The number beside each key is how many values its callers pass. A text with more
    // placeholders would show them unfilled, as gold_not_enough does above when given one value.
    for (const Case& c : {Case{"ok", 0}, Case{"cancel", 0}, Case{"notice", 0}, Case{"timeout", 0}, Case{"gold", 0},
                          Case{"complete_cost", 2}, Case{"gold_not_enough", 3}, Case{"error_input", 0},
                          Case{"error_input01", 0}, Case{"name_length_limit", 0}, Case{"exchangename_003", 1},
                          Case{"exchangename_004", 0}, Case{"chenge_1", 0}, Case{"chenge_2", 0}, Case{"chenge_3", 0}}) {
        for (int code : {0, 1, 15}) {
            SCOPED_TRACE(std::string(c.key) + " in language " + std::to_string(code));
            StringRes::setLanguage(code);
            auto text = StringRes::get(c.key);
            // Must hold before the optional is read on the next line.
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(TextTemplate::countPlaceholders(*text), c.values);
        }
    }
}

// Rewards are shown from a single key, looked up in the icon table and in the text table, so a key
// missing from either would leave half a reward.
TEST_F(StringResTest, ARewardKeyNamesBothItsIconAndItsText) {
    for (const char* key : {"gold", "ferrum", "prestige", "crystal", "oil", "lead", "titanium", "exp", "vipExp",
                            "energy", "honor", "medal", "guildcap"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(ResIconCfg::get(key).has_value());
        EXPECT_TRUE(StringRes::get(key).has_value());
    }
    EXPECT_EQ(ResIconCfg::get("titanium"), "res/pic/common/item/icon_item93.png");
    EXPECT_EQ(StringRes::get("titanium"), "钛矿");
}

}  // namespace

/*
 * Checks how JSON tables become typed rows and how rows are written back. A row type lists its
 * fields once in a static fields template; Table runs that list to read a row, and writeFields
 * runs it to fill a JSON object. Two sample row types exercise the field kinds and the two ways of
 * keying, and further tests cover the parsers for keys and cells. The last tests patch real table
 * files to show what is tolerated: a broken field takes its default, a broken row is skipped, a
 * broken file leaves the table empty, and each case leaves a log line to search for. Log lines
 * pile up, so tests call clearLog before the load they examine.
 */
#include "app/data/TableFile.h"

#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/data/gVIP.h"
#include "app/data/pve_mission.h"

namespace {

using TableFileTest = TablesFixture;

// A row with every kind of field the tables declare.
struct SampleRow {
    struct Part {
        int n = 0;
        std::string s;
        template <class S, class V>
        static void fields(S& s, V& v) {
            v("n", s.n);
            // The third argument is the value used when the field is missing; without one, as for
            // "n", a number ends up 0.
            v("s", s.s, "none");
        }
    };
    int id = 0;
    std::string name, nameKey, word;
    double share = 0;
    std::optional<int> cap;
    std::optional<std::string> tip;
    Part part;
    int x = 0, y = 0;
    std::vector<Part> parts;
    int partCount = 0;  // derived at load

    // Both the row and the visitor are template parameters, so one list can bind to a row being
    // filled and to a const row being written.
    template <class S, class V>
    static void fields(S& s, V& v) {
        // The id comes from the row's JSON key. It is not written back: the expected output below
        // has no "id".
        v.key(s.id);
        // Reading keeps the JSON value in nameKey and puts the text found for it in name. Writing
        // puts out the text, not the key.
        v.copied("name", s.name, s.nameKey);
        v("word", s.word, "0");
        v("share", s.share, 1);
        v("cap", s.cap);
        v("tip", s.tip);
        v("part", s.part);
        // Groups two members of the row itself under a nested JSON object, without a struct of
        // their own.
        v.object("at", [&](auto& c) {
            c("x", s.x);
            c("y", s.y);
        });
        // The last argument is the noun for the log line about a skipped entry: "a part is not an
        // object".
        v.list("parts", s.parts, "a part");
    }
};

struct PairRow {
    std::string key;
    int first = 0, second = 0;
    int fe = 0;
    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        // The same key once more, split into its two numbers: "1_10" gives first 1 and second 10.
        v.key(s.first, s.second);
        v("fe", s.fe);
    }
};

TEST_F(TableFileTest, DeclaredFieldsAreReadOnceAndWrittenBack) {
    // The callback needs the fields already read: it counts the parts that were kept, which is 2
    // for row 5 although its JSON lists three entries.
    TableFile::Table<SampleRow> table("sample.json", [](SampleRow& row, const TableFile::RowReader&) {
        row.partCount = static_cast<int>(row.parts.size());
    });
    clearLog();
    ASSERT_TRUE(table.loadText(R"({
        "5": {"name": "Tank_Name_1", "word": "w", "share": 0.25, "cap": 3, "tip": "t", "part": {"n": 7, "s": "p"},
              "at": {"x": 10, "y": -4}, "parts": [{"n": 1}, 2, {"n": 3, "s": "c"}]},
        "6": {"id": 7, "name": "", "cap": "x", "part": 1}
    })",
                               lookup()));
    ASSERT_EQ(table.rows().size(), 2u);
    const SampleRow& five = *table.get(5);
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(five.nameKey, "Tank_Name_1");
    EXPECT_EQ(five.name, *text("Tank_Name_1"));
    EXPECT_EQ(five.word, "w");
    EXPECT_EQ(five.share, 0.25);
    EXPECT_EQ(five.cap, 3);
    EXPECT_EQ(five.tip, "t");
    EXPECT_EQ(five.part.n, 7);
    EXPECT_EQ(five.part.s, "p");
    EXPECT_EQ(std::make_pair(five.x, five.y), std::make_pair(10, -4));
    ASSERT_EQ(five.parts.size(), 2u);
    EXPECT_EQ(five.parts[0].s, "none");
    EXPECT_EQ(five.parts[1].n, 3);
    EXPECT_EQ(five.partCount, 2);
    EXPECT_TRUE(logContains("row 5.parts.0: field \"s\" is missing; using \"none\""));
    EXPECT_TRUE(logContains("row 5: a part is not an object; skipped"));
    // The missing "s" was logged under "row 5.parts.0:", so this shows that the row's own fields
    // raised no complaint, not even for the absent "id".
    EXPECT_FALSE(logContains("row 5: field"));

    // Missing and mistyped fields take the declared defaults; absent optionals stay absent.
    const SampleRow& six = *table.get(6);
    EXPECT_EQ(six.id, 6);
    EXPECT_EQ(six.name, "");
    EXPECT_EQ(six.word, "0");
    EXPECT_EQ(six.share, 1);
    EXPECT_FALSE(six.cap);
    EXPECT_FALSE(six.tip);
    EXPECT_EQ(six.part.n, 0);
    EXPECT_EQ(six.partCount, 0);
    for (const char* line : {"row 6: its id 7 differs from its key", "row 6: field \"share\" is missing; using 1",
                             "row 6: field \"cap\" is not a whole number", "row 6: field \"part\" is not an object",
                             "row 6: field \"at\" is missing", "row 6: field \"parts\" is missing"}) {
        EXPECT_TRUE(logContains(line)) << line;
    }

    // "other" is no declared field and has to survive the writing, while the old "share" has to be
    // replaced by 0.25.
    engine::Json written = {{"other", 1}, {"share", "old"}};
    TableFile::writeFields(five, written);
    engine::Json expected = engine::Json::parse(R"({"other": 1, "word": "w", "share": 0.25, "cap": 3, "tip": "t",
        "part": {"n": 7, "s": "p"}, "at": {"x": 10, "y": -4}, "parts": [{"n": 1, "s": "none"}, {"n": 3, "s": "c"}]})");
    expected["name"] = *text("Tank_Name_1");
    EXPECT_EQ(written, expected);
    // Absent optionals leave no entry at all, neither null nor a default.
    engine::Json sparse = engine::Json::object();
    TableFile::writeFields(six, sparse);
    EXPECT_FALSE(sparse.contains("cap"));
    EXPECT_FALSE(sparse.contains("tip"));
}

TEST_F(TableFileTest, PairKeyedRowsAreFoundByTheirTwoNumbersAndNothingElse) {
    // Keys::pair makes the table accept only keys of two numbers. Here "3" is dropped for having
    // one, and "2147483647_0" is dropped although the number fits an int; nine digits still pass.
    // The load succeeds all the same.
    TableFile::Table<PairRow, TableFile::Keys::pair> table("pairs.json");
    ASSERT_TRUE(
        table.loadText(R"({"1_10": {"fe": 5}, "999999999_0": {"fe": 6}, "2147483647_0": {"fe": 8}, "3": {"fe": 7}})"));
    ASSERT_EQ(table.rows().size(), 2u);
    const PairRow* row = table.get(1, 10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, table.get("1_10"));
    EXPECT_EQ(row->key, "1_10");
    EXPECT_EQ(std::make_pair(row->first, row->second), std::make_pair(1, 10));
    EXPECT_EQ(row->fe, 5);
    ASSERT_NE(table.get(999999999, 0), nullptr);
    EXPECT_EQ(table.get(999999999, 0)->fe, 6);
    // Swapped, negative and extreme numbers must find nothing. The smallest int is written as a
    // subtraction because 2147483648 by itself does not fit an int.
    for (auto [a, b] : {std::pair{1, 1}, std::pair{10, 1}, std::pair{-1, 10},
                        std::pair{-2147483647 - 1, -2147483647 - 1}, std::pair{0, 0}, std::pair{2147483647, 0}}) {
        EXPECT_EQ(table.get(a, b), nullptr) << a << "_" << b;
    }
    EXPECT_EQ(table.get("01_10"), nullptr);
    table.clear();
    EXPECT_TRUE(table.rows().empty());
    EXPECT_EQ(table.get(1, 10), nullptr);
}

TEST(TableKeys, IdsAndPairKeysAreDecimalWithoutLeadingZeros) {
    struct Case {
        const char* key;
        std::optional<int> id;
    };
    // Refusing "01" leaves one spelling per id, so two keys of a table cannot mean the same row.
    // "9999999999" is beyond the range of int.
    for (const Case& c : {Case{"1", 1}, Case{"36", 36}, Case{"0", 0}, Case{"01", std::nullopt}, Case{"", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"1a", std::nullopt}, Case{" 1", std::nullopt},
                          Case{"9999999999", std::nullopt}}) {
        EXPECT_EQ(TableFile::parseId(c.key), c.id) << c.key;
    }
    EXPECT_EQ(TableFile::parsePairKey("1_10"), std::make_pair(1, 10));
    EXPECT_EQ(TableFile::parsePairKey("21_16"), std::make_pair(21, 16));
    for (const char* bad : {"1_", "_1", "1-10", "1_01", "1_2_3", "110"}) {
        EXPECT_FALSE(TableFile::parsePairKey(bad)) << bad;
    }
    EXPECT_EQ(TableFile::pairKey(1, 9), "1_9");
    EXPECT_EQ(TableFile::pairKey(1, 10), "1_10");
}

TEST(TableCells, SplitKeepsEmptyPiecesAndNumbersReadWhole) {
    // Splitting yields one piece more than there are separators, so an empty text gives one empty
    // piece and not none. pieceCount follows the same rule.
    EXPECT_EQ(TableFile::split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(TableFile::split("", ','), (std::vector<std::string_view>{""}));
    EXPECT_EQ(TableFile::pieceCount("a,,b", ','), 3u);
    EXPECT_EQ(TableFile::pieceCount("", ','), 1u);
    // Spaces around a cell are accepted, unlike in a row key, where " 1" is refused.
    EXPECT_EQ(TableFile::wholeNumber(" 42 "), 42);
    EXPECT_FALSE(TableFile::wholeNumber("42x"));
    EXPECT_FALSE(TableFile::wholeNumber("99999999999"));
    EXPECT_EQ(TableFile::decimalNumber("0.075"), 0.075);
    EXPECT_FALSE(TableFile::decimalNumber("nan"));
    // 1e400 is beyond the range of double and counts as no number, just like "nan".
    EXPECT_FALSE(TableFile::decimalNumber("1e400"));
    EXPECT_EQ(TableFile::shortNumber(19.000000000000004), "19");
    EXPECT_EQ(TableFile::shortNumber(1.25), "1.25");
    // Rounding a tiny negative must not leave "-0".
    EXPECT_EQ(TableFile::shortNumber(-0.0001), "0");
}

TEST_F(TableFileTest, MissingOrBrokenFileGivesAnEmptyTableAndALogLine) {
    struct Case {
        const char* content;
        const char* logged;
    };
    // The fixture has already filled the VIP table, so the empty rows also show that a failed load
    // drops the earlier ones.
    for (const Case& c : {Case{"{\"1\": {", "does not parse"}, Case{"[1, 2]", "is not a JSON object"}}) {
        clearLog();
        patchTable("VIP.json", c.content);
        EXPECT_FALSE(gVIP::load());
        EXPECT_TRUE(gVIP::rows().empty());
        EXPECT_TRUE(logContains("table VIP.json: " + std::string(c.logged))) << c.content;
    }
    // No bundle at all: every table is empty, nothing throws.
    engine::FileUtils::getInstance().setResourceRoot((tempDir() / "nothing").string());
    engine::FileUtils::getInstance().setSearchPaths({});
    clearLog();
    // One missing file does not end the loading: the log names both Tank.json and
    // pve_mission.json.
    EXPECT_FALSE(loadGameTables([](std::string_view) { return std::nullopt; }));
    EXPECT_TRUE(Tank::rows().empty());
    EXPECT_EQ(Tank::get(1), nullptr);
    EXPECT_TRUE(logContains("table Tank.json: file not found"));
    EXPECT_TRUE(logContains("table pve_mission.json: file not found"));
}

TEST_F(TableFileTest, BrokenRowsAreSkippedAndMistypedFieldsTakeTheirDefault) {
    patchTable("VIP.json", R"({
        "0": {"lv": 0, "exp": 0, "troopsNum": 3, "vippow": "vippow_0", "queueNum": 0, "buildQueue": 0,
              "strengthScale": 0, "commandPro": 0},
        "1": {"lv": 1, "exp": "fifty", "troopsNum": 3.0, "vippow": 7, "queueNum": 1.5, "buildQueue": 3,
              "strengthScale": "x", "commandPro": 0},
        "2": [1, 2],
        "03": {"exp": 1},
        "x": {"exp": 1}
    })");
    clearLog();
    EXPECT_TRUE(gVIP::load());
    // Rows 0 and 1 remain. Row 2 is a list, "03" has a leading zero and "x" is no number; none of
    // them makes the load fail.
    EXPECT_EQ(gVIP::rows().size(), 2u);
    const gVIP::Row* one = gVIP::get(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->exp, 0);
    EXPECT_EQ(one->troopsNum, 3);  // 3.0 is a whole number
    EXPECT_EQ(one->vippow, "");
    EXPECT_EQ(one->queueNum, 0);
    EXPECT_EQ(one->strengthScale, 0);
    for (const char* line : {"row 1: field \"exp\" is not a whole number; using 0",
                             "row 1: field \"vippow\" is not a text", "row 1: field \"queueNum\" is not a whole number",
                             "row 1: field \"strengthScale\" is not a number", "row 2 is not an object; skipped",
                             "row key \"03\" is not a whole number; skipped", "row key \"x\" is not a whole number"}) {
        EXPECT_TRUE(logContains(line)) << line;
    }
    EXPECT_FALSE(logContains("row 0:"));
}

TEST_F(TableFileTest, ThePatchFolderWinsOverTheBundleAndTheKeyOverTheRowId) {
    patchTable("Tank.json", R"({"7": {"id": 8, "name": "Tank_Name_7", "load": 5}})");
    clearLog();
    EXPECT_TRUE(Tank::load());
    // The patched file replaces the bundled one as a whole; rows are not merged, so the other
    // units are gone.
    EXPECT_EQ(Tank::rows().size(), 1u);
    ASSERT_NE(Tank::get(7), nullptr);
    EXPECT_EQ(Tank::get(7)->id, 7);
    EXPECT_EQ(Tank::get(7)->load, 5);
    EXPECT_TRUE(logContains("row 7: its id 8 differs from its key"));
    EXPECT_TRUE(logContains("row 7: field \"atk\" is missing; using 0"));
}

TEST_F(TableFileTest, PairKeyedRowsCheckTheirKey) {
    patchTable("pve_mission.json", R"({
        "1_1": {"charId": 1, "missionId": 1, "rewards": [], "coeRewards": "0", "troops": "1:1:5", "maintank": 1},
        "2_3": {"charId": 9, "missionId": 9, "rewards": [{"name": "exp", "num": 4}, 5], "coeRewards": "0",
                "troops": "1:1:5,1:1:5,x", "maintank": 1},
        "1_01": {"charId": 1}
    })");
    clearLog();
    EXPECT_TRUE(pve_mission::load());
    EXPECT_EQ(pve_mission::rows().size(), 2u);
    const pve_mission::Row* row = pve_mission::get(2, 3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->charId, 2);
    EXPECT_EQ(row->missionId, 3);
    EXPECT_EQ(row->rewards.size(), 1u);
    // Three pieces leave one formation entry: the repeated "1:1:5" adds no second one, and "x" is
    // reported as broken.
    EXPECT_EQ(row->formation.size(), 1u);
    EXPECT_TRUE(logContains("row 2_3: \"charId\" and \"missionId\" differ from the key"));
    EXPECT_TRUE(logContains("row 2_3: a reward is not an object"));
    EXPECT_TRUE(logContains("row 2_3: some triples of \"troops\" are broken"));
    EXPECT_TRUE(logContains("row key \"1_01\" is not two numbers"));
}

}  // namespace

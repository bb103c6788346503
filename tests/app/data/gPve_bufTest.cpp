#include "app/data/gPve_buf.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/data/TablesFixture.h"

namespace {

using PveBufTest = TablesFixture;

// The icon of each buff kind, 1 to 7.
const char* const kIcons[] = {
    "res/pic/common/item/icon_item99.png",
    "res/pic/common/icon/tank/btn_tank_attribute_1.png",
    "res/pic/common/icon/tank/btn_tank_attribute_6.png",
    "res/pic/player/skill/icon_skill_accurate.png",
    "res/pic/player/skill/icon_skill_avoid.png",
    "res/pic/player/skill/icon_skill_critical.png",
    "res/pic/player/skill/icon_skill_armor.png",
};

// By row id 1 to 21: its kind, the number of its opening condition's key
// (the attack and durability kinds swap theirs), and the chapter whose third
// star chest grants it (the chapters grant level 1 of the kinds 1, 3, 2, 4,
// 5, 6, 7, then level 2 in that order, then level 3).
struct Want {
    int kind, open, chapter;
};
const Want kRows[] = {
    {1, 1, 1},   {1, 2, 8},  {1, 3, 15},  {2, 7, 3},   {2, 8, 10},  {2, 9, 17},  {3, 4, 2},
    {3, 5, 9},   {3, 6, 16}, {4, 10, 4},  {4, 11, 11}, {4, 12, 18}, {5, 13, 5},  {5, 14, 12},
    {5, 15, 19}, {6, 16, 6}, {6, 17, 13}, {6, 18, 20}, {7, 19, 7},  {7, 20, 14}, {7, 21, 21},
};

std::string key(const char* family, int n) { return std::string("PVEbuff__") + family + "_" + std::to_string(n); }

TEST_F(PveBufTest, TwentyOneRowsThreeLevelsAKindWithTheAttackAndDurabilityOpeningKeysSwapped) {
    ASSERT_EQ(gPve_buf::rows().size(), 21u);
    for (int id = 1; id <= 21; ++id) {
        SCOPED_TRACE(id);
        const gPve_buf::Row* row = gPve_buf::get(id);
        ASSERT_NE(row, nullptr);
        const Want& w = kRows[id - 1];
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(row->icon, kIcons[w.kind - 1]);
        EXPECT_EQ(row->name, key("Name", w.kind));
        EXPECT_EQ(row->desc, key("Description", id));
        EXPECT_EQ(row->gotdes, key("Got", id));
        EXPECT_EQ(row->open, key("Open", w.open));
    }
    EXPECT_EQ(gPve_buf::get(0), nullptr);
    EXPECT_EQ(gPve_buf::get(22), nullptr);
}

TEST_F(PveBufTest, EveryIconIsAPictureInTheBundle) {
    for (const char* icon : kIcons) {
        auto content = engine::FileUtils::getInstance().getStringFromFile(icon);
        ASSERT_TRUE(content) << icon;
        EXPECT_EQ(content->substr(0, 8), "\x89PNG\r\n\x1a\n") << icon;
    }
}

TEST_F(PveBufTest, EveryKeyHasItsTextInTheThreeLanguages) {
    std::vector<std::string> keys;
    for (int kind = 1; kind <= 7; ++kind) keys.push_back(key("Name", kind));
    for (int n = 1; n <= 21; ++n) {
        for (const char* family : {"Description", "Got", "Open"}) keys.push_back(key(family, n));
    }
    for (int language : {StringRes::kSimplifiedChinese, StringRes::kTraditionalChinese, StringRes::kEnglish}) {
        SCOPED_TRACE(language);
        StringRes::setLanguage(language);
        ASSERT_EQ(StringRes::currentLanguage(), language);
        for (const auto& k : keys) {
            auto t = text(k);
            EXPECT_TRUE(t && !t->empty()) << k;
        }
    }
}

// The texts follow the rows: a swap of the opening keys in the table without
// the texts (or the reverse) shows one kind's conditions under another's name.
TEST_F(PveBufTest, EachLevelsTextsNameItsChapterAndTheLevelBeforeIt) {
    // Whether a text names the chapter; "chapter 1" must not pass for "chapter 15".
    struct Language {
        int code;
        bool (*names)(const std::string& text, int chapter);
    };
    const auto chinese = [](const std::string& t, int c) {
        return t.find("第" + std::to_string(c) + "章") != std::string::npos;
    };
    const Language languages[] = {
        {StringRes::kSimplifiedChinese, chinese},
        {StringRes::kTraditionalChinese, chinese},
        {StringRes::kEnglish,
         [](const std::string& t, int c) {
             return std::regex_search(t, std::regex("chapter " + std::to_string(c) + "\\b"));
         }},
    };
    for (const Language& language : languages) {
        StringRes::setLanguage(language.code);
        for (int id = 1; id <= 21; ++id) {
            SCOPED_TRACE(testing::Message() << "language " << language.code << ", row " << id);
            const gPve_buf::Row& row = *gPve_buf::get(id);
            const Want& w = kRows[id - 1];
            const int level = (id - 1) % 3 + 1;
            const std::string got = text(row.gotdes).value_or("");
            const std::string open = text(row.open).value_or("");
            EXPECT_TRUE(language.names(got, w.chapter)) << got;
            if (level == 1) {
                // Level 1 opens with the chapter that grants it.
                EXPECT_TRUE(language.names(open, w.chapter)) << open;
            } else {
                EXPECT_NE(open.find(text(row.name).value_or("?")), std::string::npos) << open;
                EXPECT_NE(open.find("Lv." + std::to_string(level - 1)), std::string::npos) << open;
            }
        }
        // Each kind's name is its own, and each level's effect differs.
        std::set<std::string> names, descs;
        for (int kind = 1; kind <= 7; ++kind) names.insert(text(key("Name", kind)).value_or(""));
        for (int id = 1; id <= 21; ++id) descs.insert(text(key("Description", id)).value_or(""));
        EXPECT_EQ(names.size(), 7u);
        EXPECT_EQ(descs.size(), 21u);
    }
}

}  // namespace

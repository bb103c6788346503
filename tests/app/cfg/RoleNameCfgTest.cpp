/*
 * Draws random role names, an adjective followed by a given name, and checks both the lists they
 * come from and the fallbacks when lists are empty or unreadable. A language code selects a pair
 * of lists, and get() draws from the pair of the current language. The language and the loaded
 * lists are global state, so the fixture saves the one and resets the other around each test.
 * Tests that need repeatable draws call seed() first.
 */
#include "app/cfg/RoleNameCfg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/util/StringUtil.h"
#include "engine/FileUtils.h"
#include "engine/TextMetrics.h"

namespace {

class RoleNameCfgTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        savedLanguage_ = g_language;
        // Drops lists left by an earlier test, such as those put in with setPair(); TearDown does
        // the same for the next test.
        RoleNameCfg::reset();
    }
    void TearDown() override {
        g_language = savedLanguage_;
        RoleNameCfg::reset();
        UiKitFixture::TearDown();
    }
    // True when the name is one adjective of the pair directly followed by one of its given names.
    static bool composedFrom(const std::string& name, const RoleNameCfg::Pair& p) {
        for (const auto& a : p.adjectives) {
            // rfind() with position 0 looks at the start alone, which makes it a prefix test. The
            // loop goes on after a prefix whose rest is not a given name, since a longer adjective
            // may begin with the same characters. For "甲的张三" the adjective "甲的" leaves "张三" to be
            // found among the names.
            if (name.rfind(a, 0) != 0) continue;
            const std::string rest = name.substr(a.size());
            if (std::find(p.names.begin(), p.names.end(), rest) != p.names.end()) return true;
        }
        return false;
    }

private:
    int savedLanguage_ = 1;
};

TEST_F(RoleNameCfgTest, LanguageCodesChooseTheirPair) {
    // Codes without lists of their own, such as 2, and both neighbours of Traditional Chinese,
    // fall to pair 1.
    const struct {
        int code;
        int pair;
    } cases[] = {{StringRes::kEnglish, 3},
                 {StringRes::kTraditionalChinese, 2},
                 {StringRes::kSimplifiedChinese, 1},
                 {2, 1},
                 {14, 1},
                 {16, 1}};
    for (const auto& c : cases) EXPECT_EQ(RoleNameCfg::pairForLanguage(c.code), c.pair) << "code " << c.code;
}

TEST_F(RoleNameCfgTest, PackagedListsHaveTheirShape) {
    const auto& cn = RoleNameCfg::pair(1);
    const auto& tw = RoleNameCfg::pair(2);
    EXPECT_EQ(cn.adjectives.size(), 164u);
    EXPECT_GE(cn.names.size(), 300u);
    EXPECT_EQ(tw.adjectives.size(), cn.adjectives.size());
    EXPECT_EQ(tw.names.size(), cn.names.size());
    // The two Chinese pairs have equally many entries but must not be copies of each other.
    EXPECT_NE(tw.adjectives, cn.adjectives);
    EXPECT_NE(tw.names, cn.names);
    EXPECT_TRUE(RoleNameCfg::pair(3).adjectives.empty());
    EXPECT_TRUE(RoleNameCfg::pair(3).names.empty());
    for (const auto* p : {&cn, &tw}) {
        for (const auto& a : p->adjectives) {
            const size_t n = engine::TextMetrics::length(a);
            // Chinese characters take three bytes each in UTF-8, so these bounds count characters,
            // not bytes. With 2 to 5 for the given name, a full name has 5 to 9.
            EXPECT_TRUE(n == 3 || n == 4) << a;
            EXPECT_FALSE(StringUtil::haveSpecialCode(a)) << a;
        }
        for (const auto& g : p->names) {
            const size_t n = engine::TextMetrics::length(g);
            EXPECT_TRUE(n >= 2 && n <= 5) << g;
            EXPECT_FALSE(StringUtil::haveSpecialCode(g)) << g;
        }
    }
}

// With 164 adjectives and at least 300 names there are 49,200 combinations or more, so 200 draws
// should rarely repeat. The limit of 150 leaves room for some repeats, and the fixed seed makes
// the outcome the same on each run.
TEST_F(RoleNameCfgTest, SeededDrawsComeFromTheLanguagesLists) {
    for (int code : {StringRes::kSimplifiedChinese, StringRes::kTraditionalChinese}) {
        g_language = code;
        const auto& p = RoleNameCfg::pair(RoleNameCfg::pairForLanguage(code));
        RoleNameCfg::seed(7);
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            const auto name = RoleNameCfg::get(1);
            EXPECT_TRUE(composedFrom(name, p)) << name;
            seen.insert(name);
        }
        EXPECT_GT(seen.size(), 150u) << "draws should vary";
    }
}

// Seeding again restarts the sequence, and the second round passes 2 instead of 1 to show that the
// argument has no influence on the names.
TEST_F(RoleNameCfgTest, TheSameSeedGivesTheSameNamesWhateverThePortrait) {
    RoleNameCfg::seed(42);
    std::vector<std::string> first;
    for (int i = 0; i < 10; ++i) first.push_back(RoleNameCfg::get(1));
    RoleNameCfg::seed(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RoleNameCfg::get(2), first[static_cast<size_t>(i)]);
}

// Pair 3 is packaged empty, so the names must be found in pair 1 although the language stays
// English.
TEST_F(RoleNameCfgTest, TheEmptyEnglishPairFallsBackToSimplifiedChinese) {
    g_language = StringRes::kEnglish;
    RoleNameCfg::seed(3);
    for (int i = 0; i < 20; ++i) {
        const auto name = RoleNameCfg::get(1);
        EXPECT_TRUE(composedFrom(name, RoleNameCfg::pair(1))) << name;
    }
}

TEST_F(RoleNameCfgTest, WithNoListsAtAllANumberedNameIsGiven) {
    g_language = StringRes::kEnglish;
    // Empties the pair that English falls back to, so nothing is left to draw from.
    RoleNameCfg::setPair(1, "", "");
    const auto name = RoleNameCfg::get(1);
    // Stops on a wrong length, since the digit check below steps four characters back from the
    // end.
    ASSERT_EQ(name.size(), std::string(RoleNameCfg::kFallbackName).size() + 4);
    EXPECT_EQ(name.rfind(RoleNameCfg::kFallbackName, 0), 0u);
    EXPECT_TRUE(std::all_of(name.end() - 4, name.end(), [](char c) { return c >= '0' && c <= '9'; })) << name;
}

TEST_F(RoleNameCfgTest, EntriesEndWithACommaAndEmptyOnesAreNeverDrawn) {
    // A comma closes an entry, so the last "丙的", which has none, is dropped, and the gap between
    // two commas gives no entry.
    RoleNameCfg::setPair(1, "甲的,乙的,,丙的", "张三,,李四,");
    const auto& p = RoleNameCfg::pair(1);
    EXPECT_EQ(p.adjectives, (std::vector<std::string>{"甲的", "乙的"}));
    EXPECT_EQ(p.names, (std::vector<std::string>{"张三", "李四"}));
    RoleNameCfg::seed(1);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(composedFrom(RoleNameCfg::get(1), p));
}

TEST_F(RoleNameCfgTest, ABrokenPatchedFileStillGivesNames) {
    std::filesystem::create_directories(tempDir() / "patch/app/data");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the lists are read.
    std::ofstream(tempDir() / "patch/app/data/RoleName.json") << "{ not json";
    engine::FileUtils::getInstance().addSearchPathFront((tempDir() / "patch").string() + "/");
    // Makes the next get() read the lists again, now with the patch folder first. The broken file
    // there is not replaced by the packaged one, so the name is the numbered fallback.
    RoleNameCfg::reset();
    const auto name = RoleNameCfg::get(1);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.rfind(RoleNameCfg::kFallbackName, 0), 0u) << name;
    EXPECT_TRUE(logContains("RoleNameCfg"));
}

}  // namespace

// Bitmap-font text: the .fnt file read, glyphs placed from the page image,
// missing characters and broken files.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/TextBMFont.h"
#include "engine/TextureCache.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Line height 40; "1" and "2" 30 tall, 5 below the line's top; "-" a bar 18
// below it; a space with nothing to draw; "2" after "1" moves 3 closer.
const char* kFont = R"(info face="num" size=40 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=40 base=32 scaleW=64 scaleH=64 pages=1 packed=0
page id=0 file="num.png"
chars count=4
char id=49   x=0     y=0     width=20    height=30    xoffset=2     yoffset=5     xadvance=24    page=0  chnl=15
char id=50   x=20    y=0     width=22    height=30    xoffset=1     yoffset=5     xadvance=26    page=0  chnl=15
char id=45   x=42    y=10    width=12    height=4     xoffset=0     yoffset=18    xadvance=14    page=0  chnl=15
char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=10    page=0  chnl=15
kernings count=1
kerning first=49  second=50  amount=-3
)";

// Gives each test its own resource root holding one good font and its page image, so a test may
// add or break files without touching the real bundle.
class TextBMFontTest : public EngineFixture {
protected:
    // The base set-up runs first, and the resource root is set before any test creates a text,
    // because font names such as "fonts/num.fnt" are looked up under it.
    void SetUp() override {
        EngineFixture::SetUp();
        root_ = tempDir() / "bundle";
        FileUtils::getInstance().setResourceRoot(root_.string());
        put("fonts/num.fnt", kFont);
        // copy_file does not create folders, so this has to come after put, whose write brings
        // "fonts" into being. The image is really 48 by 28 although the font text declares 64 by
        // 64; glyph rectangles come from the font text alone.
        fs::copy_file(TANK_SOURCE_DIR "/bundle/res/updatecsd/progress_fill.png", root_ / "fonts/num.png");
    }
    // Writes a file under the bundle, replacing one of the same name. A failed ASSERT here leaves
    // only this helper: the test is marked as failed but carries on.
    void put(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(FileUtils::writeFileAtomic((root_ / rel).string(), text));
    }
    // Counts the log lines that contain the needle, not its occurrences: a line naming it twice
    // counts once.
    size_t countLog(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }
    fs::path root_;
};

// A glyph expected in the text's own space, with y going up from the bottom. For "1" on a single
// line, y is line height 40 less yoffset 5 less height 30, which is 5.
struct Placed {
    char32_t id;
    Rect rect;
};

// Compares glyphs in drawing order and exactly, which works because the test font uses whole
// numbers. The size is asserted first so that the loop cannot index past the end of a shorter
// result.
void expectGlyphs(const TextBMFont& t, const std::vector<Placed>& want) {
    const auto& got = t.getGlyphs();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].rect.origin, want[i].rect.origin);
        EXPECT_EQ(got[i].rect.size, want[i].rect.size);
        EXPECT_EQ(got[i].page, 0);
    }
}

TEST_F(TextBMFontTest, GlyphsSitAtTheirOffsetsWithKerningAndTheTextHasItsSize) {
    struct Case {
        const char* text;
        // The width is the sum of the advances and kernings, not the extent of the drawn pixels:
        // "12" is 24 - 3 + 26 = 47. The height is 40 for each line, but an empty string has none.
        Size size;
        std::vector<Placed> glyphs;
    } cases[] = {
        // "1" at 2; the pen at 24, back 3 for the pair, "2" at 21 + 1.
        {"12", {47, 40}, {{U'1', {2, 5, 20, 30}}, {U'2', {22, 5, 22, 30}}}},
        // The space only moves the pen; no pair is kerned across it.
        {"-1 2", {74, 40}, {{U'-', {0, 18, 12, 4}}, {U'1', {16, 5, 20, 30}}, {U'2', {49, 5, 22, 30}}}},
        // Two lines: the first on top; as wide as the wider.
        {"1\n22", {52, 80}, {{U'1', {2, 45, 20, 30}}, {U'2', {1, 5, 22, 30}}, {U'2', {27, 5, 22, 30}}}},
        {"", {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = TextBMFont::create(c.text, "fonts/num.fnt");
        // Without this the empty string would pass even if the font failed to load, since it
        // expects no glyphs and no size either way.
        ASSERT_TRUE(t->getFont());
        EXPECT_EQ(t->getString(), c.text);
        EXPECT_EQ(t->getContentSize(), c.size);
        expectGlyphs(*t, c.glyphs);
    }
    // Each glyph shows its part of the page.
    auto t = TextBMFont::create("-21", "fonts/num.fnt");
    ASSERT_EQ(t->getGlyphs().size(), 3u);
    // Texture rectangles keep the x and y of the font file unchanged, while the placed rectangles
    // are turned to y up.
    EXPECT_EQ(t->getGlyphs()[0].textureRect.origin, Vec2(42, 10));
    EXPECT_EQ(t->getGlyphs()[0].textureRect.size, Size(12, 4));
    EXPECT_EQ(t->getGlyphs()[1].textureRect.origin, Vec2(20, 0));
    EXPECT_EQ(t->getGlyphs()[2].textureRect.size, Size(20, 30));
    EXPECT_TRUE(logLines().empty());
    // A new string lays out afresh.
    t->setString("2");
    EXPECT_EQ(t->getContentSize(), Size(26, 40));
    expectGlyphs(*t, {{U'2', {1, 5, 22, 30}}});
}

TEST_F(TextBMFontTest, PagesComeFromTheFontsFolderAndStayInUseWhileShown) {
    // Found through a search path: the page is named beside the font's name.
    FileUtils::getInstance().addSearchPath((root_ / "fonts").string());
    // The page's name is built from the font name as it was passed, not from the path it was found
    // at: "num.fnt" gives "num.png", "fonts/num.fnt" gives "fonts/num.png".
    auto t = TextBMFont::create("12", "num.fnt");
    ASSERT_TRUE(t->getFont());
    const TextureHandle* page = t->getPageImage(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name(), "num.png");
    ASSERT_TRUE(page->texture());
    EXPECT_EQ(page->size(), Size(48, 28));
    EXPECT_EQ(t->getPageImage(1), nullptr);
    auto nested = TextBMFont::create("1", "fonts/num.fnt");
    ASSERT_TRUE(nested->getPageImage(0));
    EXPECT_EQ(nested->getPageImage(0)->name(), "fonts/num.png");
    // Like a sprite's image, the page is not purged while a text shows it.
    scene()->addChild(t);
    scene()->addChild(nested);
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_TRUE(TextureCache::getInstance().isCached("fonts/num.png"));
    t->removeFromParent();
    nested->removeFromParent();
    // The scene and these locals both hold the texts, so both must let go before the page counts
    // as unused.
    t.reset();
    nested.reset();
    // One texture for two page names, as both lead to the same file. The font cache is not cleared
    // first, so a cached font alone must not keep its page in use.
    EXPECT_EQ(TextureCache::getInstance().removeUnusedTextures(), 1u);
}

TEST_F(TextBMFontTest, MissingCharactersAreSkippedAndLoggedOnceAFont) {
    auto t = TextBMFont::create("1x2x", "fonts/num.fnt");
    // As if the character were not there: "1" and "2" still kerned.
    expectGlyphs(*t, {{U'1', {2, 5, 20, 30}}, {U'2', {22, 5, 22, 30}}});
    EXPECT_EQ(t->getContentSize(), Size(47, 40));
    auto again = TextBMFont::create("x", "fonts/num.fnt");
    EXPECT_TRUE(again->getGlyphs().empty());
    // A string whose characters are all missing still has one line's height, unlike the empty
    // string, which measures 0 by 0.
    EXPECT_EQ(again->getContentSize(), Size(0, 40));
    t->setString("x1");
    EXPECT_EQ(countLog("U+0078"), 1u);
    // The "x" was met four times, in two texts and after a setString, so the memory of what was
    // logged belongs to the font and not to the text. One line in total also means that it names
    // both the character and the font.
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(countLog("fonts/num.fnt"), 1u);
    // Another character the font lacks has its own line.
    t->setString("7");
    EXPECT_EQ(countLog("U+0037"), 1u);
}

TEST_F(TextBMFontTest, MissingOrMalformedFontLogsOneLineAndShowsNothing) {
    // These three pieces together make a valid font, so each case built from them fails for the
    // one thing it changes or leaves out.
    const std::string common = "common lineHeight=40 base=32\n";
    const std::string page = "page id=0 file=\"num.png\"\n";
    const std::string one = "char id=49 x=0 y=0 width=20 height=30 xoffset=2 yoffset=5 xadvance=24 page=0\n";
    struct Case {
        const char* what;
        // Kept apart from an empty string, which writes a file of no bytes. The binary case passes
        // its length, 8, because a string built from the literal alone would stop at the first
        // zero byte.
        std::optional<std::string> text;  // none: no file
    } cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"no common line", page + one},
        {"a line height of zero", "common lineHeight=0\n" + page + one},
        {"no page", common + one},
        {"a page without a file", common + "page id=0\n" + one},
        {"a quote not closed", common + "page id=0 file=\"num.png\n" + one},
        {"a char without its advance", common + page + "char id=49 x=0 y=0 width=20 height=30 xoffset=2 yoffset=5\n"},
        {"a width that is not a number", common + page +
                                             "char id=49 x=0 y=0 width=ten height=30 xoffset=2 yoffset=5 "
                                             "xadvance=24\n"},
        {"a negative width", common + page +
                                 "char id=49 x=0 y=0 width=-4 height=30 xoffset=2 yoffset=5 "
                                 "xadvance=24\n"},
        {"a char on a page not declared", common + page +
                                              "char id=49 x=0 y=0 width=20 height=30 xoffset=2 "
                                              "yoffset=5 xadvance=24 page=1\n"},
        {"a kerning without its amount", common + page + one + "kerning first=49 second=50\n"},
        {"the binary form", std::string("BMF\x03\x01\x00\x00\x00", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        // All cases reuse the name bad.fnt, so a result remembered from the case before would hide
        // the new file. Removing the file as well keeps "no file" true wherever it stands in the
        // list; removing one that is absent is no error.
        BMFont::clearCache();
        fs::remove(root_ / "fonts/bad.fnt");
        if (c.text) put("fonts/bad.fnt", *c.text);
        auto t = TextBMFont::create("12", "fonts/bad.fnt");
        // create still returns a text when the font fails, so it is the font that is null and the
        // calls below remain valid.
        EXPECT_EQ(t->getFont(), nullptr);
        EXPECT_TRUE(t->getGlyphs().empty());
        EXPECT_EQ(t->getContentSize(), Size(0, 0));
        t->setString("21");
        EXPECT_EQ(t->getContentSize(), Size(0, 0));
        // Exactly one line even after the second string: laying out again does not repeat the
        // error, and no missing character is reported when there is no font.
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(countLog("bad.fnt"), 1u);
    }
}

TEST_F(TextBMFontTest, LayoutTypeAndCloneCarryTheFontAndText) {
    auto r = LayoutLoader::loadFromString(R"({"root": {"type": "Node", "children": [
        {"type": "TextBMFont", "name": "hurt", "fntFile": "fonts/num.fnt", "text": "-12", "position": [10, 20]}
    ]}})",
                                          "layouts/number.json");
    ASSERT_TRUE(r);
    auto t = r.find<TextBMFont>("hurt");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getFntFile(), "fonts/num.fnt");
    EXPECT_EQ(t->getString(), "-12");
    // 14 for "-", 24 for "1", 3 back for the pair and 26 for "2" make 61.
    EXPECT_EQ(t->getContentSize(), Size(61, 40));
    EXPECT_EQ(t->getGlyphs().size(), 3u);
    // The message is evaluated only when the check fails, and then there is a line, so front() is
    // not called on an empty log.
    EXPECT_TRUE(logLines().empty()) << logLines().front();

    auto copy = nodeCast<TextBMFont>(t->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getString(), "-12");
    // The same font object, not an equal one: a clone shares the parsed font and has its own
    // string and layout.
    EXPECT_EQ(copy->getFont(), t->getFont());
    EXPECT_EQ(copy->getContentSize(), Size(61, 40));
    EXPECT_EQ(copy->getGlyphs().size(), 3u);
    // Glyphs are held as data and not as child nodes, so a copy with three glyphs has no children.
    EXPECT_EQ(copy->getChildrenCount(), 0u);
    ASSERT_TRUE(copy->getPageImage(0));
    EXPECT_EQ(copy->getPageImage(0)->name(), "fonts/num.png");
    copy->setString("1");
    EXPECT_EQ(copy->getContentSize(), Size(24, 40));
    // Changing the copy's string must leave the source alone, although both use one font.
    EXPECT_EQ(t->getString(), "-12");
}

}  // namespace

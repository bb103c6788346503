/*
 * Checks that reading a JSON file gives either a parsed object or a named problem, and that
 * readers share one object while the file is unchanged. The tests write files into the fixture's
 * temporary folder, then read them by full path or look them up through the search paths of
 * FileUtils.
 */
#include "engine/JsonFile.h"

#include <filesystem>

#include "engine/FileUtils.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::FileUtils;
namespace JsonFile = engine::JsonFile;

namespace {

class JsonFileTest : public EngineFixture {
protected:
    // Uses EXPECT because ASSERT returns without a value, which a function returning a string
    // cannot do.
    std::string put(const std::string& name, const std::string& text) {
        const fs::path p = tempDir() / name;
        fs::create_directories(p.parent_path());
        EXPECT_TRUE(FileUtils::writeFileAtomic(p.string(), text));
        return p.string();
    }
};

TEST_F(JsonFileTest, NamesWhatIsWrongWithAFile) {
    struct Case {
        const char* text;
        JsonFile::Problem problem;
    };
    for (const Case& c : {Case{"{\"1\": {", JsonFile::Problem::unparsable}, Case{"[1, 2]", JsonFile::Problem::notObject},
                          Case{"\"text\"", JsonFile::Problem::notObject}}) {
        SCOPED_TRACE(c.text);
        // The three cases reuse one file name, so each read must also notice that the content has
        // changed.
        auto read = JsonFile::read(put("bad.json", c.text));
        EXPECT_FALSE(read);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(JsonFile::parse(c.text).problem, c.problem);
    }
    auto missing = JsonFile::read((tempDir() / "none.json").string());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.problem, JsonFile::Problem::missing);
}

TEST_F(JsonFileTest, AnUnchangedFileIsParsedOnceAndARewrittenOneAgain) {
    const std::string path = put("t.json", R"({"1": {"a": 1}})");
    auto first = JsonFile::read(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.problem, JsonFile::Problem::none);
    // The same object for every reader while the bytes stay the same.
    EXPECT_EQ(JsonFile::read(path).json, first.json);

    // Rewritten with as many bytes, at once: the new content counts.
    put("t.json", R"({"1": {"a": 2}})");
    // Both texts have the same length, so the size cannot reveal the change.
    auto second = JsonFile::read(path);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second.json)["1"]["a"], 2);
    EXPECT_EQ((*first.json)["1"]["a"], 1);  // a reader holding the old object keeps it

    fs::remove(path);
    // An object parsed earlier must not hide that the file is gone.
    EXPECT_EQ(JsonFile::read(path).problem, JsonFile::Problem::missing);
    put("t.json", R"({"1": {"a": 1}})");
    EXPECT_EQ((*JsonFile::read(path).json)["1"]["a"], 1);
}

TEST_F(JsonFileTest, FindsANameThroughTheSearchPaths) {
    put("bundle/src/app/data/x.json", R"({"k": "bundle"})");
    put("patch/src/app/data/x.json", R"({"k": "patch"})");
    FileUtils::getInstance().setResourceRoot((tempDir() / "bundle").string() + "/");
    EXPECT_EQ((*JsonFile::find("src/app/data/x.json").json)["k"], "bundle");
    FileUtils::getInstance().addSearchPathFront((tempDir() / "patch").string() + "/");
    // The name was already found in the bundle, yet a folder put in front afterwards wins: lookups
    // follow the current order.
    EXPECT_EQ((*JsonFile::find("src/app/data/x.json").json)["k"], "patch");
    EXPECT_EQ(JsonFile::find("src/app/data/none.json").problem, JsonFile::Problem::missing);
}

}  // namespace

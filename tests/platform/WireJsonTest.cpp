/*
 * Feeds parseWireJson() texts of very different depth, width and validity, and checks the verdict
 * together with the value left in the output.
 */
#include "platform/WireJson.h"

#include <gtest/gtest.h>

#include <string>

#include "support/DeepJson.h"

using platform::WireJson;

TEST(WireJsonTest, NestingRealRepliesNeedParsesAndFarDeeperIsRefusedWithoutAnException) {
    std::string mixed;
    // Each round opens an array and an object, so 50,000 rounds nest 100,000 levels.
    for (int i = 0; i < 50000; ++i) mixed += R"([{"a":)";
    mixed += "1";
    for (int i = 0; i < 50000; ++i) mixed += "}]";
    std::string wide = "[";
    // Many members but only two levels, which shows that the limit is on depth and not on length
    // or count.
    for (int i = 0; i < 200000; ++i) wide += i ? ",[1]" : "[1]";
    wide += "]";
    const struct {
        const char* what;
        std::string text;
        WireJson verdict;
    } cases[] = {
        {"objects 64 deep", nestedJson(true, 64), WireJson::Ok},
        {"arrays 64 deep", nestedJson(false, 64), WireJson::Ok},
        {"200,000 members two deep", wide, WireJson::Ok},
        {"a number", "12", WireJson::Ok},
        {"objects 100,000 deep", nestedJson(true, 100000), WireJson::TooDeep},
        {"arrays 100,000 deep", nestedJson(false, 100000), WireJson::TooDeep},
        {"arrays and objects 100,000 deep", mixed, WireJson::TooDeep},
        {"arrays 100,000 deep never closed", std::string(100000, '['), WireJson::TooDeep},
        {"text that is not JSON", R"({"a":)", WireJson::NotJson},
        {"JSON and more", "{} {}", WireJson::NotJson},
        {"nothing", "", WireJson::NotJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a value, so that null after a refusal proves the output was reset and not
        // merely left alone.
        nlohmann::json out = "stale";
        EXPECT_EQ(platform::parseWireJson(c.text, out), c.verdict);
        if (c.verdict == WireJson::Ok) {
            EXPECT_EQ(out, nlohmann::json::parse(c.text));
        } else {
            EXPECT_TRUE(out.is_null());
        }
    }
}

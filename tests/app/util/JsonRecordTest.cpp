/*
 * Loosely typed JSON values from outside are turned into numbers, text or a login result without
 * ever throwing on a wrong type. Each test runs a list of values through one conversion and
 * compares the outcome, where an empty optional or the code -1 means that the value was not
 * usable. The login tests apply the same tolerance to whole replies.
 */
#include "app/util/JsonRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/net/LoginService.h"

namespace {

using engine::Json;

// A fraction is cut, so 7.9 gives 7, while text must be a whole number from its first to its last
// character. Values beyond 64 bits are refused rather than wrapped or clamped: the text of twenty
// nines exceeds the limit of about 9.2e18, as does 1e300. A boolean is not taken as 0 or 1.
TEST(JsonRecordTest, WholeNumbersComeAsNumbersOrAsDecimalTextOnly) {
    struct Case {
        Json value;
        std::optional<int64_t> expected;
    };
    const std::vector<Case> cases = {
        {12, 12},
        {-3, -3},
        {7.9, 7},
        {"42", 42},
        {"-5", -5},
        {"12 apples", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {1e300, std::nullopt},
        {true, std::nullopt},
        {Json(), std::nullopt},
        {Json::array({1}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(JsonRecord::toIntOrText(c.value), c.expected);
    }
}

// Text may use exponent form, so "1e2" is 100. "inf" and "nan" are refused although common parsers
// accept them, since neither could be used in later arithmetic or comparisons.
TEST(JsonRecordTest, NumbersComeAsNumbersOrAsNumericText) {
    struct Case {
        Json value;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {55.5, 55.5},          {"55.5", 55.5},         {"1e2", 100.0},         {"inf", std::nullopt},
        {"nan", std::nullopt}, {"half", std::nullopt}, {Json(), std::nullopt}, {false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(JsonRecord::toNumberOrText(c.value), c.expected);
    }
}

TEST(JsonRecordTest, StoreTextKeepsStringsAndWritesEverythingElseAsJson) {
    // A string is returned as it stands; writing it as JSON would wrap it in quotes.
    EXPECT_EQ(JsonRecord::asText("chat.example"), "chat.example");
    EXPECT_EQ(JsonRecord::asText(8002), "8002");
    EXPECT_EQ(JsonRecord::asText(true), "true");
    EXPECT_EQ(JsonRecord::asText(Json::array({1, "a"})), R"([1,"a"])");
    // Invalid UTF-8 inside a list is replaced rather than thrown.
    EXPECT_NO_THROW(JsonRecord::asText(Json::array({std::string("\xff\xfe")})));
}

// Success needs the boolean true and the number 0 together. A code of 0 alone proves nothing, as
// replies with a false, missing or mistyped status also report 0, so callers must ask isSuccess
// and not compare the code.
TEST(LoginServiceRepliesTest, OnlyStatusTrueWithCodeZeroIsASuccessWhateverTheTypes) {
    struct Case {
        Json reply;
        bool success;
        int code;
    };
    // The code falls back to -1 when it is no number, when it does not fit an int, as with 1e12,
    // or when the reply is no object at all.
    const std::vector<Case> cases = {
        {{{"status", true}, {"code", 0}}, true, 0},
        {{{"status", true}, {"code", 1002}}, false, 1002},
        {{{"status", false}, {"code", 0}}, false, 0},
        {{{"code", 0}}, false, 0},
        // Mistyped fields are failures, never an exception into the frame loop.
        {{{"status", "true"}, {"code", 0}}, false, 0},
        {{{"status", 1}, {"code", 0}}, false, 0},
        {{{"status", true}, {"code", "0"}}, false, -1},
        {{{"status", true}, {"code", 1e12}}, false, -1},
        {Json::array({true, 0}), false, -1},
        {Json(), false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        EXPECT_EQ(LoginService::isSuccess(c.reply), c.success);
        EXPECT_EQ(LoginService::codeOf(c.reply), c.code);
    }
}

}  // namespace

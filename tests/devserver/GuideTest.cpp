/*
 * Sends recordGuide requests to the devserver and then reads the role's stored guide value
 * straight from the world, so the reply code and the stored effect are checked apart. Each test
 * first patches a known starting value.
 */
#include "devserver/Guide.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

class GuideServerTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installGuideHandlers(s); }
    Json guide() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("guide", Json()); }
};

TEST_F(GuideServerTest, RecordGuideKeepsTheStepOrTheEnd) {
    struct Case {
        Json body;
        int code;
        int stored;
    };
    server->world().patchPlayerInfo(kPlayer, {{"guide", 0}});
    // The order matters: 99 is the last value accepted, so every refused case after it expects 99
    // to be still stored.
    const Case cases[] = {
        {{{"guide", 1}}, 1, 1},   {{{"guide", 6}}, 1, 6},     {{{"guide", 32}}, 1, 32}, {{{"guide", 99}}, 1, 99},
        {{{"guide", 0}}, 3, 99},  {{{"guide", 33}}, 3, 99},   {{{"guide", 999}}, 3, 99}, {{{"guide", "x"}}, 3, 99},
        {Json::object(), 3, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        EXPECT_EQ(request("PlayerAction", "recordGuide", c.body).first, c.code);
        EXPECT_EQ(guide(), c.stored);
    }
}

TEST_F(GuideServerTest, AGuideFinishedForGoodStaysFinished) {
    // Patched in directly, because a request with 999 is refused. Step 6 then still answers 1, yet
    // 999 stays.
    server->world().patchPlayerInfo(kPlayer, {{"guide", 999}});
    EXPECT_EQ(request("PlayerAction", "recordGuide", {{"guide", 6}}).first, 1);
    EXPECT_EQ(guide(), 999);
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/support/UiKitFixture.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/ArmatureFile.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"

// Replays battle reports on the virtual clock and records what the replay
// shows. The game tables are the bundle's, except that every unit's art is
// the stand-in of tests/fixtures/battle/replay_art (a body with its markers
// and one effect of known lengths), so the replay draws the same things
// whatever art the bundle holds. Event times count from the layer's building.
class BattleReplayHarness : public UiKitFixture {
protected:
    using Json = engine::Json;
    static constexpr double kFrame = 1.0 / 30;

    struct Event {
        double t = 0;
        std::string kind;
        std::string detail;
        bool operator==(const Event&) const = default;
    };

    void SetUp() override {
        UiKitFixture::SetUp();
        IS_BATTLING = false;
        NoviceGuide::reset();
        engine::FileUtils::getInstance().addSearchPath(TANK_FIXTURES_DIR "/battle/");
        ASSERT_TRUE(loadGameTables());
        ASSERT_TRUE(GameTables::loadText("Tank.json", standInTankRows(),
                                         [](std::string_view) { return std::optional<std::string>(); }));
        BattleLog::setSink([this](const BattleLog::Event& e) {
            events.push_back({e.time - origin, e.kind, e.detail});
        });
    }
    void TearDown() override {
        BattleLog::setSink({});
        battle.reset();
        NoviceGuide::reset();
        IS_BATTLING = false;
        clearGameTables();
        engine::ArmatureFactory::getInstance().clear();
        UiKitFixture::TearDown();
    }

    // A report of tests/fixtures/battle/ by name.
    static Json report(const std::string& name) {
        auto text = engine::FileUtils::readFile(TANK_FIXTURES_DIR "/battle/" + name + ".json");
        EXPECT_TRUE(text) << name;
        return text ? Json::parse(*text) : Json::object();
    }
    // A fight reply around a report.
    static Json reply(const Json& report, const Json& troops = Json::array()) {
        return Json{{"res", report}, {"type", 1}, {"troops", troops}, {"drops", Json::array()}};
    }

    // Builds the layer and pushes it on the running scene; times count from here.
    std::shared_ptr<BattleScene> play(const Json& data, BattleScene::Callback callback = {},
                                      uint32_t seed = BattleScene::kDefaultSeed) {
        events.clear();
        origin = engine::Clock::instance().now();
        battle = BattleScene::create(data, seed);
        battle->pushScene(std::move(callback));
        return battle;
    }
    // The seconds since the layer was built.
    double now() const { return engine::Clock::instance().now() - origin; }
    // Steps whole frames up to the time given (since building).
    void runTo(double t) {
        if (t > now()) advance(t - now());
    }
    template <typename Pred>
    bool runUntil(Pred pred, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && !pred(); ++i) frame();
        return pred();
    }
    bool onScene() const { return battle && battle->getParent() != nullptr; }

    std::vector<Event> of(const std::string& kind) const {
        std::vector<Event> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [&](const Event& e) { return e.kind == kind; });
        return out;
    }
    std::vector<std::string> details(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : of(kind)) out.push_back(e.detail);
        return out;
    }
    // The time of the first event of that kind and detail.
    std::optional<double> first(const std::string& kind, const std::string& detail) const {
        for (const auto& e : events) {
            if (e.kind == kind && e.detail == detail) return e.t;
        }
        return std::nullopt;
    }
    // A step due at `expected` runs in the first frame at or after it; a
    // unit's first firing tick comes one frame later still.
    static void expectAt(std::optional<double> t, double expected, const std::string& what, int frames = 1) {
        ASSERT_TRUE(t.has_value()) << what << " never happened";
        EXPECT_GE(*t, expected - 1e-6) << what;
        EXPECT_LE(*t, expected + frames * kFrame + 1e-6) << what;
    }

    std::vector<Event> events;
    double origin = 0;
    std::shared_ptr<BattleScene> battle;

private:
    // The bundle's unit rows with the stand-in art in every animation field.
    static std::string standInTankRows() {
        auto text = engine::FileUtils::getInstance().getStringFromFile("src/app/data/Tank.json");
        EXPECT_TRUE(text);
        Json rows = text ? Json::parse(*text) : Json::object();
        for (auto& [id, row] : rows.items()) {
            for (const char* field : {"anim_fog", "anim_recoil", "anim_shell", "anim_fire", "anim_hit", "anim_miss",
                                      "anim_shield1", "anim_shield2", "deathwreckage"}) {
                row[field] = "replay_art;replay_fx;one_play";
            }
            row["anim_base"] = "replay_art;replay_unit;up_idle";
            row["anim_bullet"] = "replay_art;replay_fx;loop_play";
            row["anim_hole"] = "replay_art;replay_fx;loop_play";
            row["anim_die"] = "replay_art;replay_fx;long_play";
        }
        return rows.dump();
    }
};

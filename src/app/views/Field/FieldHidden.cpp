/*
 * Runs a developer-mode attack loop on the world map, started by a set order of header button
 * taps. The taps lead to caidan1, which opens a pop-up, creates a Run and fetches its army; cycle
 * then searches near the base, attack sends the army, follow tracks and speeds up the march, and
 * afterReturn checks for repairs before the next cycle. These steps are chained through server
 * replies and a timer on the pop-up. One shared State holds the single current Run, and callbacks
 * keep weak pointers to it, so closing the pop-up or replacing the run makes late replies harmless
 * no-ops.
 */
#include "app/views/Field/FieldHidden.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/unit/WorldTroopInfo.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/DescriptView.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace FieldHidden {
namespace {

using Json = engine::Json;

constexpr int kDefaultLevelMin = 2;
constexpr int kDefaultLevelMax = 60;
constexpr int kSearchRadius = 30;
constexpr double kCycleWait = 2.0;
constexpr int kFormationPreset = 2;
constexpr int kAttackTerrain = 3;
constexpr const char* kWaitTimer = "FieldHiddenWait";

// One button press: its clock time, by which it expires, and the number the button reported.
struct Tap {
    double time = 0;
    int k = 0;
};

// One run: its pop-up (closing it ends the run) and the army it attacks with.
struct Run {
    // Weak, because the scene owns the pop-up; its disappearance is the signal alive looks for.
    std::weak_ptr<DescriptView> popup;
    // Filled once from the formation reply and sent unchanged with each attack.
    Json army = Json::array();
    int x = 0;
    int y = 0;
};

// At most one run exists, and a null run means none is on. The level bounds are both inclusive.
struct State {
    std::deque<Tap> taps;
    std::shared_ptr<Run> run;
    // Unset until enabled is first asked, which tells "not read yet" from a stored off.
    std::optional<bool> enabled;
    int levelMin = kDefaultLevelMin;
    int levelMax = kDefaultLevelMax;
    RandomInt random;
};

State& state() {
    static State s;
    return s;
}

bool readSetting() {
    auto& files = engine::FileUtils::getInstance();
    auto text = files.getStringFromFile(kSettingsFile);
    // The resource folder is tried only when the plain path gives no file; a file found first but
    // malformed is not made up for by the second.
    if (!text) text = files.getStringFromFile(files.getResourceRoot() + kSettingsFile);
    if (!text) return false;
    // Parsing without exceptions: bad text yields a discarded value, which is checked next.
    const Json settings = Json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        engine::logf("FieldHidden: {} is no JSON object; the developer mode stays off", kSettingsFile);
        return false;
    }
    const auto it = settings.find(kSettingKey);
    // Only a JSON true switches the mode on; a 1 or the string "true" counts as off.
    return it != settings.end() && it->is_boolean() && it->get<bool>();
}

// The run is still the current one and its pop-up is still shown; a closed
// pop-up ends the run here, so nothing more is sent for it.
bool alive(const std::shared_ptr<Run>& run) {
    if (!run || state().run != run) return false;
    auto popup = run->popup.lock();
    if (popup && popup->getParent()) return true;
    state().run.reset();
    engine::log("FieldHidden: the pop-up was closed; the run stops");
    return false;
}

int randomInt(int lo, int hi) {
    auto& s = state();
    if (!s.random) {
        // The generator sits inside the stored function and advances with each call, hence
        // mutable; it is seeded once, at the first draw. Both ends of the range can come up.
        s.random = [engine = std::mt19937(std::random_device{}())](int a, int b) mutable {
            return std::uniform_int_distribution<int>(a, b)(engine);
        };
    }
    return s.random(lo, hi);
}

const Json& playerRecord() {
    static const Json none = Json::object();
    auto pd = PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr;
    return pd && pd->hasBasicData() ? pd->basicData : none;
}

void send(const std::shared_ptr<Run>& run, const std::string& action, const std::string& method, const Json& body,
          std::function<void(const std::shared_ptr<Run>&, const Json&)> reaction) {
    // A pending request must not keep a finished run alive, so both callbacks lock it again. The
    // reaction runs only if alive confirms it.
    std::weak_ptr<Run> weak = run;
    // A refusal or a lost link ends the run, whose pop-up stays until closed.
    Connect::sendMsg(
        action, method, body,
        [weak, reaction = std::move(reaction)](const Json& reply) {
            auto r = weak.lock();
            if (alive(r)) reaction(r, reply);
        },
        false,
        [weak](int) {
            auto r = weak.lock();
            // Compared with the current run, so a late failure of an earlier run cannot end a
            // newer one.
            if (r && state().run == r) state().run.reset();
        });
}

void cycle(const std::shared_ptr<Run>& run);
void follow(const std::shared_ptr<Run>& run);

// Runs the step after the 2-s wait on the pop-up's timer, if the run is still on.
void later(const std::shared_ptr<Run>& run, void (*step)(const std::shared_ptr<Run>&)) {
    auto popup = run->popup.lock();
    if (!popup) return;
    std::weak_ptr<Run> weak = run;
    // The timer belongs to the pop-up and goes with it; alive is still checked when it fires,
    // since the run may have ended while its pop-up stayed open.
    popup->scheduleOnce(
        [weak, step](float) {
            auto r = weak.lock();
            if (alive(r)) step(r);
        },
        static_cast<float>(kCycleWait), kWaitTimer);
}

void waitThenCycle(const std::shared_ptr<Run>& run) { later(run, cycle); }

void attack(const std::shared_ptr<Run>& run, const Json& hit) {
    // Stored before sending because follow finds the march again by this target.
    run->x = static_cast<int>(JsonRecord::getInt(hit, "x"));
    run->y = static_cast<int>(JsonRecord::getInt(hit, "y"));
    const Json body{{"x", run->x}, {"y", run->y}, {"terrainId", kAttackTerrain}, {"state", 0}, {"armyStr", run->army}};
    send(run, "WorldAction", "executeWorldTask", body, [](const auto& r, const Json&) { follow(r); });
}

void cycle(const std::shared_ptr<Run>& run) {
    const Json& player = playerRecord();
    const int bx = static_cast<int>(JsonRecord::getInt(player, "x"));
    const int by = static_cast<int>(JsonRecord::getInt(player, "y"));
    // Both ends included, so a base at (100, 200) with draws of -30 and 12 searches at (70, 212).
    const int dx = randomInt(-kSearchRadius, kSearchRadius);
    const int dy = randomInt(-kSearchRadius, kSearchRadius);
    send(run, "WorldAction", "searchWorld", Json{{"x", bx + dx}, {"y", by + dy}}, [](const auto& r, const Json& reply) {
        const Json& hits = JsonRecord::field(reply, "fSearchWorldInfoVOs");
        if (hits.is_array()) {
            for (const Json& hit : hits) {
                const int64_t lv = JsonRecord::getInt(hit, "lv");
                if (lv >= state().levelMin && lv <= state().levelMax) {
                    attack(r, hit);
                    // Takes the first hit in the window; with 2 to 60, level 1 is passed over and
                    // level 2 taken. Without this return waitThenCycle would start a second chain
                    // beside the attack.
                    return;
                }
            }
        }
        waitThenCycle(r);
    });
}

void afterReturn(const std::shared_ptr<Run>& run) {
    send(run, "TroopAction", "getTroopInfo", Json(), [](const auto& r, const Json& reply) {
        const Json& repairs = JsonRecord::field(reply, "repairs");
        if (repairs.is_array() && !repairs.empty()) {
            engine::log("FieldHidden: units need repair; the run ends");
            // Closes the pop-up too, unlike the bare resets of the run in follow and send, which
            // leave it open.
            stop();
            return;
        }
        waitThenCycle(r);
    });
}

// A speed-up of the march, confirmed with its price; a march with no time
// left is looked at again after the wait.
void speedUp(const std::shared_ptr<Run>& run, const WorldTroopInfo& march, const std::string& method,
             std::function<void(const std::shared_ptr<Run>&)> next) {
    const long long price = march.speedUpPrice();
    if (march.time <= 0 || price <= 0) {
        later(run, follow);
        return;
    }
    std::weak_ptr<Run> weak = run;
    // Copied out because march lives in a MarchBook local to the reply handler of follow and is
    // gone by the time the price is confirmed.
    const int64_t troopId = march.troopId;
    PromptView::spendGold(price, [weak, troopId, method, next = std::move(next)] {
        auto r = weak.lock();
        if (!alive(r)) return;
        send(r, "WorldAction", method, Json{{"troopId", troopId}}, [next](const auto& rr, const Json&) { next(rr); });
    });
}

void follow(const std::shared_ptr<Run>& run) {
    send(run, "WorldAction", "getWorldTroopsInfo", Json(), [](const auto& r, const Json& reply) {
        MarchBook book;
        book.reset(reply);
        for (const auto& [id, march] : book.all()) {
            // The reply lists the player's marches; the one of this run is recognised by its
            // target cell.
            if (march.x != r->x || march.y != r->y) continue;
            if (march.type == MarchState::kMarching) {
                // Once sped up, the march is looked up again, and its next state decides whether
                // to go on to the way back.
                speedUp(r, march, "speedUpWroldTroop", [](const auto& rr) { follow(rr); });
            } else if (march.type == MarchState::kReturning) {
                speedUp(r, march, "speedUpWorldTroopBack", [](const auto& rr) { afterReturn(rr); });
            } else {
                engine::logf("FieldHidden: the march at ({}, {}) is in state {}; the run ends", r->x, r->y, march.type);
                state().run.reset();
            }
            return;  // one march followed at a time
        }
        engine::logf("FieldHidden: no march at ({}, {}); the run ends", r->x, r->y);
        state().run.reset();
    });
}

}  // namespace

bool enabled() {
    auto& s = state();
    // Read once and kept, so a changed file is noticed only after reset; a value from setEnabled
    // takes precedence over the file.
    if (!s.enabled) s.enabled = readSetting();
    return *s.enabled;
}

void setEnabled(bool on) { state().enabled = on; }

void caidanKey(int k) {
    auto& s = state();
    const double now = engine::Clock::instance().now();
    std::erase_if(s.taps, [now](const Tap& t) { return now - t.time > kTapWindow; });
    s.taps.push_back({now, k});
    if (s.taps.size() < kSequence.size()) return;
    // Compares the oldest taps in the window, not the latest: were the order 1, 2, 3, then 3, 1,
    // 2, 3 would not match until the first 3 had expired. Taps stay after a match, and caidan1
    // ignores repeats while a run is on.
    if (!std::equal(kSequence.begin(), kSequence.end(), s.taps.begin(),
                    [](int want, const Tap& t) { return want == t.k; })) {
        return;
    }
    caidan1();
}

void caidan1() {
    auto& s = state();
    if (!enabled() || s.run) return;
    // Refuses only a window wider than the defaults at both ends: 1 to 61 does not start, 1 to 60
    // does.
    if (s.levelMin < kDefaultLevelMin && s.levelMax > kDefaultLevelMax) return;
    engine::NodePtr parent = gWorldScene.lock();
    if (!parent) parent = engine::Director::getInstance().getRunningScene();
    auto popup = DescriptView::open(parent, StringTemp::Descript(StringRes::text("hidden_attack_running")));
    if (!popup) {
        engine::log("FieldHidden: no scene for the pop-up; the run does not start");
        return;
    }
    auto run = std::make_shared<Run>();
    run->popup = popup;
    // Has to precede send: the state is the run's lasting owner, and alive accepts a reply only
    // for the run stored here.
    s.run = run;
    send(run, "TroopAction", "getFormation", Json{{"id", kFormationPreset}}, [](const auto& r, const Json& reply) {
        const Json& formation = JsonRecord::field(reply, "formation");
        if (formation.is_array()) {
            for (const Json& slot : formation) {
                // Empty slots are left out of the army.
                if (JsonRecord::getInt(slot, "num") <= 0) continue;
                r->army.push_back(Json{{"i", JsonRecord::getInt(slot, "baseId")},
                                       {"n", JsonRecord::getInt(slot, "num")},
                                       {"p", JsonRecord::getInt(slot, "position")},
                                       {"ci", JsonRecord::getInt(slot, "commander")}});
            }
        }
        waitThenCycle(r);
    });
}

void stop() {
    auto& s = state();
    // Moved out first, so the state already shows no run while the pop-up is being removed.
    auto run = std::move(s.run);
    if (!run) return;
    if (auto popup = run->popup.lock(); popup && popup->getParent()) popup->removeFromParent();
}

// Not a pure query: alive ends the run if its pop-up has been closed.
bool running() { return state().run && alive(state().run); }

void setLevelWindow(int levelMin, int levelMax) {
    // Taken as given; with a minimum above the maximum no hit matches, and cycle goes on
    // searching.
    state().levelMin = levelMin;
    state().levelMax = levelMax;
}

int caidan1Levelmin() { return state().levelMin; }
int caidan1Levelmax() { return state().levelMax; }

// An empty function brings back the built-in generator at the next draw.
void setRandom(RandomInt random) { state().random = std::move(random); }

void reset() {
    // Comes before the state is replaced, because stop needs the stored run to find its pop-up.
    stop();
    state() = State{};
}

}  // namespace FieldHidden

// The entry used by the map's header buttons.
void ManyDialogInfo::caidanKey(int k) { FieldHidden::caidanKey(k); }
void ManyDialogInfo::caidan1() { FieldHidden::caidan1(); }

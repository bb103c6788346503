/*
 * Counts the player state's timers down locally and turns each expired build, production or energy
 * timer into a request to the server. Control runs from tick through later, which delays the call,
 * to one of the request functions, and the reply then comes back through a callback. Because the
 * state can be released while a request is under way, callbacks that write to it look it up again
 * through live instead of keeping a pointer. Toasts do not depend on that lookup.
 */
#include "app/unit/PlayerDataTick.h"

#include <algorithm>
#include <functional>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/unit/Buildings.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace PlayerDataTick {

namespace {

using engine::Json;

// The live state a reply is folded into; null once it has been released.
PlayerState* live() { return PlayerData::hasInstance() ? PlayerData::getInstanse().get() : nullptr; }

std::string unitName(int64_t baseId) {
    // The id is 64-bit while the unit table takes an int, so the range is tested before the cast;
    // an id outside it is treated like one with no row and gives an empty name.
    const Tank::Row* row = baseId > 0 && baseId < 1000000000 ? Tank::get(static_cast<int>(baseId)) : nullptr;
    if (!row) {
        engine::logf("PlayerData: unit {} has no row in the unit table", baseId);
        return {};
    }
    return StringRes::text(row->name);
}

// The callback runs after the current tick has returned, so it has to own what it uses: callers
// capture copies, never references to list elements.
void later(std::function<void()> fn) {
    engine::Director::getInstance().getScheduler().scheduleGlobalOnce([fn = std::move(fn)](float) { fn(); },
                                                                      kSettleDelay);
}

// Counts a time down; true when it crossed zero in this step (above 0 before, 0 or less after).
bool crosses(double time, float delta) { return time > 0 && time - delta <= 0; }

}  // namespace

void tick(PlayerState& s, float delta) {
    // 1. Hostile marches: gone once their time is below 0.
    for (auto& e : s.EnemyIncoming) e.time -= delta;
    s.EnemyIncoming.erase(std::remove_if(s.EnemyIncoming.begin(), s.EnemyIncoming.end(),
                                         [](const EnemyIncomingVO& e) { return e.time < 0; }),
                          s.EnemyIncoming.end());

    // 2. Garrisons on the way: held at 0.
    for (auto& [key, t] : s.FriendTroop) t.time = std::max(0.0, t.time - delta);

    // 3. Energy: the heartbeat brings the new value once the timer runs out.
    if (s.hasBasicData()) {
        const double energy = JsonRecord::getNumber(s.basicData, "energyTime");
        // With 0.5 s left and a step of 0.8 s this schedules the heartbeat, and the next line
        // stores 0. From then on the timer is no longer above 0, so the request is made once.
        if (crosses(energy, delta)) later([] { heart(); });
        if (energy > 0) s.basicData["energyTime"] = std::max(0.0, energy - delta);
    }

    // 4. Base builds: no floor, the completion reply sets the time to 0.
    for (auto& b : s.baseBuild) {
        // Tested before the subtraction, because crosses does its own: 0.5 with a step of 0.8
        // crosses, but the -0.3 left afterwards would not. That also keeps a build waiting below 0
        // from asking again.
        if (crosses(b.time, delta)) {
            later([t = b.templateId, type = b.buildType, db = b.dbId] { buildTimeOver(t, type, db); });
        }
        b.time -= delta;
    }

    // 5. Outskirts builds: a level 0 plot is a new building, else an upgrade.
    for (auto& p : s.outSideBuild) {
        if (crosses(p.time, delta)) {
            if (p.buildLv <= 0) {
                // The whole plot is copied, since this request also needs its blockId.
                later([plot = p] { resBuildTimeOver(plot); });
            } else {
                later([t = p.templateId, type = p.buildType, db = p.dbId] { buildTimeOver(t, type, db); });
            }
        }
        p.time -= delta;
    }

    // 6. Production: every loaded queue, queued entries included.
    for (auto& [key, list] : s.producingTank) {
        for (auto& e : list) {
            // An entry already at 0 has made its request; without this skip it would make another
            // on every tick.
            if (e.remainTime <= 0) continue;
            e.remainTime -= delta;
            if (e.remainTime <= 0) {
                e.remainTime = 0;
                // The key goes along because refreshUnits picks the factory by it.
                later([entry = e, k = key] { refreshUnits(entry, k); });
            }
        }
    }

    // 7. Buffs, 8. resource boosts: held at 0.
    for (auto& b : s.buffInfos) {
        if (b.time > 0) b.time = std::max(0.0, b.time - delta);
    }
    if (s.hasBasicData()) {
        if (auto it = s.basicData.find("resourseBuffVOs"); it != s.basicData.end() && it->is_array()) {
            // Elements are changed in place through the reference, so the remaining times stay
            // inside basicData itself.
            for (auto& boost : *it) {
                if (!boost.is_object()) continue;
                const double t = JsonRecord::getNumber(boost, "time");
                if (t > 0) boost["time"] = std::max(0.0, t - delta);
            }
        }
    }
}

void heart() {
    // Unanswered, it counts the link lost (the request layer reconnects).
    Connect::sendHeartbeat("PlayerAction", "heart", [](const Json& reply) {
        // With another code the record is left alone and no second request goes out.
        if (JsonRecord::getInt(reply, "code") != 1) return;
        Connect::sendMsg(
            "PlayerAction", "getPlayerInfo", Json(),
            [](const Json& info) {
                if (PlayerState* s = live()) s->applyPlayerInfo(info);
            },
            false);
    });
}

void buildTimeOver(int64_t templateId, int64_t buildType, int64_t dbId) {
    // templateId is not sent; it is kept for finishBuild when the reply arrives.
    Connect::sendMsg(
        "BuildAction", "buildlvUpTimeOver", Json{{"type", buildType}, {"dbId", dbId}},
        [templateId](const Json& reply) { Buildings::finishBuild(reply, templateId); },
        false);
}

void resBuildTimeOver(const OutsideBlockVO& plot) {
    Connect::sendMsg(
        "BuildAction", "buildingTimeOver",
        Json{{"buildType", plot.buildType}, {"dbId", plot.dbId}, {"blockId", plot.blockId}},
        [templateId = plot.templateId](const Json& reply) {
            if (PlayerState* s = live()) PlayerDataBuild::resBuildTimeOverFresh(*s, reply);
            // The level is read from the reply, not from the state, so the toast can be built even
            // when no state is live.
            const int64_t lv = JsonRecord::getInt(JsonRecord::field(reply, "outskirtsBlockVO"), "buildLv");
            ScreenHooks::dialogs()->toast(StringRes::format("levelup_info", Buildings::buildingName(templateId), lv));
        },
        false);
}

void refreshUnits(const ProducingTankVO& entry, const std::string& key) {
    // The same text that PlayerState::producingKey builds for building 11.
    const bool refit = key == "key11";
    Connect::sendMsg(
        refit ? "ReformFactoryAction" : "TankFactoryAction", "refWarUnits", Json{{"buildId", entry.buildId}},
        [refit, baseId = entry.baseId](const Json& reply) {
            if (PlayerState* s = live()) {
                // The list replaces all units at once; a reply without one leaves them as they
                // were, and the toast still follows.
                if (const Json& troops = JsonRecord::field(reply, "troops"); troops.is_array()) {
                    s->tanks = JsonRecord::readList<TankVO>(troops);
                }
            }
            ScreenHooks::dialogs()->toast(
                StringRes::format(refit ? "reform_complt" : "produce_complt", unitName(baseId)));
        },
        false);
}

}  // namespace PlayerDataTick

// The player state's countdown tick over a full city: 30 buildings, 10
// production queues, 20 hostile marches and 20 buffs. The tick runs every
// 0.8 s; "period_%" is the tick's time as a share of that period, in
// per cent (goal: under 0.01).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/unit/PlayerDataTick.h"

namespace {

// Times far enough away that no countdown ends while the benchmark runs:
// the tick's own work, without settlement requests.
constexpr double kFar = 1e12;

PlayerState fullCity() {
    PlayerState s;
    s.basicData = engine::Json{{"energyTime", kFar}, {"resourseBuffVOs", engine::Json::array()}};
    for (int i = 0; i < 3; ++i) s.basicData["resourseBuffVOs"].push_back({{"id", i}, {"time", kFar}});
    for (int i = 1; i <= 13; ++i) {
        BaseBuildVO b;
        b.templateId = i;
        b.time = kFar;
        s.baseBuild.push_back(b);
    }
    for (int i = 1; i <= 17; ++i) {
        OutsideBlockVO p;
        p.blockId = i;
        p.templateId = 14 + i % 4;
        p.buildLv = 1;
        p.time = kFar;
        s.outSideBuild.push_back(p);
    }
    for (int q = 0; q < 10; ++q) {
        auto& list = s.producingTank[PlayerState::producingKey(q + 1)];
        for (int e = 0; e < 3; ++e) {
            ProducingTankVO entry;
            entry.buildId = q * 10 + e;
            entry.remainTime = kFar;
            list.push_back(entry);
        }
    }
    for (int i = 0; i < 20; ++i) {
        EnemyIncomingVO m;
        m.troopId = i;
        m.time = kFar;
        s.EnemyIncoming.push_back(m);
        BuffInfoVO b;
        b.templateId = i;
        b.time = kFar;
        s.buffInfos.push_back(b);
    }
    for (int i = 0; i < 5; ++i) {
        FriendTroopVO g;
        g.playerId = i;
        g.time = kFar;
        s.FriendTroop[PlayerState::troopKey(i, 1)] = g;
    }
    return s;
}

void BM_PlayerDataTick(benchmark::State& state) {
    PlayerState s = fullCity();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PlayerDataTick::tick(s, 0.8f);
        benchmark::DoNotOptimize(s.baseBuild.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perTick = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    state.counters["period_%"] = perTick / 0.8 * 100.0;
}
BENCHMARK(BM_PlayerDataTick);

}  // namespace

/*
 * Loads a table of screens from a repeating timer, one per tick, and reports progress by weight.
 * All the state sits in one static object that run, its timer callback and pending share. Each
 * tick takes the front module off the table, so the emptied table is also what turns away a later
 * run.
 */
#include "app/views/PreLoadView.h"

#include <exception>

#include "app/views/accessories/AccessoryPage.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/accessories/WareHourseView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/study/ScienceStudyView.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace PreLoadView {

namespace {

// The weights add up to kTotalWeight: 32 + 68 + 20 + 20 + 130 = 270. Keep them equal when changing
// a module: a larger sum would end the run before the last screens, a smaller one would leave the
// final percent under 30.
std::vector<Module> fullTable() {
    return {
        {"src/app/views/accessories/AccessoryPage", 32, &AccessoryPage::uiLoad},
        {"src/app/views/accessories/WareHourseView", 68, &WareHourseView::uiLoad},
        {"src/app/views/accessories/SupplyLineView", 20, &SupplyLineView::uiLoad},
        {"src/app/views/study/ScienceStudyView", 20, &ScienceStudyView::uiLoad},
        {"src/app/views/combat/MilitaryExerciseView", 130, &MilitaryExerciseView::uiLoad},
    };
}

struct State {
    std::vector<Module> table = fullTable();
    bool running = false;
    int loaded = 0;
    engine::Scheduler::Id tick = 0;
    unsigned generation = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void run(PercentFn onPercent, PercentFn onDone) {
    auto& s = state();
    if (s.table.empty() || s.running) {
        engine::log("PreLoadView: the screens are loaded once per run");
        return;
    }
    s.running = true;
    s.loaded = 0;
    const unsigned gen = s.generation;
    s.tick = engine::Director::getInstance().getScheduler().scheduleGlobal(
        [gen, onPercent = std::move(onPercent), onDone = std::move(onDone)](float) {
            auto& s = state();
            // After resetForTests the generation differs, so a timer from before it leaves the new
            // state untouched.
            if (gen != s.generation || s.table.empty()) return;
            // The module is copied out and removed before it loads, so a screen that fails is not
            // tried again.
            Module next = s.table.front();
            s.table.erase(s.table.begin());
            engine::logf("PreLoadView: loading {}", next.name);
            // A screen that fails to load still counts, so the bar completes.
            try {
                if (next.uiLoad) next.uiLoad();
            } catch (const std::exception& ex) {
                engine::logf("PreLoadView: {} failed: {}", next.name, ex.what());
            } catch (...) {
                engine::logf("PreLoadView: {} failed", next.name);
            }
            s.loaded += next.weight;
            // The cast keeps the fraction, as 32 / 270 in integers is 0. The first screen gives 32
            // / 270 * 30, about 3.6, and the second 100 / 270 * 30, about 11.1.
            const double percent = static_cast<double>(s.loaded) / kTotalWeight * kPercentShare;
            if (onPercent) onPercent(percent);
            if (s.loaded < kTotalWeight && !s.table.empty()) return;
            engine::Director::getInstance().getScheduler().unschedule(s.tick);
            s.tick = 0;
            s.running = false;
            s.table.clear();
            if (onDone) onDone(percent);
        },
        static_cast<float>(kTickInterval));
}

const std::vector<Module>& pending() { return state().table; }

void resetForTests() {
    auto& s = state();
    // The generation is carried over by hand, because State{} alone would set it back to 0 and an
    // old timer could match again.
    const unsigned gen = s.generation + 1;
    s = State{};
    s.generation = gen;
}

}  // namespace PreLoadView

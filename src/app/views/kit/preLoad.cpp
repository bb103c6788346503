#include "app/views/kit/preLoad.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <unordered_map>

#include "app/util/StringTemp.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

namespace {

using engine::NodePtr;

struct Entry {
    const preLoad::Template* def = nullptr;
    NodePtr root;  // held until the fill is complete
    NodePtr tmpl;  // held for the rest of the run
    // Both lists have their front at index 0.
    std::deque<NodePtr> cloneObjects;
    std::deque<NodePtr> usedObjects;
    // Fresh copies the warm-up made for want of a free one, told in one line.
    size_t freshInWarmUp = 0;
};

struct Pool {
    bool started = false;
    bool initialised = false;
    bool filled = false;
    std::vector<Entry> entries;
    // The onrelease hooks of copies in use, by copy.
    std::unordered_map<const engine::Node*, preLoad::Hook> hooks;
    preLoad::ClockFn clock;
    engine::Scheduler::Id tickId = 0;
    // While the warmers run: they build whole lists at once, past what the
    // pool holds by design, which is no shortage worth a line a copy.
    bool warming = false;
    // Bumped by resetForTests so that timers of an earlier run do nothing.
    unsigned generation = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}

double readClock() {
    auto& p = pool();
    return p.clock ? p.clock() : engine::Clock::instance().now();
}

Entry* findEntry(std::string_view name) {
    for (auto& e : pool().entries) {
        if (name == e.def->name) return &e;
    }
    return nullptr;
}

// Steps from the root along the child names; null (logged) when one is missing.
NodePtr walkPath(const NodePtr& root, const preLoad::Template& def) {
    NodePtr at = root;
    for (const auto& name : StringTemp::Split(def.cloneObjectsName, ",")) {
        NodePtr next = at ? at->getChildByName(name) : nullptr;
        if (!next) {
            engine::logf("preLoad: {} has no child \"{}\" on the path \"{}\"", def.csbName, name, def.cloneObjectsName);
            return nullptr;
        }
        at = next;
    }
    return at;
}

// A callback of a screen: what it throws is logged, the pool's lists stay whole.
void runGuarded(const std::function<void()>& fn, std::string_view what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& ex) {
        engine::logf("preLoad: {} failed: {}", what, ex.what());
    } catch (...) {
        engine::logf("preLoad: {} failed", what);
    }
}

}  // namespace

const std::vector<preLoad::Template>& preLoad::registry() {
    static const std::vector<Template> r = {
        {"TaskModel", "res/csd/public/TaskModel.csb", "Panel_1", 10},
        {"daytask", "res/csd/mission/ui_mission_main.csb", "panel_daily,panel_daily", 20},
        {"buildtank", "res/csd/public/ProduceItem.csb", "content", 1},
        {"bagItem", "res/csd/public/BagAndStore.csb", "Image_BagItemModel", 10},
        {"storeItem", "res/csd/public/BagAndStore.csb", "Image_StoreItemModel", 16},
        {"vipPkg", "res/csd/vip/ui_vip_main.csb", "panel_vip_package", 10},
        {"ArmyGroupStoreItem", "res/csd/army_group/ui_army_group_store.csb", "panel_tmpitem", 20},
        {"PlayerInfoBuilder", "res/csd/public/BuilderInfo.csb", "Panel_1", 30},
        {"PlayerInfoMilitary", "res/csd/public/Military.csb", "Panel_1", 20},
        {"PlayerInfoSkill", "res/csd/public/PlayerOneSkill.csb", "Panel_1", 12},
        {"CharInfo", "res/csd/public/Chapters_Info.csb", "Panel_Item", 16},
        {"ArmyGroupListItem", "csd/army_group/ui_army_group_main.csb", "panel_group_list,panel_attack_other", 10},
        {"mapTile", "csd/world/ui_world_main.csb", "panel_building", 20},
        {"BuildingResItem", "res/csd/public/ResNeedItem.csb", "content", 5},
    };
    return r;
}

void preLoad::start(Progress onProgress, Done onComplete) {
    auto& p = pool();
    if (p.started) {
        engine::log("preLoad: already started; the pool is filled once per run");
        return;
    }
    p.started = true;
    init();
    load(std::move(onProgress), std::move(onComplete));
    const unsigned gen = p.generation;
    engine::Director::getInstance().getScheduler().scheduleGlobal(
        [gen](float) {
            if (gen == pool().generation) updateRelese();
        },
        0);
}

void preLoad::init() {
    auto& p = pool();
    if (p.initialised) return;
    p.initialised = true;
    p.entries.clear();
    for (const auto& def : registry()) {
        Entry e;
        e.def = &def;
        auto layout = engine::LayoutLoader::load(def.csbName);
        e.root = layout.root;
        e.tmpl = e.root ? walkPath(e.root, def) : nullptr;
        // A template that cannot be found counts as filled, so the fill still
        // completes; getPanel gives nothing for it.
        if (!e.tmpl) engine::logf("preLoad: no template for {}; it hands out nothing", def.name);
        p.entries.push_back(std::move(e));
    }
}

void preLoad::load(Progress onProgress, Done onComplete) {
    auto& p = pool();
    int total = 0;
    for (const auto& e : p.entries) total += e.def->maxNum;
    const unsigned gen = p.generation;
    auto& scheduler = engine::Director::getInstance().getScheduler();
    p.tickId = scheduler.scheduleGlobal(
        [gen, total, onProgress = std::move(onProgress), onComplete = std::move(onComplete)](float) {
            auto& p = pool();
            if (gen != p.generation || p.filled) return;
            const double t0 = readClock();
            int count = 0;
            for (auto& e : p.entries) {
                const size_t maxNum = static_cast<size_t>(e.def->maxNum);
                if (!e.tmpl || e.cloneObjects.size() >= maxNum) {
                    count += e.def->maxNum;
                    continue;
                }
                bool outOfTime = false;
                while (e.cloneObjects.size() < maxNum) {
                    e.cloneObjects.push_front(e.tmpl->clone());
                    if (readClock() - t0 > kTickBudget) {
                        outOfTime = true;
                        break;
                    }
                }
                if (outOfTime) {
                    count += static_cast<int>(std::min(e.cloneObjects.size(), maxNum));
                    break;
                }
                count += e.def->maxNum;
            }
            const int progress = total > 0 ? count * 100 / total : 100;
            if (onProgress) onProgress(progress);
            if (progress < 100) return;
            p.filled = true;
            engine::Director::getInstance().getScheduler().unschedule(p.tickId);
            p.tickId = 0;
            runGuarded(onComplete, "the completion callback");
            complete();
        },
        static_cast<float>(kTickInterval));
}

namespace {

struct Warmer {
    std::string name;
    preLoad::Hook fn;
};

std::vector<Warmer>& warmers() {
    static std::vector<Warmer> list;
    return list;
}

}  // namespace

void preLoad::addWarmer(const std::string& name, Hook fn) {
    for (auto& w : warmers()) {
        if (w.name == name) {
            w.fn = std::move(fn);
            return;
        }
    }
    warmers().push_back({name, std::move(fn)});
}

std::vector<std::string> preLoad::warmerNames() {
    std::vector<std::string> out;
    for (const auto& w : warmers()) out.push_back(w.name);
    return out;
}

void preLoad::complete() {
    // A copy: a warmer may register another.
    const std::vector<Warmer> list = warmers();
    pool().warming = true;
    for (const auto& w : list) runGuarded(w.fn, "the warm-up of " + w.name);
    pool().warming = false;
    for (auto& e : pool().entries) {
        if (e.freshInWarmUp == 0) continue;
        engine::logf("preLoad: {}: the warm-up made {} copies past the pool's {}", e.def->name, e.freshInWarmUp,
                     e.def->maxNum);
        e.freshInWarmUp = 0;
    }
    // Only the templates stay: out of their layouts, so that none points at a
    // parent that is gone.
    for (auto& e : pool().entries) {
        if (e.tmpl) e.tmpl->removeFromParent(false);
        e.root.reset();
    }
}

engine::NodePtr preLoad::getPanel(const std::string& typeName) {
    Entry* e = findEntry(typeName);
    if (!e || !e->tmpl) {
        engine::logf("preLoad: no template \"{}\"", typeName);
        return nullptr;
    }
    NodePtr copy;
    if (e->cloneObjects.empty()) {
        copy = e->tmpl->clone();
        if (pool().warming) {
            ++e->freshInWarmUp;
        } else {
            engine::logf("preLoad: {} taken without a free copy", typeName);
        }
    } else {
        engine::logf("preLoad: {} taken, {} free", typeName, e->cloneObjects.size());
        copy = std::move(e->cloneObjects.front());
        e->cloneObjects.pop_front();
    }
    e->usedObjects.push_front(copy);
    return copy;
}

void preLoad::updateRelese() {
    auto& p = pool();
    // A hook that runs a pass itself finds nothing to do.
    static bool passing = false;
    if (passing) return;
    passing = true;
    for (auto& e : p.entries) {
        if (e.usedObjects.empty()) continue;
        // Walked apart from the list, so that a hook may take copies meanwhile.
        std::deque<NodePtr> walk;
        walk.swap(e.usedObjects);
        std::deque<NodePtr> still;
        // Front first: the copy taken last comes back first, so a list that
        // is emptied and refilled gets its rows back in their old order.
        for (auto& copy : walk) {
            if (copy->getParentPtr()) {
                still.push_back(std::move(copy));
                continue;
            }
            if (auto it = p.hooks.find(copy.get()); it != p.hooks.end()) {
                Hook hook = std::move(it->second);
                p.hooks.erase(it);
                runGuarded(hook, e.def->name);
            }
            e.cloneObjects.push_front(std::move(copy));
            engine::logf("preLoad: {} back, {} free", e.def->csbName, e.cloneObjects.size());
        }
        // Copies taken by a hook are the newest and stay in front.
        for (auto& copy : still) e.usedObjects.push_back(std::move(copy));
    }
    passing = false;
}

void preLoad::setOnRelease(const engine::NodePtr& copy, Hook fn) {
    if (copy) {
        for (const auto& e : pool().entries) {
            if (std::find(e.usedObjects.begin(), e.usedObjects.end(), copy) != e.usedObjects.end()) {
                pool().hooks[copy.get()] = std::move(fn);
                return;
            }
        }
    }
    engine::log("preLoad: a release hook for a node that is not a copy in use is ignored");
}

bool preLoad::isStarted() { return pool().started; }

bool preLoad::isFilled() { return pool().filled; }

size_t preLoad::freeCount(std::string_view typeName) {
    const Entry* e = findEntry(typeName);
    return e ? e->cloneObjects.size() : 0;
}

size_t preLoad::usedCount(std::string_view typeName) {
    const Entry* e = findEntry(typeName);
    return e ? e->usedObjects.size() : 0;
}

std::vector<engine::NodePtr> preLoad::freeCopies(std::string_view typeName) {
    const Entry* e = findEntry(typeName);
    if (!e) return {};
    return {e->cloneObjects.begin(), e->cloneObjects.end()};
}

void preLoad::setClock(ClockFn clock) { pool().clock = std::move(clock); }

void preLoad::resetForTests() {
    auto& p = pool();
    const unsigned gen = p.generation + 1;
    p = Pool{};
    p.generation = gen;
}

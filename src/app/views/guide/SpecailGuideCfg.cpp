#include "app/views/guide/SpecailGuideCfg.h"

#include <map>
#include <memory>

#include "app/scenes/WorldScene.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/buff/ResInfo.h"
#include "app/views/buildings/ResBuild.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Log.h"

namespace SpecailGuideCfg {
namespace {

using Next = std::function<void()>;

std::shared_ptr<WorldScene> city() { return std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock()); }

// The outskirts page, its right column folded away, unless the city is there.
void toOutskirts() {
    auto c = city();
    if (!c || c->BgPage == WorldScene::kOutsidePage) return;
    c->R1Hide();
    c->BgPage = WorldScene::kOutsidePage;
    c->TurnBgQuest();
}

// After the delay, opens the row of the outskirts build list that ended the
// step, then goes on; a list gone meanwhile opens nothing.
Hook openBuildRow(int row, bool outskirtsFirst) {
    Hook h;
    if (outskirtsFirst) h.before = toOutskirts;
    h.atEnd = [row](const engine::NodePtr& obj, Next next) {
        std::weak_ptr<ResBuild> weak = std::dynamic_pointer_cast<ResBuild>(obj);
        if (weak.expired()) engine::logf("SpecailGuideCfg: no build list to open row {} of", row);
        NodeTranslator::deltaDo(kRowOpenDelay, [weak, row, next = std::move(next)] {
            if (auto list = weak.lock()) list->expandIndex(row);
            next();
        });
    };
    return h;
}

std::map<int, Hook> build() {
    std::map<int, Hook> hooks;
    // The factory window opened in step 1 closes (its close event is heard
    // while this step is still current, so it ends nothing); 2 s blocked.
    hooks[2].atEnd = [](const engine::NodePtr&, Next next) {
        if (auto view = PanelTabLayer::__CurView.lock()) view->close();
        NodeTranslator::showInterceptView(kFactoryCloseBlock, std::move(next));
    };
    hooks[3].atEnd = [](const engine::NodePtr& obj, Next next) {
        if (auto factory = std::dynamic_pointer_cast<TankFactory>(obj)) {
            factory->setTabSelect(2);
            factory->setMaxProduceNum(1);
            factory->expandIndex(0);
        } else {
            engine::log("SpecailGuideCfg: step 3 ended without the tank factory window");
        }
        next();
    };
    hooks[11].atEnd = [](const engine::NodePtr&, Next next) {
        NodeTranslator::deltaDo(kMissionRemoveDelay, [next = std::move(next)] {
            if (auto c = city()) c->removeMission();
            next();
        });
    };
    hooks[12].atEnd = [](const engine::NodePtr&, Next next) {
        if (auto c = city()) c->R1Hide();
        next();
    };
    hooks[13] = openBuildRow(0, false);
    hooks[15] = openBuildRow(1, true);
    hooks[17] = openBuildRow(2, true);
    hooks[31].atEnd = [](const engine::NodePtr&, Next next) {
        ResInfo::close();
        next();
    };
    return hooks;
}

}  // namespace

const Hook* get(int step) {
    static const std::map<int, Hook> hooks = build();
    auto it = hooks.find(step);
    return it == hooks.end() ? nullptr : &it->second;
}

}  // namespace SpecailGuideCfg

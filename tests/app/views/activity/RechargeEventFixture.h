#pragma once

#include <string>

#include "app/data/gUIeffect.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

// A stand-in activity centre that counts its list reloads.
class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// The recharge-tied event windows' fixture: a centre on the scene, a player
// record, and readers of the windows' buttons, bars and texts.
class RechargeEventFixture : public ActivityFixture {
protected:
    void SetUp() override {
        ActivityFixture::SetUp();
        hub = std::make_shared<CountingHub>();
        centre = hub;
        scene()->addChild(centre);
        setPlayerRecord(Json{{"gold", 1000}, {"vipLv", 3}, {"crystal", 0}, {"lv", 10}});
    }
    template <typename T>
    std::shared_ptr<T> window(const char* name) {
        return std::dynamic_pointer_cast<T>(centre->getChildByName(name));
    }
    static std::shared_ptr<engine::Button> button(const engine::NodePtr& root, const std::string& name) {
        return root ? std::dynamic_pointer_cast<engine::Button>(root->seekNodeByName(name)) : nullptr;
    }
    static bool lit(const std::shared_ptr<engine::Button>& b) {
        return b && b->getChildByName(std::string(gUIeffect::effect(gUIeffect::kRotatingGlow))) != nullptr;
    }
    static float percent(const engine::NodePtr& root, const std::string& name) {
        auto bar = root ? std::dynamic_pointer_cast<engine::LoadingBar>(root->seekNodeByName(name)) : nullptr;
        return bar ? bar->getPercent() : -1;
    }
    static std::string titleOf(const std::shared_ptr<engine::Button>& b) { return b ? b->getTitleText() : "<none>"; }
    // The recharge window on the main city, or null.
    engine::NodePtr rechargeWindow() {
        for (const auto& c : scene()->getChildren())
            if (c->typeName() == "Recharge") return c;
        return nullptr;
    }
    std::string text(const std::string& key) { return StringRes::text(key); }

    std::shared_ptr<CountingHub> hub;
    engine::NodePtr centre;
};

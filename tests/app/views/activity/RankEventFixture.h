/*
 * Gives ranking-event tests a hub on the scene and static readers for the nodes of their windows.
 * SetUp makes a new hub for each test, so its reload count starts at 0.
 */
#pragma once

#include <memory>
#include <string>

#include "app/views/activity/ActivityFixture.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Text.h"

// A stand-in activity centre that counts its list reloads, on the fixture's scene.
class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<CountingHub> make() { return std::shared_ptr<CountingHub>(new CountingHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

class RankEventFixture : public ActivityFixture {
protected:
    // The base SetUp runs first, since the hub is added to the scene that the base fixture
    // provides.
    void SetUp() override {
        ActivityFixture::SetUp();
        hub = CountingHub::make();
        scene()->addChild(hub);
    }
    static std::shared_ptr<engine::Button> button(const engine::NodePtr& root, const std::string& name) {
        return root ? engine::nodeCast<engine::Button>(root->seekNodeByName(name)) : nullptr;
    }
    // Black stands for a null root, a missing node or a node that is not a Text.
    static engine::Color3B colorOf(const engine::NodePtr& root, const std::string& name) {
        auto t = root ? engine::nodeCast<engine::Text>(root->seekNodeByName(name)) : nullptr;
        if (!t) return {0, 0, 0};
        const auto c = t->getTextColor();
        return {c.r, c.g, c.b};
    }
    std::shared_ptr<CountingHub> hub;
};

// The buttons of the city's top bar and middle layer against the devserver's
// demo city: a tap on each opens its own window (or, for a window not built
// yet, the toast naming it), and the sign-in button follows the sign-in state.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/Director.h"

namespace {

using Strings = std::vector<std::string>;

class WorldSceneHudTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        for (const char* name : {"chatShowTopBtn", "chatShow"}) {
            if (auto n = city->getChildByName(name)) n->setVisible(false);
        }
    }
    void TearDown() override {
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    static std::string notOpen(const char* window) {
        return "toast " + StringRes::format(NotOpenYet::kTextKey, NotOpenYet::displayName(window));
    }
    static std::string window(const char* type) { return std::string("window ") + type; }
    Strings toastTexts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // What a tap on the node led to: the windows it added to the city (by
    // kind) and the toasts it showed, after its requests were answered.
    Strings tapped(const engine::NodePtr& button) {
        const auto children = city->getChildren();
        const size_t toasts = toastTexts().size();
        tap(button);
        advance(0.4);
        pumpUntil([] { return false; }, 10);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        Strings out;
        for (const auto& c : city->getChildren()) {
            // A window may bring a plain shade or touch guard along: only the game's windows count.
            const std::string kind = c->typeName();
            const bool plain = kind == "Node" || kind == "Layout" || kind == "Layer" || kind == "LayerColor";
            if (!plain && std::find(children.begin(), children.end(), c) == children.end()) out.push_back(window(kind.c_str()));
        }
        const Strings now = toastTexts();
        for (size_t i = toasts; i < now.size(); ++i) out.push_back("toast " + now[i]);
        return out;
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(WorldSceneHudTest, EachButtonOfTheTopBarAndTheMiddleLayerOpensItsOwnWindow) {
    struct Case {
        const char* layer;  // "top", "middle" or "bottom"
        const char* node;
        std::optional<long long> signIn;
        Strings opened;
    };
    const Case cases[] = {
        {"middle", "Buttonjiangli_10", {}, {notOpen("MilitaryExerciseAward")}},
        {"middle", "Button_L1", {}, {window("BuffInfo")}},
        {"middle", "Button_L2", {}, {notOpen("LotteryMainView")}},
        {"middle", "Button_L5", {}, {notOpen("MainActivity")}},
        {"middle", "panel_women", {}, {window("AssistantView")}},
        // The sign-in: seven days in state 1, thirty days in state 2, nothing otherwise.
        {"middle", "Button_L3", 1, {notOpen("Sign7Days")}},
        {"middle", "Button_L3", 2, {notOpen("Sign30Days")}},
        {"middle", "Button_L3", 0, {}},
        {"middle", "Button_L3", 3, {}},
        {"top", "Button_1", {}, {window("ResInfo")}},
        {"top", "Button_2", {}, {window("PlayerInfo")}},
        {"top", "Button_3", {}, {notOpen("VipInfo")}},
        {"top", "Button_4", {}, {window("ForceUpgrade")}},
        {"bottom", "ListView_1/Button_task", {}, {window("TaskInfo")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.signIn ? " in sign-in state " + std::to_string(*c.signIn) : ""));
        if (c.signIn) pd()->signOr7day = *c.signIn;
        const std::string layer = c.layer;
        const auto& ui = layer == "top" ? city->topUI() : layer == "middle" ? city->MiddleUI() : city->BottomUI();
        auto button = ui.find(c.node);
        ASSERT_NE(button, nullptr);
        const Strings opened = tapped(button);
        EXPECT_EQ(opened, c.opened);
        const auto children = city->getChildren();
        for (const auto& child : children) {
            if (std::find_if(opened.begin(), opened.end(), [&](const std::string& o) {
                    return o == window(child->typeName().c_str());
                }) != opened.end()) {
                child->removeFromParent();
            }
        }
        const auto notes = director().getNotificationNode()->getChildren();
        for (const auto& n : notes) n->removeFromParent();
        AssistantGuide::over();
        city->PlayerInfo = nullptr;
        city->TaskInfo = nullptr;
        advance(0.4);
    }
}

TEST_F(WorldSceneHudTest, TheRechargeButtonOpensTheRechargeOnTheCity) {
    // The recharge window is not built yet: its entry point names the parent it was asked to open on.
    clearLog();
    tap(city->topUI().find("Button_5"));
    EXPECT_TRUE(logContains("Recharge: show on \"" + city->getName() + "\""));
}

}  // namespace

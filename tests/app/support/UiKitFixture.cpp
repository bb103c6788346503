/*
 * Prepares a scene with a tap-counting probe and gives tests helpers to touch, read and answer
 * what a view shows. SetUp resets state that outlives a fixture, such as the current dialog, the
 * player data and the string lookup, and TearDown resets it again for the next test. Requests flow
 * through the sink into sent, where lastSent() finds them and answer() runs their callbacks.
 */
#include "app/support/UiKitFixture.h"

#include <gtest/gtest.h>

#include "engine/Text.h"

#include "app/NotificationNode.h"
#include "app/cfg/StringRes.h"
#include "app/unit/Player.h"
#include "app/unit/PlayerData.h"
#include "app/util/ScreenHooks.h"
#include "app/views/ScreenRegistry.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"

void UiKitFixture::SetUp() {
    EngineFixture::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.addSearchPath("res/");
    files.addSearchPath("src/");
    director().setNotificationNode(notification::create());
    StringRes::reset();
    PromptView::CurrentView.reset();
    PlayerData::Relese();
    registerScreenHooks();
    Player::load();
    // The sink captures this, so TearDown has to remove it before the fixture is gone.
    Connect::setSink([this](const Connect::Request& r) { sent.push_back(r); });

    probe = engine::Button::create();
    probe->setName("probe");
    probe->ignoreContentAdaptWithSize(false);
    probe->setContentSize({640, 1136});
    probe->setAnchorPoint({0, 0});
    probe->addClickEventListener([this](engine::Widget*) { ++probeTaps; });
    // With anchor 0,0 and no position set, the button spans 640 by 1136 from the scene's origin;
    // order -100 puts it behind siblings of a higher order.
    scene()->addChild(probe, -100);
}

void UiKitFixture::TearDown() {
    Connect::setSink({});
    Connect::closeLoad();
    ScreenHooks::reset();
    PlayerData::Relese();
    PromptView::CurrentView.reset();
    StringRes::reset();
    probe.reset();
    EngineFixture::TearDown();
}

void UiKitFixture::tapAt(const engine::Vec2& world, int touchId) {
    director().getTouchDispatcher().touchBegan(touchId, world);
    director().getTouchDispatcher().touchEnded(touchId, world);
}

void UiKitFixture::tap(const engine::NodePtr& n, int touchId) {
    // A failure here leaves tap() but not the calling test body, which goes on.
    ASSERT_NE(n, nullptr);
    const auto& size = n->getContentSize();
    tapAt(n->convertToWorldSpace({size.width / 2, size.height / 2}), touchId);
}

engine::NodePtr UiKitFixture::node(const std::string& name) {
    auto running = director().getRunningScene();
    auto n = running ? running->findByPath(name) : nullptr;
    EXPECT_NE(n, nullptr) << "no node " << name;
    return n;
}

bool UiKitFixture::probeTapGetsThrough() {
    int before = probeTaps;
    // Touch id 99 keeps this tap apart from one a test still holds under the default id 1.
    tapAt({320, 568}, 99);
    return probeTaps > before;
}

int UiKitFixture::effectsPlayed(const std::string& name) const {
    int count = 0;
    for (const auto& line : engine::Audio::getInstance().recordedCalls()) {
        // A prefix match; the space after the name keeps "tap" from counting a line for "tap2".
        if (line.rfind("playEffect " + name + " ", 0) == 0) ++count;
    }
    return count;
}

void UiKitFixture::setPlayerRecord(const engine::Json& record) { PlayerData::getInstanse()->basicData = record; }

std::string UiKitFixture::dialogTextAt(const std::string& path) {
    auto p = PromptView::currentPage();
    auto n = p ? p->findByPath(path) : nullptr;
    // A missing dialog or node is no failure here, unlike in textAt(), so a test can check that no
    // dialog is open.
    return n && n->textContent() ? *n->textContent() : std::string("<none>");
}

void UiKitFixture::tapDialogAt(const std::string& path) {
    auto p = PromptView::currentPage();
    ASSERT_NE(p, nullptr);
    tap(p->findByPath(path));
}

std::string UiKitFixture::textAt(const engine::NodePtr& root, const std::string& path) {
    auto n = root ? root->findByPath(path) : nullptr;
    EXPECT_NE(n, nullptr) << path;
    return n && n->textContent() ? *n->textContent() : std::string("<none>");
}

std::string UiKitFixture::textNamed(const engine::NodePtr& root, const std::string& name) {
    auto t = root ? std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name)) : nullptr;
    return t ? t->getString() : std::string("<none>");
}

const Connect::Request* UiKitFixture::lastSent(const std::string& method) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        // Points into sent, so a further request may move the vector and leave the pointer
        // dangling.
        if (it->method == method) return &*it;
    }
    return nullptr;
}

void UiKitFixture::answer(const std::string& method, const engine::Json& body) {
    const auto* r = lastSent(method);
    ASSERT_NE(r, nullptr) << "no " << method << " sent";
    // A copy: the callback may send again and move the list.
    auto callback = r->callback;
    callback(body);
}

#include "app/scenes/WorldScene.h"

#include "app/IPConfig.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "app/util/Connect.h"
#include "app/util/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/RegisterCleanUp.h"
#include "app/util/SDKPlatform.h"
#include "app/util/StringTemp.h"
#include "app/util/statistics.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

std::weak_ptr<engine::Scene> gWorldScene;

namespace {

using engine::Json;

bool guideRunning() { return NoviceGuide::getState().value_or(false); }

std::string shortNumber(double value) {
    Json n = StringTemp::toNum(value);
    return n.is_string() ? n.get<std::string>() : JsonRecord::dump(n);
}

void setText(const engine::LayoutResult& layout, const char* name, const std::string& text) {
    if (auto t = layout.find<engine::Text>(name)) t->setString(text);
}

// The pay confirmation: the only place where gold paid through the channel
// SDK is credited.
void onTradeFinished(const Json& data, int) {
    if (JsonRecord::getInt(data, "state", -1) != 1) return;
    if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) {
        engine::log("WorldScene: payment confirmed without a player record");
        return;
    }
    auto pd = PlayerData::getInstanse();
    for (const char* key : {"vipExp", "vipLv", "gold", "firstPay"}) {
        if (const Json& v = JsonRecord::field(data, key); v.is_number()) pd->setBasicField(key, v);
    }
    PromptView::type1("", StringRes::text("pay_success"), StringRes::text("ok"));
}

void onLvUp(const Json& data, int) {
    if (!PlayerData::hasInstance()) return;
    auto pd = PlayerData::getInstanse();
    pd->notifyLvUp(data);
    const int64_t lv = pd->basic().lv;
    engine::logf("WorldScene: level up to {}", lv);
    FlyWordPrompt::prompt(StringRes::format("text_level_up", lv));
    SDKPlatform::initRole();
}

// The full clean-up of the session's state, run when the login scene is
// entered. Each city adds one; running it twice does nothing more.
void fullCleanUp() {
    gChatMainView.reset();
    PlayerData::Relese();
    ChatServer::disconect();
}

}  // namespace

std::shared_ptr<engine::Scene> WorldScene::create(const Json&) {
    auto scene = std::shared_ptr<WorldScene>(new WorldScene());
    scene->init();
    return scene;
}

std::shared_ptr<WorldScene> WorldScene::current() { return std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock()); }

void WorldScene::BaseQuest(bool isShowUI) {
    if (gWorldScene.expired()) return;
    Connect::sendMsg("InterfaceAction", "loadInterface", Json(), &WorldScene::applyBase, isShowUI);
}

void WorldScene::init() {
    setName("WorldScene");
    auto self = std::static_pointer_cast<engine::Scene>(ptr());
    Common::initBackKey(self);
    // Before anything else: the city's own parts and the caller look it up.
    gWorldScene = self;

    baseBg_ = engine::LayoutLoader::load(kBaseLayout);
    topUI_ = engine::LayoutLoader::load(kTopLayout);
    middleUI_ = engine::LayoutLoader::load(kMiddleLayout);
    bottomUI_ = engine::LayoutLoader::load(kBottomLayout);
    for (const auto* layout : {&baseBg_, &topUI_, &middleUI_, &bottomUI_}) {
        if (layout->root) addChild(layout->root);
    }
    initBottomBtn();
    registerPushes();
    RegisterCleanUp::register_(&fullCleanUp, true, "WorldScene");
    FreshTopPage();
    BaseQuest(true);
}

void WorldScene::initBottomBtn() {
    auto list = bottomUI_.find<engine::ListView>("ListView_1");
    if (!list) return;
    if (SDKPlatform::getSDKId() == kSdkWithoutLastEntry && list->getItemCount() > 0) {
        list->removeItem(static_cast<long>(list->getItemCount()) - 1);
    }
    if (gExchange_btn == 0) {
        if (auto exchange = std::dynamic_pointer_cast<engine::Widget>(list->seekNodeByName("Button_9"))) {
            const long index = list->getIndex(exchange);
            if (index >= 0) list->removeItem(index);
        }
    }
}

void WorldScene::registerPushes() {
    Connect::register_("notifyTradeFinished", &onTradeFinished);
    Connect::register_("notifyLvUp", &onLvUp);
}

void WorldScene::onEnter() {
    engine::Scene::onEnter();
    gWorldScene = std::static_pointer_cast<engine::Scene>(ptr());
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
}

void WorldScene::onExit() {
    engine::Scene::onExit();
    MyAudio::StopBgMusic();
    // A city that replaced this one has already taken the name.
    if (gWorldScene.lock().get() == this) gWorldScene.reset();
    statistics::sendExit();
}

void WorldScene::applyBase(const Json& reply) {
    if (!PlayerData::hasInstance()) {
        engine::log("WorldScene: base reload after the session ended; ignored");
        return;
    }
    auto pd = PlayerData::getInstanse();
    pd->FriendTroop.clear();
    pd->applyLoadInterface(reply);
    // The online gift is collected through its own view, never straight away.
    if (pd->timeGiftVO.is_object()) pd->timeGiftVO["canAttach"] = false;
    if (auto city = current()) city->FreshTopPage();
    ChatServer::connect();
    statistics::sendLogin();
}

void WorldScene::FreshTopPage() {
    if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) return;
    const BasicData basic = PlayerData::getInstanse()->basic();
    setText(topUI_, "Text_Name", basic.name);
    setText(topUI_, "Text_Level", "Lv." + std::to_string(basic.lv));
    setText(topUI_, "Text_gold", shortNumber(static_cast<double>(basic.gold)));
}

void WorldScene::freshQuick() {
    Connect::sendMsg(
        "InterfaceAction", "getShortcutInfo", Json(),
        [](const Json& reply) {
            if (PlayerData::hasInstance()) PlayerData::getInstanse()->ShortcutVO = reply;
        },
        false);
}

void WorldScene::getGametips() {
    Connect::sendMsg(
        "InterfaceAction", "getGametips", Json(),
        [](const Json& reply) {
            if (PlayerData::hasInstance()) PlayerData::getInstanse()->getGametipsVO = reply;
        },
        false);
}

void WorldScene::CheckSpaceOutSide() {
    auto prompt = middleUI_.find("panel_prompt");
    if (!prompt) return;
    bool emptyPlot = false;
    if (PlayerData::hasInstance()) {
        for (const auto& block : PlayerData::getInstanse()->outSideBuild) {
            if (block.templateId == 0) {
                emptyPlot = true;
                break;
            }
        }
    }
    prompt->setVisible(emptyPlot && !guideRunning());
    if (!prompt->isVisible()) return;
    // Both links hide the prompt; the second will lead to the outskirts page
    // once the city has one.
    std::weak_ptr<engine::Node> weak = prompt;
    for (const char* name : {"text_01", "text_02"}) {
        auto link = std::dynamic_pointer_cast<engine::Widget>(engine::LayoutLoader::lookup(prompt, name));
        if (!link) continue;
        link->setTouchEnabled(true);
        DialogUtil::onTouchEnded(link, [weak] {
            if (auto p = weak.lock()) p->setVisible(false);
        });
    }
}

void WorldScene::NoviceGuideWomenshow() {
    if (auto women = middleUI_.find("panel_women")) women->setVisible(!guideRunning());
}

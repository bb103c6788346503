/*
 * Builds a scene whose buttons open the shared dialogs, toasts and flashes, all driven by one
 * table. The table's order fixes both the list of names a caller gets and each button's place in a
 * two-column grid. A tap runs the row's function with the live scene and button, and callbacks
 * passed to the dialogs report the outcome as a toast. Sample player values go in before the first
 * button is built.
 */
#include "app/devtools/DialogGallery.h"

#include <functional>
#include <iterator>
#include <utility>

#include "app/AppBase.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace DialogGallery {

namespace {

// One row of the table. The name is the node name a script taps, the caption only the label: the
// flash row is tapped as gallery_flash but reads changeColor. Both pointers are kept as they are,
// so the text must outlive the table, as string literals do.
struct Entry {
    const char* name;
    const char* caption;
    std::function<void(const std::shared_ptr<engine::Scene>&, const std::shared_ptr<engine::Button>&)> open;
};

void report(const std::string& what) { FlyWordPrompt::prompt(what); }

// Built on the first call and then shared by reference, so buttonNames() and create() see the same
// rows in the same order. The functions run on a tap, so the StringRes texts are looked up then,
// not when the table is built.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> e = {
        {"gallery_type1", "type1",
         [](auto&, auto&) {
             PromptView::type1(StringRes::text("notice"), "这是一条只有一个按钮的提示。", StringRes::text("ok"),
                               [] { report("type1: ok"); });
         }},
        {"gallery_type2", "type2",
         [](auto&, auto&) {
             PromptView::type2(
                 StringRes::text("notice"), "确定要拆除这座建筑吗？拆除后资源不会返还。", StringRes::text("ok"),
                 StringRes::text("cancel"), [] { report("type2: left"); }, [] { report("type2: right"); });
         }},
        {"gallery_type2green", "type2green",
         [](auto&, auto&) {
             PromptView::type2green(
                 "", "漏签了一天，是否花费金币补签？", "补签", "重置", [] { report("type2green: left"); },
                 [] { report("type2green: right"); });
         }},
        {"gallery_type2WithConfirm", "type2WithConfirm",
         [](auto&, auto&) {
             PromptView::type2WithConfirm(
                 StringRes::text("notice"), StringRes::format("complete_cost", 20, StringRes::text("gold")),
                 StringRes::text("ok"), StringRes::text("cancel"), [] { report("type2WithConfirm: spent"); });
         }},
        {"gallery_inputOK", "inputOK",
         [](auto&, auto&) {
             // The confirm callback comes first here, before the message, and the close callback
             // last.
             PromptView::inputOK([] { report("inputOK: confirmed"); }, "拆除后无法恢复。请输入ok确认。",
                                 [] { report("inputOK: closed"); });
         }},
        {"gallery_spendGold", "spendGold",
         [](auto&, auto&) { PromptView::spendGold(50, [] { report("spendGold: spent"); }); }},
        {"gallery_goldUnenought", "goldUnenought", [](auto&, auto&) { PromptView::goldUnenought(120, 100); }},
        {"gallery_openChangeName", "openChangeName",
         [](auto&, auto&) { PromptView::openChangeName([](const std::string& n) { report("rename: " + n); }); }},
        {"gallery_chat", "chat",
         [](auto&, auto&) { PromptView::chat([](int target) { report("chat: " + std::to_string(target)); }); }},
        {"gallery_sceneNotice", "sceneNotice",
         [](auto& scene, auto&) { PromptView::sceneNotice(scene, StringRes::text("chenge_1")); }},
        {"gallery_toast", "toast", [](auto&, auto&) { report("这是一条飘字提示"); }},
        {"gallery_flash", "changeColor",
         [](auto&, auto& button) { NodeTranslator::changeColor(button, [] { report("flash: done"); }); }},
    };
    return e;
}

// Sample player values so the gold and rename dialogs have something to show.
void fillSampleRecord() {
    auto player = PlayerData::getInstanse();
    // A record that is already loaded is kept, so the samples never replace its values. The sample
    // gold of 100 covers the 50 that the spendGold row passes.
    if (player->hasBasicData()) return;
    player->basicData = engine::Json{{"gold", 100}, {"renameCard", 1}, {"useGoldConfirm", 1}};
}

}  // namespace

std::vector<std::string> buttonNames() {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.emplace_back(e.name);
    return out;
}

std::shared_ptr<engine::Scene> create() {
    fillSampleRecord();
    auto scene = engine::Scene::create();
    scene->setName(kSceneName);
    auto bg = engine::LayerColor::create({24, 30, 40, 255});
    scene->addChild(bg, -1);
    auto title = engine::Text::create("Dialog gallery", "", 34);
    title->setName("gallery_title");
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(320, 1080);
    title->setTextColor({255, 236, 180, 255});
    scene->addChild(title);

    // The scene owns the buttons and they own their listeners, so a strong pointer to the scene in
    // a listener would form a cycle that is never freed. The same holds for the button's own
    // pointer below.
    std::weak_ptr<engine::Scene> weakScene = scene;
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
        // Even indexes go left, odd ones right, and the integer i / 2 moves down a row every
        // second button: index 5 lands at x 470, y 960 - 2 * 110 = 740. The twelve entries end at
        // y 410. An index of 14 would sit at y 190 and run into the animations, which reach up to
        // y 240.
        const float x = i % 2 == 0 ? 170.0f : 470.0f;
        const float y = 960.0f - static_cast<float>(i / 2) * 110.0f;
        auto b = engine::Button::create("pic/common/btn/buy_use/btn_negative.png",
                                        "pic/common/btn/buy_use/btn_negativePress.png");
        b->setScale9Enabled(true);
        b->setCapInsets({20, 20, 120, 24});
        b->setContentSize({270, 80});
        b->setName(all[i].name);
        b->setTitleText(all[i].caption);
        b->setTitleFontSize(26);
        b->setTitleColor({58, 34, 0});
        b->setAnchorPoint({0.5f, 0.5f});
        b->setPosition(x, y);
        b->setPressedActionEnabled(true);
        std::weak_ptr<engine::Button> weakButton = b;
        auto open = all[i].open;
        b->addClickEventListener([weakScene, weakButton, open](engine::Widget*) {
            auto s = weakScene.lock();
            auto self = weakButton.lock();
            if (s && self) open(s, self);
        });
        scene->addChild(b);
    }

    // A few sample armatures, so the window shows motion.
    const char* samples[] = {"art/UI/effect/rotating;rotating;rotating", "art/UI/effect/loading;loading;loading",
                             "art/UI/effect/arrows;arrow;arrow"};
    for (size_t i = 0; i < std::size(samples); ++i) {
        auto spot = engine::Node::create();
        spot->setName("gallery_animation_" + std::to_string(i + 1));
        spot->setContentSize({160, 160});
        spot->setAnchorPoint({0.5f, 0.5f});
        spot->setPosition(140.0f + static_cast<float>(i) * 180.0f, 160.0f);
        scene->addChild(spot);
        Animation::playAnimation2(spot, samples[i]);
    }
    return scene;
}

void registerScene(AppBase& app) {
    // The factory ignores its opening data and builds a new scene on each call.
    app.registerScene(kSceneName, [](const Json&) { return create(); });
}

}  // namespace DialogGallery

/*
 * Runs the system menu: binding or changing the account, the server list, the game settings and
 * the guide. The static open creates the menu, has init load the layout and wire the buttons, lets
 * update fill in what depends on the account and player, then attaches it and hands it to
 * ViewManager. Changing account and choosing a server both end in callBack, which logs out and
 * returns to the login scene. canBind decides both whether binding is offered and whether an
 * account change asks first.
 */
#include "app/views/system/SystemSetView.h"

#include <string>

#include "app/AppBase.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/guide/GuideList.h"
#include "app/views/login/RegisterView.h"
#include "app/views/login/ServerListView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/system/GameSetView.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

// While this value is stored as the account type, canBind is false.
constexpr const char* kRegisteredType = "1";

// Each button's caption key.
constexpr std::pair<const char*, const char*> kCaptions[] = {
    {"Button_bind", "bind_account"},         {"Button_changeuse", "change_account"},
    {"Button_serverlist", "server_list"},    {"Button_game_set", "game_set"},
    {"btn_guide", "guide"},
};

}  // namespace

std::shared_ptr<SystemSetView> SystemSetView::create() { return std::shared_ptr<SystemSetView>(new SystemSetView()); }

std::shared_ptr<SystemSetView> SystemSetView::open(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("SystemSetView: open without a parent");
        return nullptr;
    }
    auto menu = create();
    menu->setName("SystemSetView");
    // init must come before update, which writes into the layout that init loads.
    menu->init();
    menu->update();
    parent->addChild(menu);
    ViewManager::OpenView(menu);
    return menu;
}

// Finds the menu by the name open gave it, so the two strings must stay the same. Without such a
// child nothing happens.
void SystemSetView::close(const engine::NodePtr& parent) {
    if (!parent) return;
    if (auto menu = parent->getChildByName("SystemSetView")) menu->removeFromParent();
}

// Both conditions must hold, and they are read afresh on each call, so a change of the stored type
// takes effect without reopening the menu.
bool SystemSetView::canBind() {
    return SecureStore::get("type") != kRegisteredType && SDKPlatform::isSelfProgram();
}

void SystemSetView::init() {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::log("SystemSetView: the menu's layout did not load");
        return;
    }
    addChild(layout_.root);
    if (auto title = layout_.find<engine::Text>("Text_window_title")) title->setString(StringRes::text("system_set"));
    for (const auto& [name, key] : kCaptions) {
        if (auto b = layout_.find<engine::Button>(name)) b->setTitleText(StringRes::text(key));
    }
    // The handlers hang on buttons the menu owns, so they hold it weakly and do nothing once it is
    // gone.
    std::weak_ptr<SystemSetView> weak = std::static_pointer_cast<SystemSetView>(shared_from_this());
    // Capturing this is fine here because wire is called only inside init; the handlers it passes
    // on carry the weak pointer instead.
    auto wire = [this](const char* name, std::function<void()> fn) {
        DialogUtil::onTouchEnded(layout_.find(name), std::move(fn));
    };
    wire("Button_close", [weak] {
        if (auto v = weak.lock()) v->removeFromParent();
    });
    wire("Button_bind", [weak] {
        auto v = weak.lock();
        // Checked again at the tap, as the account may have changed since update last set the
        // button.
        if (v && canBind()) RegisterView::open(v, true);
    });
    wire("Button_changeuse", [weak] {
        if (auto v = weak.lock()) v->changeAccount();
    });
    wire("Button_serverlist", [weak] {
        if (auto v = weak.lock()) ServerListView::open(v, [](const engine::Json& server) { callBack(server); });
    });
    wire("Button_game_set", [weak] {
        if (auto v = weak.lock()) GameSetView::open(v);
    });
    wire("btn_guide", [weak] {
        auto v = weak.lock();
        if (!v) return;
        // The parent is fetched before the menu removes itself, because the guide is shown on the
        // parent and has to outlast the menu.
        auto parent = v->getParent() ? v->getParent()->shared_from_this() : nullptr;
        if (parent) GuideList::show(parent);
        v->removeFromParent();
    });
}

// The question comes up only while the account could still be bound; otherwise the logout follows
// at once.
void SystemSetView::changeAccount() {
    if (!canBind()) {
        callBack();
        return;
    }
    PromptView::type2("", StringRes::text("changeIDprompt_1"), StringRes::text("ok"), StringRes::text("cancel"),
                      [] { callBack(); });
}

// The chosen server isn't read here, so both callers get the same result. The world scene is
// released before the login scene is entered.
void SystemSetView::callBack(const engine::Json&) {
    SDKPlatform::logout();
    gWorldScene.reset();
    if (app) app->enterScene("LoginScene", engine::Json::array({false}));
}

bool SystemSetView::canUpdate() const { return getParent() != nullptr; }

void SystemSetView::update() {
    // Counted even when the layout is missing and nothing is drawn.
    ++updates_;
    if (!layout_) return;
    const bool bind = canBind();
    if (auto b = layout_.find<engine::Button>("Button_bind")) SpecialView::setEnabled(b, bind);
    if (auto text = layout_.find<engine::Text>("Text_id")) {
        // Until the player's basic data has arrived the id is shown as 0.
        const bool known = PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData();
        const auto id = known ? PlayerData::getInstanse()->basic().playerId : 0;
        text->setString(StringRes::text("player_id") + std::to_string(id));
    }
}

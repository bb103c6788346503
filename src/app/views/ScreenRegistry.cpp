/*
 * Connects the client core's hook interfaces to the game's concrete windows. Small adapter classes
 * without fields turn a hook call into a call on a view or on the world scene, and
 * registerScreenHooks hands one instance of each to its owner, then adds the guide-end popout, the
 * chat screens, the tab-close refresh and the warm-ups. The adapters look the scene up at call
 * time, so registering them needs no city, and a call that comes when the city is gone meets a
 * null scene.
 */
#include "app/views/ScreenRegistry.h"

#include <algorithm>
#include <vector>

#include "app/scenes/WorldScene.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/MainMapPopoutUtils.h"
#include "app/util/ScreenHooks.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/activity/AttackRaise.h"
#include "app/views/activity/NewPlayerPkg.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/login/CreateRoleView.h"
#include "app/views/mission/Mission.h"
#include "app/views/prompt/ConnectWaitLayer.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/troops/TroopsView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

using ScreenHooks::Fn;

class Dialogs : public ScreenHooks::Dialogs {
public:
    void notice(std::string_view title, std::string_view content, std::string_view caption, Fn fn,
                int zOrder) override {
        PromptView::type1(title, content, caption, std::move(fn), zOrder);
    }
    void question(std::string_view title, std::string_view content, std::string_view leftCaption,
                  std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) override {
        PromptView::type2(title, content, leftCaption, rightCaption, std::move(leftFn), std::move(rightFn), zOrder);
    }
    void goldQuestion(std::string_view title, std::string_view content, std::string_view leftCaption,
                      std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) override {
        // Takes the same arguments in the same order as question(), but goes through PromptView's
        // confirming variant.
        PromptView::type2WithConfirm(title, content, leftCaption, rightCaption, std::move(leftFn), std::move(rightFn),
                                     zOrder);
    }
    void goldShort(long long needed, long long owned) override { PromptView::goldUnenought(needed, owned); }
    void changeName(std::function<void(const std::string&)> nameFn) override {
        PromptView::openChangeName(std::move(nameFn));
    }
    void toast(std::string_view text) override { FlyWordPrompt::prompt(text); }
    // The parent is locked at the moment of the call; with no world scene alive, Recharge::show
    // receives null.
    void recharge() override { Recharge::show(gWorldScene.lock()); }
    void moreQueues() override { ManyDialogInfo::create_more_produce_queues(); }
};

class Guide : public ScreenHooks::Guide {
public:
    // The Json argument is dropped on purpose of the signature alone: the novice guide is told
    // just the action and the method.
    void complete(const std::string& action, const std::string& method, const engine::Json&) override {
        NoviceGuide::complete(action, method);
    }
    void start(const engine::NodePtr& city) override { NoviceGuide::start(city); }
    // The state is optional; when there is none, the guide counts as not running.
    bool running() override { return NoviceGuide::getState().value_or(false); }
};

class City : public ScreenHooks::City {
public:
    engine::NodePtr scene() override { return gWorldScene.lock(); }
    void reloadBase() override { WorldScene::BaseQuest(); }
    void entered() override {
        // The cast gives null both for an expired scene and for one of another type, so the two
        // calls below run on a live city or not at all.
        auto city = std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock());
        if (!city) return;
        city->CheckSpaceOutSide();
        city->NoviceGuideWomenshow();
    }
    // Splits state changes by kind: a march goes to the troops view with its data, repair count
    // and removed flag and stops there, while the other kinds go on to the world scene.
    void changed(const ScreenHooks::StateChange& what) override {
        if (what.what == ScreenHooks::StateChange::What::March) {
            TroopsView::serverSetTask(what.data, what.repairCount, what.removed);
            return;
        }
        WorldScene::onStateChanged(what);
    }
};

// The city's side of the windows' city interface.
class CityPages : public CityView::Hook {
public:
    engine::NodePtr city() override { return WorldScene::current(); }
    void reloadBase(bool showWait) override { WorldScene::BaseQuest(showWait); }
    int page() override {
        auto c = WorldScene::current();
        // Without a city the answer is kNoPage, so a caller must be ready for it before using the
        // number as a page.
        return c ? c->BgPage : CityView::kNoPage;
    }
    void showPage(int page) override {
        if (auto c = WorldScene::current()) {
            // TurnBgQuest takes no page argument, so the wanted page has to be stored in BgPage
            // before the call.
            c->BgPage = page;
            c->TurnBgQuest();
        }
    }
    void toField() override {
        if (auto c = WorldScene::current()) c->toField();
    }
};

class SessionScreens : public ScreenHooks::SessionScreens {
public:
    // Opens role creation on the running scene in place of a role view that is already there. The
    // receiver gets the name, the portrait and a closure that removes the view; a choice alone
    // removes nothing here, so the receiver decides when the view goes, for example after its
    // request succeeds.
    void openRoleView(RoleChosen chosen) override {
        auto scene = engine::Director::getInstance().getRunningScene();
        if (!scene) {
            engine::log("SessionScreens: no running scene for the role view");
            return;
        }
        // Walks a copy of the child list, because removeFromParent changes the scene's own list
        // and would upset a loop running over it.
        for (const auto& child : std::vector<engine::NodePtr>(scene->getChildren())) {
            if (std::dynamic_pointer_cast<CreateRoleView>(child)) child->removeFromParent();
        }
        CreateRoleView::open(scene, [chosen = std::move(chosen)](const std::string& name, int portrait,
                                                                 std::shared_ptr<CreateRoleView> view) {
            // The closing closure may be kept for long by the receiver, so it holds the view
            // weakly: it does not keep the view alive and does nothing once the view is gone.
            std::weak_ptr<CreateRoleView> weak = view;
            if (chosen)
                chosen(name, portrait, [weak] {
                    if (auto v = weak.lock()) v->removeFromParent();
                });
        });
    }
};

class Popouts : public ScreenHooks::Popouts {
public:
    void attackRaise(const engine::NodePtr& parent, bool claimable) override { AttackRaise::show(parent, claimable); }
    void newPlayerPkg(const engine::NodePtr& parent) override { NewPlayerPkg::show(parent); }
};

// The new-player gift waits for the end of the novice guide; registered once
// however often the hooks are filled.
void registerGuideEndPopout() {
    const auto names = NoviceGuide::guideEndNames();
    if (std::find(names.begin(), names.end(), MainMapPopoutUtils::kGuideEndHook) != names.end()) return;
    // The scene is locked when the guide ends, not at registration, so the check gets the world
    // scene of that later moment.
    NoviceGuide::registerGuideEnd(MainMapPopoutUtils::kGuideEndHook,
                                 [] { MainMapPopoutUtils::checkNewPlayerPkg(gWorldScene.lock()); });
}

}  // namespace

// The adapters defined above carry no state, so swapping them for new ones on a repeated run loses
// nothing. The guide-end popout is the exception to the swapping: it is looked up by name and left
// alone when present.
void registerScreenHooks() {
    ScreenHooks::setDialogs(std::make_shared<Dialogs>());
    CityView::setHook(std::make_shared<CityPages>());
    // No adapter is needed here, since ConnectWaitLayer itself is handed over as the wait layer.
    ScreenHooks::setWaitLayer(std::make_shared<ConnectWaitLayer>());
    ScreenHooks::setGuide(std::make_shared<Guide>());
    ScreenHooks::setCity(std::make_shared<City>());
    ScreenHooks::setSessionScreens(std::make_shared<SessionScreens>());
    ScreenHooks::setPopouts(std::make_shared<Popouts>());
    registerGuideEndPopout();
    ChatServer::registerScreens();
    // A tabbed window's close asks the city for its shortcut timers and badges.
    PanelTabLayer::setCityRefresh([](const std::shared_ptr<engine::Scene>& scene) {
        // A tabbed window can close over a scene that is not the city; the cast then gives null
        // and the refresh is skipped.
        auto city = std::dynamic_pointer_cast<WorldScene>(scene);
        if (!city) return;
        city->freshQuick();
        city->getGametips();
    });
    // Only the lambdas are stored under their names at this point; the loading happens when the
    // preload calls them.
    preLoad::addWarmer("TankFactory", [] { TankFactory::preload(); });
    preLoad::addWarmer("Mission", [] { Mission::preLoad(); });
    preLoad::addWarmer("ArmyGroupMain", [] { ArmyGroupMain::preload(); });
}

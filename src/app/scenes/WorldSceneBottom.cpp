// The city's bottom menu: the page switch and the list of buttons to the
// game's main windows, the task window and the story campaign.
#include <functional>

#include "app/IPConfig.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/net/SDKPlatform.h"
#include "app/views/Ranks/Ranks.h"
#include "app/views/activity/ExchangeView.h"
#include "app/views/bag/BagAndStore.h"
#include "app/views/friend/FriendMainView.h"
#include "app/views/help/Help.h"
#include "app/views/mail/MailMainView.h"
#include "app/views/mission/Mission.h"
#include "app/views/system/SystemSetView.h"
#include "app/views/task/TaskInfo.h"
#include "app/views/troops/TroopsView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The task window's lists, copied from the reply fields of the same names.
constexpr const char* kTaskFields[] = {"mainTaskShowVO", "playerTasks",      "buildingTasks",
                                       "resourceTasks",  "taskDailyShowVOs", "task1DailyVOs",
                                       "task2DailyVOs",  "task3DailyVOs",    "task4DailyVOs"};

// Drops the call when either side is null, so callers can pass a freshly created window without
// testing it. Once added, the window is held by the city's node tree.
void addToCity(const std::shared_ptr<WorldScene>& city, const engine::NodePtr& window) {
    if (city && window) city->addChild(window);
}

}  // namespace

// Wires the page switch first, then the entries of "ListView_1". Handlers hold the city weakly and
// look it up at each tap: the city owns these buttons through bottomUI_, so a strong pointer in a
// handler would form a cycle and keep the scene alive.
void WorldScene::initBottomBtn() {
    std::weak_ptr<engine::Node> weak = ptr();
    auto city = [weak] { return std::dynamic_pointer_cast<WorldScene>(weak.lock()); };
    // Looks a button up by its path inside the list and skips it when the layout has none, so a
    // missing entry leaves the other buttons working.
    auto wire = [this](const char* name, std::function<void()> fn) {
        auto button = bottomUI_.find(std::string("ListView_1/") + name);
        if (button) DialogUtil::onTouchEnded(button, std::move(fn));
    };
    // The page switch stands outside the list, so it is wired before the return for a missing list
    // and works without one.
    if (auto page = bottomUI_.find("Button_1")) {
        DialogUtil::onTouchEnded(page, [city] {
            if (auto c = city()) c->TurnToNextBg();
        });
    }
    auto list = bottomUI_.find<engine::ListView>("ListView_1");
    if (!list) return;
    wire("Button_2", [city] {
        auto c = city();
        if (!c) return;
        // The guide's first-time highlight goes for good.
        if (auto campaign = c->bottomUI_.find("ListView_1/Button_2")) Animation::stopAnimation(campaign, gUIeffect::effect(34));
        c->gotoPve();
    });
    wire("Button_7", [city] { MailMainView::open(city()); });
    wire("Button_12", [city] { SystemSetView::open(city()); });
    // This channel's build leaves the list's last item out: the settings button,
    // which the layout puts last and nothing looks up after this.
    if (SDKPlatform::getSDKId() == kSdkWithoutLastEntry && list->getItemCount() > 0) {
        // Items count from 0, so with 11 items this removes index 10. The count is made signed
        // before the subtraction, and the test above keeps an empty list from giving -1.
        list->removeItem(static_cast<long>(list->getItemCount()) - 1);
    }
    wire("Button_11", [city] { FriendMainView::open(city()); });
    wire("Button_4", [city] {
        if (auto c = city()) TroopsView::open(c, 1);
    });
    wire("Button_9", [city] { ExchangeView::open(city()); });
    // At 0 the exchange entry leaves the list. Its index is looked up at this point because
    // positions depend on which items are still there; a negative index means the list does not
    // hold it.
    if (gExchange_btn == 0) {
        if (auto exchange = std::dynamic_pointer_cast<engine::Widget>(list->seekNodeByName("Button_9"))) {
            const long index = list->getIndex(exchange);
            if (index >= 0) list->removeItem(index);
        }
    }
    // This button and "Button_5" open the same window class, told apart only by the number passed:
    // 1 here, 2 there.
    wire("Button_6", [city] {
        if (auto c = city()) addToCity(c, BagAndStore::create(c, 1));
    });
    wire("Button_5", [city] {
        if (auto c = city()) addToCity(c, BagAndStore::create(c, 2));
    });
    wire("Button_8", [city] {
        if (auto c = city()) addToCity(c, Ranks::create(c));
    });
    wire("Button_10", [city] { Help::show(city()); });
}

void WorldScene::resetBottomList() {
    if (auto list = bottomUI_.find<engine::ListView>("ListView_1")) list->jumpToLeft();
}

// The reply is handled in two steps: the lists go into the player state even if the city has gone
// meanwhile, and only then is the window built, so whatever it reads from there is already
// current.
void WorldScene::TaskQuest() {
    std::weak_ptr<engine::Node> weak = ptr();
    Connect::sendMsg("TaskAction", "openTaskItem", Json(), [weak](const Json& reply) {
        if (PlayerData::hasInstance()) {
            // A new object replaces the old record as a whole, so nothing from an earlier reply
            // survives in it.
            Json task = Json::object();
            for (const char* field : kTaskFields) task[field] = JsonRecord::field(reply, field);
            PlayerData::getInstanse()->task = std::move(task);
        }
        auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock());
        if (!city) return;
        // The leading :: is needed because the member TaskInfo hides the window class of the same
        // name inside this class.
        city->TaskInfo = ::TaskInfo::create(city);
        addToCity(city, city->TaskInfo);
    });
}

// As with the task lists, the buffs are stored before the map is created, and they are stored even
// when the city is gone by the time the reply arrives.
void WorldScene::gotoPve() {
    std::weak_ptr<engine::Node> weak = ptr();
    Connect::sendMsg("PveAction", "openPve", Json(), [weak](const Json& reply) {
        if (PlayerData::hasInstance()) PlayerDataBuild::SetPveBuff(*PlayerData::getInstanse(), reply);
        auto city = std::dynamic_pointer_cast<WorldScene>(weak.lock());
        if (!city) return;
        if (auto map = Mission::create()) {
            // removeMission finds the map by this name, so the two strings must stay equal.
            map->setName("Mission");
            city->addChild(map);
        }
    });
}

void WorldScene::removeMission() {
    if (auto map = getChildByName("Mission")) map->removeFromParent();
}

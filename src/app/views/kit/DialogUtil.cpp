/*
 * Connects touches to functions and puts a gold check, and usually a question, in front of
 * spending. The price is compared with the gold held at that moment; a shortfall opens the
 * recharge offer and ends the call, otherwise the caller's function goes to a dialog or, in buy2,
 * runs directly. No gold is deducted here, so that function has to do the spending itself.
 */
#include "app/views/kit/DialogUtil.h"

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "app/util/MyAudio.h"
#include "app/util/ScreenHooks.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace DialogUtil {

namespace {

long long goldOwned() { return PlayerData::getInstanse()->basic().gold; }

// False (and the recharge offer shown) when the price is above the gold owned.
bool goldEnough(long long price) {
    const long long own = goldOwned();
    // A price equal to the gold owned passes: with 100 gold, 100 is accepted and 101 brings up the
    // offer.
    if (price <= own) return true;
    ScreenHooks::dialogs()->goldShort(price, own);
    return false;
}

// An OK / cancel question whose OK runs the function.
void question(std::string_view title, std::string_view content, Fn fn) {
    ScreenHooks::dialogs()->question(title, content, StringRes::text("ok"), StringRes::text("cancel"), std::move(fn),
                                     {}, ScreenHooks::kDialogZOrder);
}

}  // namespace

void addClickEvent(const engine::NodePtr& node, Fn fn) {
    auto widget = engine::nodeCast<engine::Widget>(node);
    if (!widget) {
        engine::logf("DialogUtil: \"{}\" is not a widget and cannot take taps", node ? node->getName() : "");
        return;
    }
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([fn = std::move(fn)](engine::Widget* w, engine::TouchEventType type) {
        if (type != engine::TouchEventType::ENDED) return;
        // The limit itself is excluded: a move from (0, 0) to (12, 16) is exactly 20 and is
        // dropped, while one to (12, 15), about 19.2, counts.
        if (w->getTouchBeganPosition().distance(w->getTouchEndPosition()) >= kTapDistance) return;
        MyAudio::playButtonEffect();
        if (fn) fn();
    });
}

void onTouchEnded(const engine::NodePtr& node, Fn fn) {
    auto widget = engine::nodeCast<engine::Widget>(node);
    if (!widget) return;
    widget->addTouchEventListener([fn = std::move(fn)](engine::Widget*, engine::TouchEventType type) {
        if (type != engine::TouchEventType::ENDED) return;
        MyAudio::playButtonEffect();
        if (fn) fn();
    });
}

void addClickEvent3(const engine::NodePtr& layout, std::string_view childName, Fn fn) {
    auto child = engine::LayoutLoader::find(layout, childName, layout ? layout->getName() : "");
    // Without such a child no listener is set and the function is discarded.
    if (child) addClickEvent(child, std::move(fn));
}

void addClickEvent2(const engine::NodePtr& layout, Fn fn) { addClickEvent3(layout, "SwallowLayer", std::move(fn)); }

long long getSpendByTime(double seconds) { return Common::getSpendByTime(seconds); }

// The price is fixed from the seconds given now and does not fall while the question stays open.
void speedUp(double seconds, Fn fn) { LvupNow(getSpendByTime(seconds), std::move(fn)); }

void LvupNow(long long price, Fn fn) {
    // The gold is checked before the question is shown and not again when the player confirms.
    if (!goldEnough(price)) return;
    ScreenHooks::dialogs()->goldQuestion("", StringRes::format("complete_cost", price, StringRes::text("coin")),
                                         StringRes::text("ok"), StringRes::text("cancel"), std::move(fn), {},
                                         ScreenHooks::kDialogZOrder);
}

void buy(long long price, std::string_view itemName, Fn fn) {
    if (!goldEnough(price)) return;
    question(StringRes::text("notice"), StringRes::format("but_notice", price, 1, itemName), std::move(fn));
}

void buyWithTitle(long long price, std::string_view text, Fn fn) {
    if (!goldEnough(price)) return;
    question(StringRes::text("notice"), text, std::move(fn));
}

void buy2(long long price, Fn fn) {
    if (!goldEnough(price)) return;
    // The function runs inside this call, before buy2 returns.
    if (fn) fn();
}

void cancel(Fn fn) { question("", StringRes::text("cancel_queue"), std::move(fn)); }

}  // namespace DialogUtil

/*
 * Drives a top-bar button from the player's timeGiftVO, which it both reads and counts down. The
 * timer, the push, the reply to a check and a finished claim all end in tick(), which redraws
 * everything from the record; the last three pass 0, so they take no time off. When the time
 * reaches zero, check() asks the server, whose answer replaces the record and decides whether the
 * gift can be claimed.
 */
#include "app/views/activity/OnlineRewardIcon.h"

#include <algorithm>

#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/OnlineReward.h"
#include "app/views/activity/TopbarUtils.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The icon whose push registration stands; an older icon going away leaves it.
std::weak_ptr<OnlineRewardIcon>& registered() {
    static std::weak_ptr<OnlineRewardIcon> w;
    return w;
}

// Gives a pointer into the live record so that tick() can write the time back, or null when there
// is no player or no gift object.
Json* gift() {
    if (!PlayerData::hasInstance()) return nullptr;
    Json& g = PlayerData::getInstanse()->timeGiftVO;
    return g.is_object() ? &g : nullptr;
}

}  // namespace

std::shared_ptr<OnlineRewardIcon> OnlineRewardIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("OnlineRewardIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<OnlineRewardIcon> icon(new OnlineRewardIcon());
    icon->node_ = node;
    std::weak_ptr<OnlineRewardIcon> weak = icon;
    registered() = icon;
    Connect::register_(kPush, [weak](const Json&, int) {
        if (auto i = weak.lock()) i->tick(0);
    });
    icon->tick(0);
    // A node taken over a second time still carries the old timer under this name, and two timers
    // would count the time down twice as fast.
    node->unschedule(kTimer);
    node->schedule(
        [weak](float dt) {
            if (auto i = weak.lock()) i->tick(dt);
        },
        kTick, kTimer);
    DialogUtil::addClickEvent(node, [weak] {
        auto scene = CityView::scene();
        if (!scene) return;
        OnlineReward::show(scene, [weak](int) {
            if (auto i = weak.lock()) i->tick(0);
        });
    });
    return icon;
}

OnlineRewardIcon::~OnlineRewardIcon() {
    // This icon's own weak pointer has expired by now, so an entry that is still alive belongs to
    // a newer icon, whose push must stay registered.
    if (registered().expired()) Connect::unregister(kPush);
}

void OnlineRewardIcon::tick(float elapsed) {
    auto node = node_.lock();
    if (!node) return;
    Json* g = gift();
    if (!g || JsonRecord::getInt(*g, "id") == 0) {
        Animation::stopAnimation(node, kEffect);
        TopbarUtils::setVisible(node, false);
        return;
    }
    TopbarUtils::setVisible(node, true);
    double time = JsonRecord::getNumber(*g, "time");
    if (time > 0) {
        time = std::max(0.0, time - static_cast<double>(std::max(0.0f, elapsed)));
        // Tenths summed as floats leave crumbs; below a millisecond the time is up.
        if (time < 1e-3) time = 0;
        (*g)["time"] = time;
    }
    if (pending_) {
        pendingFor_ += std::max(0.0f, elapsed);
        // Clearing the flag here lets the last line of this same tick send the next check.
        if (pendingFor_ > kCheckRetry) pending_ = false;
    }
    if (auto text = node->getChildByName("text_time")) CardUtil::setText(text, StringTemp::toTime(time));
    const bool claimable = JsonRecord::field(*g, "canAttach") == true;
    if (claimable) {
        Animation::playAnimation2(node, kEffect, 1.0f);
    } else {
        Animation::stopAnimation(node, kEffect);
    }
    if (time <= 0 && !pending_ && !claimable) check(JsonRecord::getInt(*g, "id"));
}

void OnlineRewardIcon::check(int64_t id) {
    pending_ = true;
    pendingFor_ = 0;
    std::weak_ptr<OnlineRewardIcon> weak = weak_from_this();
    // The icon may have gone with its city; the reply still lands in the record.
    Connect::sendMsg(
        "GiftAction", "checkTimeOverTimeGift", Json{{"id", id}},
        [weak](const Json& reply) {
            const Json& nested = JsonRecord::field(reply, "timeGiftVO");
            // The gift may come nested under timeGiftVO or as the reply itself.
            Json next = nested.is_object() ? nested : reply;
            if (!PlayerData::hasInstance()) return;
            if (!next.is_object() || JsonRecord::getInt(next, "id") == 0) {
                PlayerData::getInstanse()->timeGiftVO = next.is_object() ? next : Json();
            } else {
                // Zero time left makes the gift claimable. With 5 left, canAttach is false and the
                // countdown resumes from 5.
                next["canAttach"] = JsonRecord::getNumber(next, "time") == 0;
                PlayerData::getInstanse()->timeGiftVO = next;
            }
            auto icon = weak.lock();
            if (!icon) return;
            icon->pending_ = false;
            icon->tick(0);
        },
        false);
}

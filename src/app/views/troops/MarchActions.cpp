/*
 * Turns a march's state into the request behind its button and puts the right question in front of
 * it. A tap looks up the live record, and prompt then chooses between a gold confirmation, a plain
 * question and sending at once, each around the same request closure. Replies go through passOn
 * into the path that pushed changes take, so both update the march alike. Row drawing is split
 * into the look of a state and the step of a countdown.
 */
#include "app/views/troops/MarchActions.h"

#include <string>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerPushes.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

using engine::Json;

namespace MarchActions {

void passOn(const MarchChange& change) { PlayerPushes::marchChanged(change); }

std::function<void()> getHandleFuncs(const WorldTroopInfo& march) {
    const auto request = requestOf(march.type);
    if (!request) {
        engine::logf("MarchActions: march {} is in state {}, which has no request", march.troopId, march.type);
        // The empty function tells prompt that there is nothing to ask or send.
        return {};
    }
    const int64_t troopId = march.troopId;
    // Captures copies of the request and the id, not the march, because a confirmation may be
    // answered after the record has been dropped.
    return [request = *request, troopId] {
        const std::string method = request.method;
        // The method name travels with the reply handler, since readReply needs it to interpret
        // the reply.
        Connect::sendMsg(request.action, method, Json{{"troopId", troopId}},
                         [method](const Json& reply) { passOn(readReply(method, reply)); });
    };
}

void prompt(const WorldTroopInfo& live) {
    auto handle = getHandleFuncs(live);
    if (!handle) return;
    if (MarchState::countsTime(live.type)) {
        if (live.time <= 0) return;  // arrived; the server's push follows
        // Asks every time, whatever the gold-confirmation setting.
        PromptView::spendGold(live.speedUpPrice(), handle);
    } else if (live.type == MarchState::kGathering && !live.gatheringFull()) {
        // Only an unfinished gathering is questioned; a full one falls through to the last branch
        // and is sent at once.
        PromptView::type2("", StringRes::text("is_collecting"), StringRes::text("ok"), StringRes::text("cancel"),
                          handle, {});
    } else {
        handle();
    }
}

std::function<void()> getPromptFunc(int64_t troopId, Lookup lookup) {
    // Holds the id instead of a record pointer, which could be stale by the time of the tap. An
    // empty lookup is treated like a dropped march.
    return [troopId, lookup = std::move(lookup)] {
        const WorldTroopInfo* live = lookup ? lookup(troopId) : nullptr;
        if (!live) {
            engine::logf("MarchActions: march {} is no longer held; its button does nothing", troopId);
            return;
        }
        prompt(*live);
    };
}

void drawRowLook(const engine::NodePtr& row, const WorldTroopInfo& march) {
    if (!row) return;
    if (auto images = gTaskBtnIcon.get(march.type)) {
        CardUtil::changePic(row->seekNodeByName("Image_flag"), std::string(images->flag));
        if (auto bar = engine::nodeCast<engine::LoadingBar>(row->seekNodeByName("LoadingBar_scale"))) {
            bar->loadTexture(std::string(images->progressBar));
        }
        if (auto button = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_goback"))) {
            button->loadTextureNormal(std::string(images->button));
            button->loadTexturePressed(std::string(images->buttonPressed));
        }
    } else {
        engine::logf("MarchActions: march {} is in unknown state {}; its row keeps the template's look", march.troopId,
                     march.type);
    }
    // Set outside the branch, so a row in an unknown state still gets its name.
    CardUtil::setText(row->seekNodeByName("Text_name"), getName(march));
}

// Touches text and bar only, so a countdown can call it at each step without loading textures
// again.
void drawRowStep(const engine::NodePtr& row, const MarchStep& step) {
    if (!row) return;
    CardUtil::setText(row->seekNodeByName("Text_descript"), step.text);
    if (auto bar = engine::nodeCast<engine::LoadingBar>(row->seekNodeByName("LoadingBar_scale"))) {
        bar->setPercent(static_cast<float>(step.percent));
    }
}

}  // namespace MarchActions

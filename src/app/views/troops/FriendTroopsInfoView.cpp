/*
 * Shows one garrison from the window's own copy of its record and lets the host change or end its
 * stay. A tap sends a request, the reply is written to the shared FriendTroop map, and the window
 * then copies its entry back and redraws. The map is updated even when the window has gone by
 * then; only the redraw or removal needs it alive. The copied state decides both what the buttons
 * offer and which request goes out, so copy and buttons have to change together.
 */
#include "app/views/troops/FriendTroopsInfoView.h"

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/unit/WorldTroopInfo.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/TroopsInfoView.h"
#include "engine/Button.h"
#include "engine/Log.h"

using engine::Json;

namespace {

// Stores one garrison entry of a reply under its key; false for no entry.
bool store(const Json& entry) {
    // Replies arrive later, when the player data may already be gone, so this is checked at each
    // entry.
    if (!entry.is_object() || !PlayerData::hasInstance()) return false;
    // Both ids are needed because the map key is made of the pair; reading them as optionals keeps
    // a missing id apart from a real number.
    const auto playerId = JsonRecord::toIntIfAny(JsonRecord::field(entry, "playerId"));
    const auto armyId = JsonRecord::toIntIfAny(JsonRecord::field(entry, "armyId"));
    if (!playerId || !armyId) {
        engine::logf("FriendTroopsInfoView: a garrison without playerId or armyId is left out: {}", entry.dump());
        return false;
    }
    // Inserts or overwrites, so an entry that arrives twice still leaves one record under its key.
    PlayerData::getInstanse()->FriendTroop[PlayerState::troopKey(*playerId, *armyId)] =
        JsonRecord::read<FriendTroopVO>(entry);
    return true;
}

std::shared_ptr<engine::Button> button(const engine::LayoutResult& layout, const char* name) {
    return layout.find<engine::Button>(name);
}

}  // namespace

std::shared_ptr<FriendTroopsInfoView> FriendTroopsInfoView::open(const engine::NodePtr& parent,
                                                                 const FriendTroopVO& garrison) {
    if (!parent) {
        engine::log("FriendTroopsInfoView: no parent to open the garrison detail on");
        return nullptr;
    }
    auto view = PanelTabLayer::create<FriendTroopsInfoView>(parent, {StringRes::text("march_descript"), std::nullopt});
    view->setName("FriendTroopsInfoView");
    // A copy, because the map's entry can be overwritten or erased while the window is open.
    view->garrison_ = garrison;
    view->content_ = engine::LayoutLoader::load(kLayout);
    // With a missing layout the panel is still added and returned, but without content or buttons.
    if (view->content_) {
        view->addChild(view->content_.root);
        for (const char* name : {"btn_accept", "btn_back"}) showShader::buttonToGray(button(view->content_, name));
        CardUtil::setText(view->content_.find("btn_back"), StringRes::text("march_send_home"));
        std::weak_ptr<FriendTroopsInfoView> weak = view;
        DialogUtil::addClickEvent(button(view->content_, "btn_accept"), [weak] {
            if (auto self = weak.lock()) self->accept();
        });
        DialogUtil::addClickEvent(button(view->content_, "btn_back"), [weak] {
            if (auto self = weak.lock()) self->repatriate();
        });
        // Both read garrison_ and content_, so they run only after the two are set.
        view->setOther();
        view->setBtn();
    }
    parent->addChild(view);
    return view;
}

// State and time are fields of the record itself; load and units are read from its raw extra JSON.
void FriendTroopsInfoView::setOther() {
    const Json& extra = garrison_.extra;
    TroopsInfoView::setStatus(content_, garrison_.state, garrison_.time, JsonRecord::getNumber(extra, "load"));
    TroopsInfoView::setTroops(content_, JsonRecord::readList<MarchArmVO>(JsonRecord::field(extra, "arms")));
}

void FriendTroopsInfoView::setBtn() {
    auto acceptButton = button(content_, "btn_accept");
    auto back = button(content_, "btn_back");
    // Both buttons work in these two states only. A garrison still on its way gets them disabled
    // without a log line; any other state is logged as well.
    const bool open = garrison_.state == MarchState::kStandingBy || garrison_.state == MarchState::kDefending;
    if (!open && garrison_.state != MarchState::kToGarrison) {
        engine::logf("FriendTroopsInfoView: garrison {} is in state {}; neither button is offered", garrison_.armyId,
                     garrison_.state);
    }
    // The first button's caption follows the state: btn_accept while standing by, cancel while
    // defending. In other states the caption stays as it was.
    if (acceptButton && open) {
        acceptButton->setTitleText(
            StringRes::text(garrison_.state == MarchState::kStandingBy ? "btn_accept" : "cancel"));
    }
    Common::setBtnTouchEnable(acceptButton, open);
    Common::setBtnTouchEnable(back, open);
}

void FriendTroopsInfoView::redrawFromState() {
    if (!PlayerData::hasInstance()) return;
    const auto& troops = PlayerData::getInstanse()->FriendTroop;
    // Looked up by the ids of the old copy, so the reply must have been stored first.
    auto it = troops.find(PlayerState::troopKey(garrison_.playerId, garrison_.armyId));
    if (it == troops.end()) {
        engine::logf("FriendTroopsInfoView: the reply holds no entry for garrison {} of player {}; shown as it was",
                     garrison_.armyId, garrison_.playerId);
        return;
    }
    // Replacing the whole copy also turns the button round: after an accepted garrison comes back
    // as defending, the caption reads cancel and the next tap sends cancelGarrsion.
    garrison_ = it->second;
    setOther();
    setBtn();
}

void FriendTroopsInfoView::accept() {
    // Fixed at the tap and captured by the reply handler, so the reply is read in the form of the
    // request that was sent, a list for setGarrsion and a single entry for cancelGarrsion, even if
    // garrison_ changes meanwhile.
    const bool standingBy = garrison_.state == MarchState::kStandingBy;
    // Checked again although the button is disabled in other states, because accept is public.
    if (!standingBy && garrison_.state != MarchState::kDefending) return;
    std::weak_ptr<FriendTroopsInfoView> weak = std::static_pointer_cast<FriendTroopsInfoView>(shared_from_this());
    const Json body{{"troopId", garrison_.armyId}, {"garrisonPlayerId", garrison_.playerId}};
    Connect::sendMsg("WorldAction", standingBy ? "setGarrsion" : "cancelGarrsion", body,
                     [weak, standingBy](const Json& reply) {
                         if (standingBy) {
                             // Every entry of the list replaces its own; the others stay.
                             if (reply.is_array()) {
                                 for (const Json& entry : reply) store(entry);
                             } else {
                                 engine::log("FriendTroopsInfoView: the setGarrsion reply is no list");
                             }
                         } else {
                             store(reply);
                         }
                         // Runs for an unreadable reply too; the window then redraws from whatever
                         // entry the map holds.
                         if (auto self = weak.lock()) self->redrawFromState();
                     });
}

void FriendTroopsInfoView::repatriate() {
    if (garrison_.state != MarchState::kStandingBy && garrison_.state != MarchState::kDefending) return;
    std::weak_ptr<FriendTroopsInfoView> weak = std::static_pointer_cast<FriendTroopsInfoView>(shared_from_this());
    Connect::sendMsg(
        "WorldAction", "repatriateGarrison", Json{{"troopId", garrison_.armyId}}, [weak](const Json& reply) {
            // The entry to erase is named by the reply, not by this window, so the map is put
            // right even after the window has gone. A reply without both ids erases nothing, but
            // the window is removed all the same.
            const auto playerId = JsonRecord::toIntIfAny(JsonRecord::field(reply, "playerId"));
            const auto armyId = JsonRecord::toIntIfAny(JsonRecord::field(reply, "armyId"));
            if (playerId && armyId && PlayerData::hasInstance()) {
                PlayerData::getInstanse()->FriendTroop.erase(PlayerState::troopKey(*playerId, *armyId));
            } else {
                engine::logf("FriendTroopsInfoView: the repatriateGarrison reply names no garrison: {}", reply.dump());
            }
            // Gone at once: no slide and no city refresh of an ordinary close.
            if (auto self = weak.lock()) self->removeFromParent();
        });
}

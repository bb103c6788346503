/*
 * Shows one member's data and carries out the job actions that the viewer has on that member.
 * show() stores the member record, the viewer's overview record and the info tab, then build()
 * fills the controls and assigns a slot from the rights table to each action button. A tap goes to
 * act(), which hands over to the info tab, shows a toast, asks for confirmation or calls send()
 * directly. send() makes the request and, on success, refreshes the info tab and closes the card.
 * The signature has its own path through saveSignature().
 */
#include "app/views/armygroup/ArmyGroupMemberInfo.h"

#include <string>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupInfo.h"
#include "app/views/armygroup/ArmyGroupOpeners.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using ArmyGroupData::Slot;
using engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

void setText(const engine::LayoutResult& l, const char* name, const std::string& text) {
    if (auto t = std::dynamic_pointer_cast<engine::Text>(engine::LayoutLoader::lookup(l.root, name)))
        t->setString(text);
}

}  // namespace

std::shared_ptr<ArmyGroupMemberInfo> ArmyGroupMemberInfo::show(const engine::NodePtr& parent, const Json& record,
                                                               const ArmyGroupData::Record& selfData,
                                                               const std::shared_ptr<ArmyGroupInfo>& info) {
    // build() dereferences this record to get the viewer's job, so a card cannot be built without
    // it.
    if (!selfData) {
        engine::log("ArmyGroupMemberInfo: no overview record; no card");
        return nullptr;
    }
    std::shared_ptr<ArmyGroupMemberInfo> card(new ArmyGroupMemberInfo());
    card->setName("ArmyGroupMemberInfo");
    // Anything but an object is replaced by an empty one, so the later reads by key and the
    // signature write have an object to work on.
    card->record_ = record.is_object() ? record : Json::object();
    card->selfData_ = selfData;
    card->info_ = info;
    if (!ArmyGroupPopup::mount(card, card->layout_, kLayout, parent)) return nullptr;
    card->build();
    NodeTranslator::transZoomOut(card->layout_.find("panel_card"));
    return card;
}

void ArmyGroupMemberInfo::build() {
    const Json& r = record_;
    // Decides most of the card: on the own card the signature can be edited and saved while mail
    // and chat are disabled; on another member's card it is the other way round.
    const bool self = JsonRecord::getBool(r, "isSelf");
    setText(layout_, "text_name", getText(r, "playerName"));
    setText(layout_, "text_lv", std::to_string(getInt(r, "lv")));
    setText(layout_, "text_combat", std::to_string(getInt(r, "combat")));
    setText(layout_, "text_contr", std::to_string(getInt(r, "contr")));
    setText(layout_, "text_job", StringTemp::getJob(getInt(r, "job")));
    setText(layout_, "text_login", StringTemp::lastLoginTime(JsonRecord::getNumber(r, "onlineTime")));

    for (const auto& [button, key] : {std::pair{"btn_save", "save_signature"}, std::pair{"btn_mail", "member_mail"},
                                      std::pair{"btn_chat", "member_chat"}}) {
        if (auto b = layout_.find<engine::Button>(button)) b->setTitleText(StringRes::text(key));
    }
    std::weak_ptr<ArmyGroupMemberInfo> weak = std::static_pointer_cast<ArmyGroupMemberInfo>(shared_from_this());
    // The signature is shown on other members' cards too, but the field takes input on the own
    // card alone, limited to kMaxSignature.
    if (auto field = layout_.find<engine::TextField>("tf_signature")) {
        field->setString(getText(r, "signature"));
        field->setMaxLengthEnabled(true);
        field->setMaxLength(kMaxSignature);
        field->setTouchEnabled(self);
        field->setEnabled(self);
    }
    if (auto save = layout_.find<engine::Button>("btn_save")) {
        save->setVisible(self);
        DialogUtil::addClickEvent(save, [weak] {
            if (auto c = weak.lock()) c->saveSignature();
        });
    }
    const std::string name = getText(r, "playerName");
    if (auto mail = layout_.find<engine::Button>("btn_mail")) {
        // The composer is a window of the city, not of the card: it opens on the running scene.
        DialogUtil::addClickEvent(mail, [weak, name] {
            // The weak pointer merely checks that the card still exists; the name was copied, so
            // the composer does not depend on the card afterwards.
            if (!weak.lock()) return;
            if (auto scene = engine::Director::getInstance().getRunningScene())
                ArmyGroupOpeners::mailWrite(scene, name, 0);
        });
        Common::setButtonEnabled(mail, !self);
    }
    if (auto chat = layout_.find<engine::Button>("btn_chat")) {
        DialogUtil::addClickEvent(chat, [name] { ArmyGroupOpeners::privateChat(name); });
        Common::setButtonEnabled(chat, !self);
    }
    if (auto close = layout_.find<engine::Button>("btn_close")) {
        DialogUtil::addClickEvent(close, [weak] {
            if (auto c = weak.lock()) c->close();
        });
    }

    // The viewer's job comes first and the member's second; swapping them would look up the rights
    // the member has on the viewer.
    const auto rights = ArmyGroupData::rightsFor(getInt(*selfData_, "job"), getInt(r, "job"), self);
    for (size_t i = 0; i < rights.size(); ++i) {
        // The table counts from 0 and the layout from 1, so rights[0] belongs to btn_slot_1. A
        // slot without a button in the layout is passed over.
        auto button = layout_.find<engine::Button>("btn_slot_" + std::to_string(i + 1));
        if (!button) continue;
        showShader::buttonToGray(button);
        const auto right = rights[i];
        button->setVisible(right.slot != Slot::Hidden);
        // A hidden slot gets neither title nor click handler. An Off slot gets both and stays
        // visible, but is disabled below; act() ignores it as well.
        if (right.slot == Slot::Hidden) continue;
        button->setTitleText(StringRes::text(right.title));
        const Slot slot = right.slot;
        // The slot is captured by value because rights ends with this method, long before a tap.
        DialogUtil::addClickEvent(button, [weak, slot] {
            if (auto c = weak.lock()) c->act(slot);
        });
        Common::setButtonEnabled(button, slot != Slot::Off);
    }
}

void ArmyGroupMemberInfo::close() {
    // Keeps a second call from starting the closing animation again, for example a tap on the
    // close button while a successful save is already closing the card.
    if (closing_) return;
    closing_ = true;
    ArmyGroupPopup::popOut(shared_from_this(), layout_.find("panel_card"));
}

void ArmyGroupMemberInfo::saveSignature() {
    auto field = layout_.find<engine::TextField>("tf_signature");
    const std::string text = field ? field->getString() : std::string();
    std::weak_ptr<ArmyGroupMemberInfo> weak = std::static_pointer_cast<ArmyGroupMemberInfo>(shared_from_this());
    // The sent text travels with the callback, so the record receives what the server accepted
    // even if the field is edited before the reply arrives.
    Connect::sendMsg(ArmyGroupData::kAction, "editGuildPlayerInfo", Json{{"signature", text}},
                     [weak, text](const Json& data) {
                         auto c = weak.lock();
                         // A state other than 1 leaves the card open and the record unchanged, so
                         // the typed text stays in the field.
                         if (!c || getInt(data, "state") != 1) return;
                         c->record_["signature"] = text;
                         FlyWordPrompt::prompt(StringRes::text("sign_success"));
                         c->close();
                     });
}

// Runs the step that comes before a request. Leaving belongs to the info tab, ImpeachInfo just
// explains, and the remaining actions reach send() either at once or after a prompt has been
// confirmed.
void ArmyGroupMemberInfo::act(Slot slot) {
    const std::string name = getText(record_, "playerName");
    std::weak_ptr<ArmyGroupMemberInfo> weak = std::static_pointer_cast<ArmyGroupMemberInfo>(shared_from_this());
    switch (slot) {
        case Slot::Leave:
            // The viewer's overview record is passed, not the member record, because the leaving
            // flow needs the member count as well as the job.
            if (auto info = info_.lock()) info->leave(selfData_);
            return;
        case Slot::ImpeachInfo:
            FlyWordPrompt::prompt(StringRes::text("accuse_info"));
            return;
        case Slot::SelfPromote:
            // The limit itself is enough: a contribution equal to kSelfPromotion goes on to the
            // confirmation, and one point less ends with the toast. The value is the one in the
            // record the card was opened with.
            if (getInt(record_, "contr") < ArmyGroupData::kSelfPromotion) {
                FlyWordPrompt::prompt(StringRes::format("contribution_not_enough", ArmyGroupData::kSelfPromotion));
                return;
            }
            PromptView::type2(StringRes::text("notice"),
                              StringRes::format("contribution_need", ArmyGroupData::kSelfPromotion),
                              StringRes::text("ok"), StringRes::text("cancel"), [weak, slot] {
                                  if (auto c = weak.lock()) c->send(slot);
                              });
            return;
        case Slot::Transfer:
        case Slot::Kick: {
            const auto request = ArmyGroupData::requestOf(slot);
            // Both actions name the member in the question, with a text key that comes from the
            // same request description send() uses. If the card has gone by the time of the
            // answer, nothing is sent.
            PromptView::inputOK(
                [weak, slot] {
                    if (auto c = weak.lock()) c->send(slot);
                },
                StringRes::format(request.confirmKey, name));
            return;
        }
        // These are sent without a question.
        case Slot::Promote:
        case Slot::Dismiss:
        case Slot::Impeach:
            send(slot);
            return;
        case Slot::Hidden:
        case Slot::Off:
            return;
    }
}

void ArmyGroupMemberInfo::send(Slot slot) {
    const auto request = ArmyGroupData::requestOf(slot);
    Json data = Json::object();
    // An empty idField marks a request that names no member; otherwise it is the key under which
    // the player id is sent. It is dereferenced here, so it must never be null.
    if (*request.idField) data[request.idField] = getInt(record_, "playerId");
    if (slot == Slot::Transfer) data["ok"] = "ok";
    std::weak_ptr<ArmyGroupMemberInfo> weak = std::static_pointer_cast<ArmyGroupMemberInfo>(shared_from_this());
    // Copied into a string of its own, as the reply comes after this method has returned.
    const std::string success = request.successKey;
    Connect::sendMsg(ArmyGroupData::kAction, request.method, data, [weak, success](const Json& reply) {
        auto c = weak.lock();
        if (!c || getInt(reply, "state") != 1) return;
        // The tab is held weakly: if the main window has gone, the refresh is skipped and the card
        // still closes and shows its toast.
        if (auto info = c->info_.lock()) info->refreshArmyGroupInfo();
        c->close();
        FlyWordPrompt::prompt(StringRes::text(success));
    });
}

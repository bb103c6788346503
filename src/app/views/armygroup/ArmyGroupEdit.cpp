/*
 * Fills an edit form from the army group's record, sends the changes in one request and takes them
 * over once the reply has state 1. The record is shared with the overview window, which is told to
 * refresh after the write. The join condition is a single string of a level part and a combat
 * part, where "0" means no bound, and each part has a checkbox that opens or locks its field. A
 * condition that cannot be written stops save() before anything is sent.
 */
#include "app/views/armygroup/ArmyGroupEdit.h"

#include <string>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/armygroup/ArmyGroupInfo.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

// String literals, so the pointers kept by the checkbox listeners stay valid for the whole run.
constexpr const char* kLevelBox = "cb_level";
constexpr const char* kLevelField = "tf_level";
constexpr const char* kCombatBox = "cb_combat";
constexpr const char* kCombatField = "tf_combat";

}  // namespace

// The record is set before build(), which dereferences it, and mount has to fill layout_ first.
// The overview is held weakly, so the pop-up does not keep it alive.
std::shared_ptr<ArmyGroupEdit> ArmyGroupEdit::show(const engine::NodePtr& parent, const ArmyGroupData::Record& record,
                                                   const std::shared_ptr<ArmyGroupInfo>& overview) {
    if (!record) {
        engine::log("ArmyGroupEdit: no overview record; no pop-up");
        return nullptr;
    }
    std::shared_ptr<ArmyGroupEdit> edit(new ArmyGroupEdit());
    edit->setName("ArmyGroupEdit");
    edit->record_ = record;
    edit->overview_ = overview;
    if (!ArmyGroupPopup::mount(edit, edit->layout_, kLayout, parent)) return nullptr;
    edit->build();
    NodeTranslator::transZoomOut(edit->layout_.find("panel_edit"));
    return edit;
}

void ArmyGroupEdit::build() {
    Json& r = *record_;
    if (getText(r, "joincond").empty()) r["joincond"] = "0,0";
    if (auto f = layout_.find<engine::TextField>("tf_notice")) f->setString(getText(r, "notice"));
    if (auto f = layout_.find<engine::TextField>("tf_decl")) f->setString(getText(r, "decl"));
    std::weak_ptr<ArmyGroupEdit> weak = std::static_pointer_cast<ArmyGroupEdit>(shared_from_this());
    for (int type : {1, 2}) {
        if (auto box = layout_.find<engine::CheckBox>("cb_join_" + std::to_string(type))) {
            box->addEventListener([weak, type](engine::CheckBox*, engine::CheckBox::EventType) {
                MyAudio::playButtonEffect();
                if (auto e = weak.lock()) e->chooseType(type);
            });
        }
    }
    // Anything other than 2, a missing value included, selects type 1.
    chooseType(getInt(r, "joinType") == 2 ? 2 : 1);

    const auto [level, combat] = ArmyGroupData::splitCond(getText(r, "joincond"));
    for (const auto& [box, field, part] : {std::tuple{kLevelBox, kLevelField, level}, std::tuple{kCombatBox, kCombatField, combat}}) {
        // The text must be set before tick(), which overwrites it with "0" when the part is off.
        // For "10,0" the level field shows 10 and is open, while the combat field shows 0 and is
        // locked.
        if (auto f = layout_.find<engine::TextField>(field)) f->setString(part);
        tick(box, field, part != "0");
        if (auto b = layout_.find<engine::CheckBox>(box)) {
            // Plain copies, because lambdas cannot capture structured bindings before C++20.
            const char* boxName = box;
            const char* fieldName = field;
            b->addEventListener([weak, boxName, fieldName](engine::CheckBox* sender, engine::CheckBox::EventType) {
                MyAudio::playButtonEffect();
                if (auto e = weak.lock()) e->tick(boxName, fieldName, sender->isSelected());
            });
        }
    }
    if (auto b = layout_.find("btn_save")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto e = weak.lock()) e->save();
        });
    }
    if (auto b = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(b, [weak] {
            if (auto e = weak.lock()) e->close();
        });
    }
}

// Sets both boxes from the type, so exactly one stays ticked even when the ticked one is tapped.
void ArmyGroupEdit::chooseType(int type) {
    joinType_ = type;
    for (int t : {1, 2}) {
        if (auto box = layout_.find<engine::CheckBox>("cb_join_" + std::to_string(t))) box->setSelected(t == type);
    }
}

// Unticking resets the field to "0", so save() sends no bound for it. Ticking again only opens the
// field; the earlier number does not come back.
void ArmyGroupEdit::tick(const char* box, const char* field, bool on) {
    if (auto b = layout_.find<engine::CheckBox>(box)) b->setSelected(on);
    if (auto f = layout_.find<engine::TextField>(field)) {
        f->setTouchEnabled(on);
        f->setEnabled(on);
        if (!on) f->setString("0");
    }
}

void ArmyGroupEdit::save() {
    auto text = [this](const char* name) {
        auto f = layout_.find<engine::TextField>(name);
        return f ? f->getString() : std::string();
    };
    const auto cond = ArmyGroupData::writeCond(text(kLevelField), text(kCombatField));
    // Nothing is sent for a bad condition, and the pop-up stays open with the typed text.
    if (!cond) {
        FlyWordPrompt::prompt(StringRes::text("error_input"));
        return;
    }
    // The reply handler writes these copies, so the record gets what was sent even if the fields
    // were edited while waiting.
    const std::string notice = text("tf_notice"), decl = text("tf_decl");
    const int type = joinType_;
    const std::string joincond = *cond;
    std::weak_ptr<ArmyGroupEdit> weak = std::static_pointer_cast<ArmyGroupEdit>(shared_from_this());
    // The key is "joinCond" in the request but "joincond" in the record; the two spellings must
    // not be merged.
    Connect::sendMsg(ArmyGroupData::kAction, "editGuildInfo",
                     Json{{"joinType", type}, {"joinCond", joincond}, {"notice", notice}, {"decl", decl}},
                     [weak, type, joincond, notice, decl](const Json& data) {
                         auto e = weak.lock();
                         // Any other state leaves the record and the pop-up untouched.
                         if (!e || getInt(data, "state") != 1) return;
                         Json& r = *e->record_;
                         r["joinType"] = type;
                         r["joincond"] = joincond;
                         r["notice"] = notice;
                         r["decl"] = decl;
                         // Comes after the writes, so the overview refreshes from the new values.
                         if (auto o = e->overview_.lock()) o->updateOverview();
                         FlyWordPrompt::prompt(StringRes::text("edit_army_group_success"));
                         e->close();
                     });
}

void ArmyGroupEdit::close() {
    // The close button and the save reply can both get here; the second call does nothing.
    if (closing_) return;
    closing_ = true;
    ArmyGroupPopup::popOut(shared_from_this(), layout_.find("panel_edit"));
}

/*
 * Builds one row per preset over the line-up handed in by the editor and turns taps on a row into
 * setFormation or getFormation requests. The line-up is copied on opening, so storing sends it as
 * it stood then. Both replies pass a line-up to the editor's callback first and close the window
 * after it. Handlers and replies hold the window weakly, so a reply that comes after it has gone
 * changes nothing. The local record at the end is separate from all this: it is kept per open type
 * and sends nothing.
 */
#include "app/views/troops/FormationSaveView.h"

#include "app/cfg/FormationSaveCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/PickerUtil.h"
#include "app/views/vip/Recharge.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

engine::NodePtr child(const engine::NodePtr& node, const char* name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

// The recharge window goes on the world scene while that exists, else on the running scene. It is
// not a child of this window, so closing the presets leaves it standing.
void toRecharge() {
    engine::NodePtr parent = gWorldScene.lock();
    if (!parent) parent = engine::Director::getInstance().getRunningScene();
    Recharge::show(parent);
}

}  // namespace

void FormationSaveView::open(const engine::NodePtr& editor, Callback callback, const Formation::SlotLists& slots) {
    std::shared_ptr<FormationSaveView> view(new FormationSaveView());
    view->callback_ = std::move(callback);
    view->slots_ = slots;
    auto layout = engine::LayoutLoader::load(kLayout);
    // Up to here the local pointer owns the view, so a failed mount frees it on return. After a
    // successful one the editor holds it as a child.
    if (!PickerUtil::mount(view, kName, editor, layout)) return;

    const int64_t vipLv = PlayerData::getInstanse()->basic().vipLv;
    CardUtil::setText(layout.find("Text_title"), StringRes::text("formation_title"));
    std::weak_ptr<FormationSaveView> weak = view;
    DialogUtil::addClickEvent(layout.find("Button_close"), [weak] {
        if (auto self = weak.lock()) self->close();
    });
    auto list = layout.find<engine::ListView>("ListView_formation");
    // The template leaves the layout before the list is emptied, so the clearing cannot take it
    // along. Without a list or template the window stays up with its title and close button only.
    view->rowTemplate_ = PickerUtil::takeTemplate(layout, "Image_item");
    if (!list || !view->rowTemplate_) return;
    list->removeAllItems();
    // Presets count from 1, and the same number labels the row, selects its VIP level and goes to
    // the server as the id.
    for (int preset = 1; preset <= FormationSaveCfg::kPresets; ++preset) {
        auto row = CardUtil::cloneRow(view->rowTemplate_);
        if (!row) return;
        // Decided once per row at opening. An open row shows its left and right buttons, a closed
        // one only the middle button and the VIP level it needs.
        const bool isOpen = FormationSaveCfg::isOpen(preset, vipLv);
        std::string text = StringRes::format("formation_index", preset);
        if (!isOpen) text += StringRes::format("open_for_vip", FormationSaveCfg::get(preset)->vip);
        CardUtil::setText(child(row, "Text_format"), text);
        auto save = child(row, "Button_left");
        auto recharge = child(row, "Button_mid");
        auto load = child(row, "Button_right");
        for (const auto& button : {save, load}) {
            if (button) button->setVisible(isOpen);
        }
        if (recharge) recharge->setVisible(!isOpen);
        CardUtil::setText(save, StringRes::text("formation_save"));
        CardUtil::setText(recharge, StringRes::text("recharge"));
        CardUtil::setText(load, StringRes::text("formation_load"));
        // The button belongs to the window, so a strong capture here would make the window keep
        // itself alive.
        DialogUtil::addClickEvent(save, [weak, preset] {
            if (auto self = weak.lock()) self->save(preset);
        });
        DialogUtil::addClickEvent(load, [weak, preset] {
            if (auto self = weak.lock()) self->load(preset);
        });
        DialogUtil::addClickEvent(recharge, toRecharge);
        list->pushBackCustomItem(row);
    }
}

void FormationSaveView::save(int preset) {
    Json t = Formation::troopsMsg(slots_);
    // An empty list goes out as the empty object the server expects.
    if (t.empty()) t = Json::object();
    std::weak_ptr<FormationSaveView> weak = std::static_pointer_cast<FormationSaveView>(shared_from_this());
    Connect::sendMsg(
        "TroopAction", "setFormation", Json{{"id", preset}, {"t", t}},
        [weak](const Json& data) {
            auto self = weak.lock();
            // A window closed while the request was out ignores the reply. Any state other than 1
            // leaves the window open and the callback unrun, so the player can try again.
            if (!self || !self->getParent() || JsonRecord::getInt(data, "state") != 1) return;
            if (self->callback_) self->callback_(self->slots_);
            self->close();
        },
        true);
}

void FormationSaveView::load(int preset) {
    std::weak_ptr<FormationSaveView> weak = std::static_pointer_cast<FormationSaveView>(shared_from_this());
    Connect::sendMsg(
        "TroopAction", "getFormation", Json{{"id", preset}},
        [weak](const Json& data) {
            auto self = weak.lock();
            if (!self || !self->getParent()) return;
            // The preset is matched against the generals cached when the reply arrives, not those
            // of the opening. The result goes to the callback only; slots_ keeps the editor's
            // line-up.
            const Formation::SlotLists loaded =
                Formation::fromPreset(JsonRecord::field(data, "formation"), Formation::cachedGenerals());
            if (self->callback_) self->callback_(loaded);
            self->close();
        },
        true);
}

void FormationSaveView::close() {
    rowTemplate_.reset();
    // The parent check lets close run again on a window already removed.
    if (getParent()) removeFromParent();
}

void FormationSaveView::saveLocal(const Formation::SlotLists& slots, int openType) {
    engine::UserDefault::getInstance().setStringForKey(Formation::localKey(openType), Formation::encode(slots));
}

// decode must go on reading what encode wrote, since records stored earlier remain on the device.
Formation::SlotLists FormationSaveView::getLocal(int openType) {
    return Formation::decode(engine::UserDefault::getInstance().getStringForKey(Formation::localKey(openType)));
}

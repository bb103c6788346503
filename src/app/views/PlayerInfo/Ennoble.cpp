/*
 * Lists the rows of the prestige table, each with a button, and buys the one the player confirms.
 * Fresh() rebuilds the list from the player record; ask() shows the price and sends the purchase.
 * The reply is written to the player record before Fresh() runs again, so the buttons follow the
 * new upPreCount.
 */
#include "app/views/PlayerInfo/Ennoble.h"

#include "app/cfg/StringRes.h"
#include "app/data/gPrestige.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/PlayerInfo/PlainWindow.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ListView.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

PlayerState& player() { return *PlayerData::getInstanse(); }

}  // namespace

std::shared_ptr<Ennoble> Ennoble::create() {
    std::shared_ptr<Ennoble> window(new Ennoble());
    window->init();
    return window;
}

void Ennoble::init() {
    setName("Ennoble");
    content_ = PlainWindow::build(std::static_pointer_cast<engine::Layer>(shared_from_this()), "shouxun", kLayout);
    if (!content_) return;
    list_ = content_.find<engine::ListView>("listview");
    rowTemplate_ = content_.find("Panel_row");
    // The template stays in the layout as the source for cloning, so Fresh() has to make each copy
    // visible.
    if (rowTemplate_) rowTemplate_->setVisible(false);
    Fresh();
}

void Ennoble::Fresh() {
    // Returns before the list is cleared, so without a player record the old rows stay.
    if (!player().hasBasicData() || !list_ || !rowTemplate_) return;
    const BasicData b = player().basic();
    list_->removeAllItems();
    std::weak_ptr<Ennoble> weak = std::static_pointer_cast<Ennoble>(shared_from_this());
    for (const gPrestige::Row& r : gPrestige::rows()) {
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setVisible(true);
        setText(row, "Text_name", StringRes::format(r.name, r.pre));
        setText(row, "Text_des", StringRes::format(r.des, r.price()));
        CardUtil::changePic(child(row, "Image_icon"), r.icon);
        enableButton(row, "Button_get", b.upPreCount == 0);
        // Captures the id, not the row, and ask() looks the row up again.
        onTap(row, "Button_get", [weak, id = r.id] {
            if (auto self = weak.lock()) self->ask(id);
        });
        list_->pushBackCustomItem(row);
    }
}

void Ennoble::ask(int id) {
    const gPrestige::Row* r = gPrestige::get(id);
    if (!r) return;
    // The currency decides both the text and which cost is filled in.
    const std::string text = r->paidInCrystal() ? StringRes::format("prestige_des_4", r->costcrystal)
                                                : StringRes::format("prestige_des_3", r->costgold);
    std::weak_ptr<Ennoble> weak = std::static_pointer_cast<Ennoble>(shared_from_this());
    PromptView::type2(StringRes::text("notice"), text, StringRes::text("ok"), StringRes::text("cancel"), [weak, id] {
        Connect::sendMsg("PlayerAction", "upPrestige", Json{{"type", id}}, [weak](const Json& reply) {
            // The record is updated even if the window has been closed; only the redraw needs it.
            if (!player().hasBasicData()) return;
            // These two fields have other names in the reply than in the record; the four below
            // share theirs.
            player().setBasicField("prestige", JsonRecord::getInt(reply, "pre"));
            player().setBasicField("prestigeLv", JsonRecord::getInt(reply, "preLv"));
            for (const char* key : {"preMax", "crystal", "gold", "upPreCount"}) {
                player().setBasicField(key, JsonRecord::getInt(reply, key));
            }
            if (auto self = weak.lock()) self->Fresh();
        });
    });
}

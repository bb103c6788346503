/*
 * Shows the new player gifts kept in PlayerData as a row of pictures and collects them with one
 * button. The window is the layout's root node, so the handlers hold weak pointers to it and its
 * parent. A successful reply clears the stored gifts, marks the window closed, opens AttackRaise
 * with the combat gifts and removes the window.
 */
#include "app/views/activity/NewPlayerPkg.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/AttackRaise.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The picture of a gift entry's row; none for an unknown type or a missing row.
std::optional<std::string> iconOf(const Json& entry) {
    const int64_t id = JsonRecord::getInt(entry, "giftId");
    // An id outside the int range becomes key 0, as a plain cast could land on another row:
    // 4294967297 would typically turn into 1.
    const int key = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
    // The type picks the table: 1 gItem, 2 parts, 3 Tank. A row not found there reaches the log
    // below, while an unknown type returns without one.
    switch (JsonRecord::getInt(entry, "giftType")) {
        case 1:
            if (const auto* r = gItem::get(key)) return r->icon;
            break;
        case 2:
            if (const auto* r = parts::get(key)) return r->icon;
            break;
        case 3:
            if (const auto* r = Tank::get(key)) return r->icon;
            break;
        default:
            return std::nullopt;
    }
    engine::logf("NewPlayerPkg: gift {} of type {} has no table row; left out", id,
                 JsonRecord::getInt(entry, "giftType"));
    return std::nullopt;
}

}  // namespace

void NewPlayerPkg::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("NewPlayerPkg: no parent to open on");
        return;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("NewPlayerPkg: no layout {}; nothing shown", kLayout);
        return;
    }
    // Works on a copy, because the stored list is cleared later. Anything but an array counts as
    // no gifts, and the window still opens, with no rows.
    const Json list = PlayerData::hasInstance() && PlayerData::getInstanse()->newGiftVOs.is_array()
                          ? PlayerData::getInstanse()->newGiftVOs
                          : Json::array();
    layout.root->setName(kName);
    // Opening again replaces the window already on this parent instead of stacking a second one.
    if (auto shown = parent->getChildByName(kName)) shown->removeFromParent();
    CardUtil::setText(layout.find("text_title"), StringRes::text("new_player_gift"));
    if (auto confirm = layout.find<engine::Button>("btn_confirm")) confirm->setTitleText(StringRes::text("attach"));

    auto rows = layout.find<engine::ListView>("list_gift");
    auto tmpl = layout.find("panel_gift");
    if (tmpl) tmpl->setVisible(false);
    if (rows && tmpl) {
        const float room = rows->getContentSize().width;
        float width = 0;
        for (const Json& e : list) {
            auto icon = iconOf(e);
            if (!icon) continue;
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) break;
            row->setVisible(true);
            CardUtil::changePic(row->seekNodeByName("icon_gift"), *icon);
            CardUtil::setText(row->seekNodeByName("text_count"),
                              "x" + std::to_string(JsonRecord::getInt(e, "giftCount")));
            rows->pushBackCustomItem(row);
            // The margin counts only between rows. Three rows of 100 with a margin of 10 add up to
            // 100, 210, 320; with room for 300 the list stays 300 wide.
            width += row->getContentSize().width + (width > 0 ? rows->getItemsMargin() : 0);
        }
        // The list grows with its rows up to the layout's width; more rows scroll.
        rows->setContentSize({std::min(width, room), rows->getContentSize().height});
        rows->refreshView();
    }
    parent->addChild(layout.root, kZOrder);
    if (auto panel = layout.find("panel_bg")) NodeTranslator::transZoomOut(panel);

    // Made from the whole list, so entries left out of the rows for want of a picture are passed
    // on too.
    const std::string text = AttackRaise::giftText(list);
    std::weak_ptr<engine::Node> weakRoot = layout.root;
    std::weak_ptr<engine::Node> weakParent = parent;
    DialogUtil::onTouchEnded(layout.find("btn_confirm"), [weakRoot, weakParent, text] {
        auto root = weakRoot.lock();
        if (!root || EventWindow::isClosed(root.get())) return;
        Connect::sendMsg(
            "GiftAction", "getNewGift", Json::object(),
            EventWindow::whileOpen<engine::Node>(root, [weakParent, text](engine::Node& self, const Json& r) {
                // On any other state the window stays open and the stored gifts remain, so the
                // button can be pressed again.
                if (JsonRecord::getInt(r, "state") != 1) return;
                FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                if (PlayerData::hasInstance()) PlayerData::getInstanse()->newGiftVOs = nullptr;
                const Json& combat = JsonRecord::field(r, "combatGiftVOs");
                // The parent may hold the last reference to the node, so this one keeps it alive
                // until removeFromParent has returned.
                auto self_ = self.shared_from_this();
                EventWindow::markClosed(self_);
                if (auto parent = weakParent.lock())
                    AttackRaise::show(parent, false, combat.is_array() ? combat : Json::array());
                self_->removeFromParent();
            }));
    });
}

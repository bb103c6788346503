/*
 * Shows a pop-up with a row of gifts that can either be claimed now or are announced for tomorrow;
 * one flag picks the texts and what the confirm button does. Entries are resolved through the
 * item, part and unit tables, and the same resolver feeds both the rows and the text of the
 * success toast, so the two agree. Confirming an announcement just closes the pop-up, while a
 * claim goes to the server and closes it once the reply reports success. Closing marks the pop-up
 * first and removes it afterwards.
 */
#include "app/views/activity/AttackRaise.h"

#include <algorithm>
#include <memory>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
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

struct Gift {
    std::string name;
    std::string icon;
    int64_t count = 0;
};

// The type numbers are this message's own: 2 is a part and 3 a unit, whereas ActUtils uses 5 and 2
// for them. An unknown type is dropped silently, a known type without a table row is dropped with
// a log line.
std::optional<Gift> giftOf(const Json& entry) {
    const int64_t id = JsonRecord::getInt(entry, "giftId");
    const int key = id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
    const int64_t count = JsonRecord::getInt(entry, "giftCount");
    switch (JsonRecord::getInt(entry, "giftType")) {
        case 1:
            if (const auto* r = gItem::get(key)) return Gift{StringRes::text(r->name), r->icon, count};
            break;
        case 2:
            if (const auto* r = parts::get(key)) return Gift{r->name, r->icon, count};
            break;
        case 3:
            if (const auto* r = Tank::get(key)) return Gift{StringRes::text(r->name), r->icon, count};
            break;
        default: return std::nullopt;
    }
    engine::logf("AttackRaise: gift {} of type {} has no table row; left out", id,
                 JsonRecord::getInt(entry, "giftType"));
    return std::nullopt;
}

void closePopup(const engine::NodePtr& root, const engine::NodePtr& panel) {
    // Marked before the zoom begins, so another tap on confirm meanwhile fails the isClosed test
    // and cannot send or close again.
    EventWindow::markClosed(root);
    std::weak_ptr<engine::Node> weak = root;
    auto remove = [weak] {
        if (auto r = weak.lock()) r->removeFromParent();
    };
    if (panel) {
        NodeTranslator::transZoomIn(panel, remove);
    } else {
        remove();
    }
}

}  // namespace

std::string AttackRaise::giftText(const Json& list) {
    std::string out;
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        // Each gift ends with a space, the last one too: "Ax2 Bx1 ". Entries that do not resolve
        // add nothing.
        if (auto g = giftOf(e)) out += g->name + "x" + std::to_string(g->count) + " ";
    }
    return out;
}

void AttackRaise::show(const engine::NodePtr& parent, bool claimable, const Json& given) {
    if (!parent) {
        engine::log("AttackRaise: no parent to open on");
        return;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("AttackRaise: no layout {}; nothing shown", kLayout);
        return;
    }
    Json list = given;
    // The player's stored gifts stand in just for a claim whose caller passed null; an empty array
    // from the caller is kept as it is.
    if (claimable && list.is_null() && PlayerData::hasInstance()) list = PlayerData::getInstanse()->combatGiftVOs;
    if (!list.is_array()) list = Json::array();

    layout.root->setName(kName);
    // One pop-up at a time: a second interface load replaces the first.
    if (auto shown = parent->getChildByName(kName)) shown->removeFromParent();
    CardUtil::setText(layout.find("text_title"), StringRes::text(claimable ? "attack_raise" : "attack_raise_tomorrow"));
    CardUtil::setText(layout.find("text_desc"),
                      StringRes::text(claimable ? "attack_raise_des" : "attack_raise_tomorrow_des"));
    auto confirm = layout.find<engine::Button>("btn_confirm");
    if (confirm) confirm->setTitleText(StringRes::text(claimable ? "attach" : "ok"));

    auto rows = layout.find<engine::ListView>("list_gift");
    auto tmpl = layout.find("panel_gift");
    if (tmpl) tmpl->setVisible(false);
    if (rows && tmpl) {
        const float room = rows->getContentSize().width;
        // Sums the row widths plus one margin between neighbours. With room 300, rows of 120 and a
        // margin of 10, two rows give 250 and the list shrinks to that; three give 380 and are
        // capped at 300.
        float width = 0;
        for (const Json& e : list) {
            auto g = giftOf(e);
            if (!g) continue;
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) break;
            row->setVisible(true);
            CardUtil::changePic(row->seekNodeByName("icon_gift"), g->icon);
            CardUtil::setText(row->seekNodeByName("text_count"), "x" + std::to_string(g->count));
            rows->pushBackCustomItem(row);
            width += row->getContentSize().width + (width > 0 ? rows->getItemsMargin() : 0);
        }
        // The list grows with its rows up to the layout's width; more rows scroll.
        rows->setContentSize({std::min(width, room), rows->getContentSize().height});
        rows->refreshView();
    }
    parent->addChild(layout.root, kZOrder);
    auto panel = layout.find("panel_bg");
    if (panel) NodeTranslator::transZoomOut(panel);

    std::weak_ptr<engine::Node> weakRoot = layout.root;
    // Built now and copied into the handler, because the gift list itself is not kept after this
    // function returns.
    const std::string text = giftText(list);
    std::weak_ptr<engine::Node> weakPanel = panel;
    DialogUtil::onTouchEnded(confirm, [weakRoot, weakPanel, claimable, text] {
        auto root = weakRoot.lock();
        if (!root || EventWindow::isClosed(root.get())) return;
        if (!claimable) {
            closePopup(root, weakPanel.lock());
            return;
        }
        Connect::sendMsg("GiftAction", "getCombatGift", Json::object(),
                         EventWindow::whileOpen<engine::Node>(root, [weakPanel, text](engine::Node& self, const Json& r) {
                             // Another state leaves the pop-up open and the stored gifts
                             // untouched, so the player can press confirm again.
                             if (JsonRecord::getInt(r, "state") != 1) return;
                             FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                             // Clears the claimed gifts, so a later claim pop-up opened with a
                             // null list does not show them again.
                             if (PlayerData::hasInstance()) PlayerData::getInstanse()->combatGiftVOs = nullptr;
                             closePopup(self.shared_from_this(), weakPanel.lock());
                         }));
    });
}

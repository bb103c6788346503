/*
 * Turns the player's current timeGiftVO into a list of reward records and shows them in a pop-up
 * with one button. show() builds the rows once, then a timer on the root redraws the time and the
 * button from the shared record, so this code never counts the time down itself. A tap on the
 * button reads the same record again to choose between claiming and closing. A confirmed claim
 * replaces the record, runs the callback and closes through closePopup(), the path that the close
 * button takes too.
 */
#include "app/views/activity/OnlineReward.h"

#include <algorithm>
#include <memory>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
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

constexpr int64_t kItemKind = 1;
constexpr int64_t kUnitKind = 2;

// Returns a reference to the live record, so each call sees what the server or the countdown last
// wrote. Without a player it refers to a static null value, which stays valid after the return.
const Json& gift() {
    static const Json none;
    return PlayerData::hasInstance() ? PlayerData::getInstanse()->timeGiftVO : none;
}

bool claimable() { return JsonRecord::field(gift(), "canAttach") == true; }

// One table reward: its detail record when the id has a row.
void addTabled(Json& out, int64_t kind, const Json& list, const char* idKey, const char* countKey) {
    if (!list.is_array()) return;
    for (const Json& e : list) {
        const Json reward{
            {"type", kind}, {"baseId", JsonRecord::getInt(e, idKey)}, {"num", JsonRecord::getInt(e, countKey)}};
        // A description without an icon is the sign that the id has no row. Such a reward is
        // skipped instead of being shown as an empty cell.
        Json info = ActUtils::describe(reward);
        if (JsonRecord::getText(info, "icon").empty()) {
            engine::logf("OnlineReward: {} {} has no table row; left out", kind == kUnitKind ? "unit" : "item",
                         JsonRecord::getInt(e, idKey));
            continue;
        }
        // giftText() reads "name" from each reward, so a unit or item gets its title there. The
        // amounts below set "name" and "title" separately.
        info["name"] = JsonRecord::getText(info, "title");
        out.push_back(std::move(info));
    }
}

void addAmount(Json& out, const Json& g, const char* field, const char* icon, const char* name, const char* title,
               const char* des) {
    const int64_t n = JsonRecord::getInt(g, field);
    // A gift without this amount gets no row for it, and zero and negative amounts count as
    // absent.
    if (n <= 0) return;
    out.push_back({{"icon", ResIconCfg::path(icon)},
                   {"name", StringRes::text(name)},
                   {"title", StringRes::text(title)},
                   {"des", StringRes::text(des)},
                   {"count", n}});
}

// Closes at most once: the mark is set before the zoom starts, so a second tap during the
// animation returns at the first check. The root leaves the scene when the zoom is done, or at
// once if there is no panel to animate.
void closePopup(const engine::NodePtr& root, const engine::NodePtr& panel) {
    if (!root || EventWindow::isClosed(root.get())) return;
    EventWindow::markClosed(root);
    // Stops the redraw first, so the texts and the button do not change while the panel zooms
    // away.
    root->unschedule(OnlineReward::kTimer);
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

void redraw(const std::shared_ptr<engine::Button>& button, const engine::NodePtr& time) {
    // The label and both textures follow one reading of claimable(), so they cannot disagree
    // within a redraw. An expired time alone does not turn the button into a claim button;
    // canAttach must be true.
    const bool can = claimable();
    if (button) {
        button->setTitleText(StringRes::text(can ? "attach" : "ok"));
        const char* normal = can ? "btn_negative" : "btn_positive";
        const char* pressed = can ? "btn_negativePress" : "btn_positivePress";
        button->loadTextures(ResIconCfg::path(normal), ResIconCfg::path(pressed), "");
    }
    if (time) CardUtil::setText(time, StringTemp::toTime(std::max(0.0, JsonRecord::getNumber(gift(), "time"))));
}

}  // namespace

// The order of these calls is the order of the rows and of the gift text: units, items, gold,
// experience, energy.
Json OnlineReward::rewardsOf(const Json& g) {
    Json out = Json::array();
    addTabled(out, kUnitKind, JsonRecord::field(g, "timeGiftTankVOs"), "tankId", "tankCount");
    addTabled(out, kItemKind, JsonRecord::field(g, "timeGiftItemsVOs"), "itemsId", "itemsCount");
    addAmount(out, g, "gold", "gold", "coin", "gold", "golddes");
    addAmount(out, g, "exp", "exp", "exp", "exp", "expdes");
    addAmount(out, g, "energy", "btn_energy", "energy", "energy", "energydes");
    return out;
}

std::string OnlineReward::giftText(const Json& g) {
    std::string text;
    for (const Json& r : rewardsOf(g))
        text += JsonRecord::getText(r, "name") + "x" + std::to_string(JsonRecord::getInt(r, "count")) + " ";
    return text;
}

void OnlineReward::show(const engine::NodePtr& parent, Callback callback) {
    if (!parent) {
        engine::log("OnlineReward: no parent to open on");
        return;
    }
    const auto loaded = engine::LayoutLoader::load(kLayout);
    const auto* layout = &loaded;
    if (!loaded) {
        engine::logf("OnlineReward: no layout {}; nothing shown", kLayout);
        return;
    }
    auto root = layout->root;
    root->setName(kName);
    // Removes a pop-up that is already open on this parent, so opening twice does not stack two.
    // The new root is not added yet, so the search by name cannot find it.
    if (auto shown = parent->getChildByName(kName)) shown->removeFromParent();

    const Json rewards = rewardsOf(gift());
    const std::string text = giftText(gift());
    auto rows = layout->find<engine::ListView>("list_gift");
    auto tmpl = layout->find("panel_gift");
    // The template is only a pattern to clone. It is hidden here, and each clone is made visible
    // again below.
    if (tmpl) tmpl->setVisible(false);
    if (rows && tmpl) {
        const float room = rows->getContentSize().width;
        float width = 0;
        for (const Json& r : rewards) {
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) break;
            row->setVisible(true);
            CardUtil::changePic(row->seekNodeByName("icon_gift"), JsonRecord::getText(r, "icon"));
            CardUtil::setText(row->seekNodeByName("text_count"), "x" + std::to_string(JsonRecord::getInt(r, "count")));
            // The tap handler outlives the rewards list, so it keeps its own copy. "name" is
            // dropped because it serves the gift text, not the detail view.
            Json detail = r;
            detail.erase("name");
            DialogUtil::onTouchEnded(row, [detail] {
                if (auto scene = CityView::scene()) ItemDetail::show(scene, detail);
            });
            rows->pushBackCustomItem(row);
            // The margin counts between rows, not before the first. Three rows 100 wide with a
            // margin of 10 give 100, 210 and 320; with a room of 300 the list is then set to 300.
            width += row->getContentSize().width + (width > 0 ? rows->getItemsMargin() : 0);
        }
        // The list grows with its rows up to the layout's width; more rows scroll.
        rows->setContentSize({std::min(width, room), rows->getContentSize().height});
        rows->refreshView();
    }
    parent->addChild(root, kZOrder);
    auto panel = layout->find("panel_bg");
    if (panel) NodeTranslator::transZoomOut(panel);
    auto button = layout->find<engine::Button>("btn_get");
    auto time = layout->find("text_time");
    redraw(button, time);
    // The timer and the tap handlers hang on nodes of this pop-up, so they hold its nodes weakly.
    // Strong pointers would form a cycle that keeps the pop-up alive after its removal.
    std::weak_ptr<engine::Button> weakButton = button;
    std::weak_ptr<engine::Node> weakTime = time;
    root->schedule([weakButton, weakTime](float) { redraw(weakButton.lock(), weakTime.lock()); }, 0.1f, kTimer);

    std::weak_ptr<engine::Node> weakRoot = root;
    std::weak_ptr<engine::Node> weakPanel = panel;
    DialogUtil::onTouchEnded(layout->find("btn_close"),
                             [weakRoot, weakPanel] { closePopup(weakRoot.lock(), weakPanel.lock()); });
    DialogUtil::onTouchEnded(layout->find("btn_get"), [weakRoot, weakPanel, text, callback] {
        auto root = weakRoot.lock();
        if (!root || EventWindow::isClosed(root.get())) return;
        // Decided at the tap and not when the pop-up opened, since the gift may have become
        // claimable in between.
        if (!claimable()) {
            closePopup(root, weakPanel.lock());
            return;
        }
        Connect::sendMsg("GiftAction", "getTimeGift", Json{{"id", JsonRecord::getInt(gift(), "id")}},
                         EventWindow::whileOpen<engine::Node>(
                             root, [weakPanel, text, callback](engine::Node& self, const Json& reply) {
                                 // With any other state the pop-up stays open and the record is
                                 // untouched, so the player can tap again.
                                 if (JsonRecord::getInt(reply, "state") != 1) return;
                                 FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                                 if (PlayerData::hasInstance()) {
                                     const Json& next = JsonRecord::field(reply, "timeGiftVO");
                                     // A reply without a following gift stores a null value, which
                                     // OnlineRewardIcon takes as no gift and hides its button.
                                     PlayerData::getInstanse()->timeGiftVO = next.is_object() ? next : Json();
                                 }
                                 // Runs after the record is replaced, so the icon's callback draws
                                 // the next gift and not the one just claimed.
                                 if (callback) callback(0);
                                 closePopup(self.shared_from_this(), weakPanel.lock());
                             }));
    });
}

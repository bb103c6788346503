// The city's status dialogs of ManyDialogInfo: garrisons, hostile marches,
// the production stop and the combat power roll.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/troops/FriendTroopsInfoView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace {

using engine::NodePtr;
using WeakNode = std::weak_ptr<engine::Node>;

// Builds the city's status dialogs and keeps them current while they are on screen. The garrison
// list, the hostile march rows and the production stop share one refresh helper, which starts a
// timer when a node enters the scene and stops it when the node leaves; the first two read
// PlayerData again at each tick, the third counts down its own number. The power roll runs on a
// separate timer, adds itself to the main city scene and removes itself at the end. Callbacks
// reach the dialogs through weak pointers, so a node that has gone ends its own work.
constexpr const char* kGarrisonLayout = "csd/world/troops_garrisoned/Layer_friendly_troops.csb";
constexpr const char* kEnemyLayout = "csd/world/layer_world_enemy_incoming.csb";
constexpr const char* kResStopLayout = "csd/mainmap/layer_resource_stop_info.csb";
constexpr const char* kPowerLayout = "res/csd/common/layer_ani_attack_upgrade.csb";

// Below one second, so a countdown that falls by this much a step does not jump over a whole
// second.
constexpr float kRefreshSeconds = 0.9f;
constexpr const char* kRefreshKey = "statusRefresh";
constexpr const char* kRollKey = "powerRoll";
// The header's fixed cap of garrisons a base holds.
constexpr int kGarrisonCap = 5;
// Seconds each digit of the power rolls.
constexpr double kDigitTurn = 0.3;

PlayerData& player() { return *PlayerData::getInstanse(); }

// fn(0) when the node enters the scene, then fn(dt) every 0.9 s until it
// leaves: the timer is the node's and goes with it.
void refreshWhileShown(const NodePtr& node, const std::function<void(float)>& fn) {
    // The listener belongs to the node, so a strong pointer here would make the node own itself
    // and it would not be freed.
    WeakNode weak = node;
    node->addNodeEventListener([weak, fn](engine::NodeEvent ev) {
        auto n = weak.lock();
        if (!n) return;
        if (ev == engine::NodeEvent::Enter) {
            // Scheduled first: a refresh that removes its node then stops it too.
            n->schedule(fn, kRefreshSeconds, kRefreshKey);
            fn(0);
        } else if (ev == engine::NodeEvent::Exit) {
            // Each entry schedules the timer anew, so a node taken off the scene and added again
            // resumes its refresh.
            n->unschedule(kRefreshKey);
        }
    });
}

// The pop-out on the whole dialog, then it goes (once).
std::shared_ptr<CardUtil::Pop> popOf(const NodePtr& root) { return std::make_shared<CardUtil::Pop>(root, root); }

// The callback shares ownership of the pop, because the builder's own pointer ends when the
// builder returns.
void closeOnTap(const NodePtr& button, const std::shared_ptr<CardUtil::Pop>& pop) {
    if (button) DialogUtil::addClickEvent(button, [pop] { pop->close({}, true); });
}

// A list's template row, taken out of the list.
NodePtr takeTemplate(const engine::LayoutResult& page, const std::shared_ptr<engine::ListView>& list,
                     const char* name) {
    // The row has to be found before the list is cleared, as it may be one of the items; this
    // pointer then keeps it alive outside the tree. The later removal covers a template that sits
    // elsewhere in the page.
    auto tmpl = page.find(name);
    if (list) list->removeAllItems();
    if (tmpl) tmpl->removeFromParent();
    return tmpl;
}

void colourText(const NodePtr& node, const engine::Color3B& colour) { CardUtil::setTextColor(node, colour); }

// ---- garrisons ------------------------------------------------------------------------

// Defending first, then standing by, then on the way (soonest first; the
// running number keeps equal times apart), then any other state.
double sortScore(const FriendTroopVO& t, int number) {
    // Higher scores come first. For state 6 each second costs 10 points: 60 s with number 2 gives
    // 1000000 - 600 + 2 = 999402, and 120 s with number 1 gives 998801, so the sooner march leads.
    // Numbers that differ by less than 10 cannot outweigh a whole second.
    switch (t.state) {
        case 5:
            return 100000000;
        case 4:
            return 10000000;
        case 6:
            return 1000000 - 10 * t.time + number;
        default:
            return 0;
    }
}

struct GarrisonList {
    std::weak_ptr<engine::ListView> list;
    WeakNode header;
    // Held strongly, unlike the other two: the template has left the layout's tree, so nothing
    // else there keeps it alive between refreshes.
    NodePtr row;  // the template
};

void fillGarrisonRow(const NodePtr& row, const FriendTroopVO& t) {
    auto name = row->seekNodeByName("text_name");
    auto state = row->seekNodeByName("text_defense");
    CardUtil::setText(name, t.playerName);
    switch (t.state) {
        case 4:
            CardUtil::setText(state, StringRes::text("defwords_3"));
            colourText(name, CommonColor::White);
            colourText(state, CommonColor::White);
            break;
        case 5:
            CardUtil::setText(state, StringRes::text("defwords_4"));
            colourText(name, CommonColor::Green);
            colourText(state, CommonColor::Green);
            break;
        case 6:
            CardUtil::setText(state, StringRes::text("enemy_incoming4") + StringTemp::toTime(t.time));
            colourText(name, CommonColor::White);
            colourText(state, CommonColor::White);
            break;
        default:
            break;  // the layout's text
    }
    if (auto set = row->seekNodeByName("btn_set")) {
        // The garrison is captured by value, since the entry in PlayerData can change or vanish
        // while the row is on screen. The detail therefore opens with the data of the last
        // refresh.
        DialogUtil::addClickEvent(set, [t] { FriendTroopsInfoView::open(gWorldScene.lock(), t); });
    }
}

void refreshGarrisons(const GarrisonList& g) {
    auto list = g.list.lock();
    if (!list) return;
    list->removeAllItems();
    const auto& garrisons = player().FriendTroop;
    std::vector<std::pair<double, const FriendTroopVO*>> order;
    int number = 0;
    // The pointers lead into PlayerData's own container and are good for this one pass, during
    // which nothing alters it. Numbering starts at 1.
    for (const auto& [key, t] : garrisons) order.emplace_back(sortScore(t, ++number), &t);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The header is written before the rows are copied, so the count is right even when there is
    // no row template. The cap is only displayed here: the list is not cut at 5.
    CardUtil::setText(g.header.lock(), StringRes::text("defwords_1") + std::to_string(garrisons.size()) + "/" +
                                           std::to_string(kGarrisonCap));
    for (const auto& [score, t] : order) {
        auto row = CardUtil::cloneRow(g.row);
        if (!row) return;
        fillGarrisonRow(row, *t);
        list->pushBackCustomItem(row);
    }
}

// ---- hostile marches ------------------------------------------------------------------

struct EnemyRow {
    // Each refresh looks the march up again by this id; no pointer to the entry is kept, because
    // the list in PlayerData may change between ticks.
    int64_t troopId = 0;
    // Weak, because the row's own listener holds this record and a strong pointer would close a
    // ring.
    std::weak_ptr<engine::Widget> row;
    std::weak_ptr<engine::ListView> list;
};

void refreshEnemyRow(const EnemyRow& r) {
    auto row = r.row.lock();
    if (!row) return;
    const auto& marches = player().EnemyIncoming;
    auto it = std::find_if(marches.begin(), marches.end(),
                           [&r](const EnemyIncomingVO& e) { return e.troopId == r.troopId; });
    // A march the list no longer holds has arrived or turned back.
    const double time = it != marches.end() ? it->time : 0;
    // Zero, a negative time and a missing march all take the same way out below.
    if (time > 0) {
        CardUtil::setText(row->seekNodeByName("text_time"), StringRes::text("enemy_incoming4") + StringTemp::toTime(time));
        return;
    }
    auto list = r.list.lock();
    // A row the list still holds is removed through the list, by index; otherwise it is detached
    // from whatever parent it has. The pointer locked above keeps the row alive until this method
    // ends.
    const long index = list ? list->getIndex(row) : -1;
    if (index >= 0) {
        list->removeItem(index);
    } else {
        row->removeFromParent();
    }
}

// Type 1 picks the first wording and any other type the second. Null means the template could not
// be copied, and the caller stops adding rows.
std::shared_ptr<engine::Widget> enemyRow(const NodePtr& tmpl, const EnemyIncomingVO& e) {
    auto row = CardUtil::cloneRow(tmpl);
    if (!row) return nullptr;
    CardUtil::setText(row->seekNodeByName("text_player"),
                      e.name + StringRes::text(e.type == 1 ? "enemy_incoming1" : "enemy_incoming2"));
    CardUtil::setText(row->seekNodeByName("text_coordinates"), StringRes::text("enemy_incoming3") + "(" +
                                                                   std::to_string(e.x) + "," + std::to_string(e.y) +
                                                                   ")");
    CardUtil::setText(row->seekNodeByName("text_time"), StringRes::text("enemy_incoming4") + StringTemp::toTime(e.time));
    return row;
}

// ---- production stop ------------------------------------------------------------------

void endStop(const WeakNode& dialog) {
    Connect::sendMsg("BuffAction", "resetDeBuffTime", engine::Json(), [dialog](const engine::Json& data) {
        // On any other state nothing changes: the gold stays and the dialog remains open for
        // another try.
        if (JsonRecord::getInt(data, "state") != 1) return;
        auto& pd = player();
        // The reply carries the new total, not the price, so it replaces the stored gold.
        if (auto gold = JsonRecord::toIntIfAny(JsonRecord::field(data, "gold"))) {
            pd.setBasicField("gold", *gold);
        } else {
            engine::log("ManyDialogInfo: the resetDeBuffTime reply has no gold; the gold stays");
        }
        // The key is written into an object, so a record that is still null or of another kind is
        // replaced by an empty object first.
        if (!pd.getGametipsVO.is_object()) pd.getGametipsVO = engine::Json::object();
        pd.getGametipsVO["deBuffTime"] = 0;
        if (auto d = dialog.lock()) d->removeFromParent();
    });
}

// ---- power roll -----------------------------------------------------------------------

// The total while position k (1: the units) turns, a fraction f of its way:
// the new digits below k, the turning digit at k, the old digits above k up
// to the old length.
std::string rollText(const std::string& from, const std::string& to, size_t k, double f) {
    // Positions count from the right, so numbers of different length line up at the units. From
    // "998" to "1003" with k = 2 and f = 0.5: position 3 keeps the old 9, position 2 shows (0 + 5)
    // % 10 = 5 and position 1 is the new 3, giving "953". At k = 4 the text grows to four digits.
    const size_t length = std::max(k, from.size());
    std::string out;
    for (size_t p = length; p >= 1; --p) {
        if (p < k) {
            out += to[to.size() - p];
        } else if (p == k) {
            const int digit = to[to.size() - p] - '0';
            // The digit climbs towards its goal: for 3 it shows 4 just after f leaves 0, then 5
            // and so on through 9 and 0, and is back at 3 once f passes 0.9. At f = 0 it is the
            // goal itself.
            out += static_cast<char>('0' + (digit + static_cast<int>(std::ceil(10 * f))) % 10);
        } else {
            out += from[from.size() - p];
        }
    }
    return out;
}

struct PowerRoll {
    WeakNode layer;
    WeakNode total;
    WeakNode change;
    std::string from, to;
    bool rolls = true;  // false: the total shows the new power at once
    // Seconds since the digits began to turn; the swelling of the label before that is not
    // counted.
    double t = 0;
};

void endRoll(const std::shared_ptr<PowerRoll>& roll) {
    auto layer = roll->layer.lock();
    if (!layer) return;
    // Stopped first, or the next tick would end the roll again and start a second pop of the
    // change.
    layer->unschedule(kRollKey);
    auto total = roll->total.lock();
    CardUtil::setText(total, roll->to);
    auto change = roll->change.lock();
    // Without either label there is nothing left to play, so the layer goes now instead of after
    // the pop.
    if (!total || !change) {
        layer->removeFromParent();
        return;
    }
    // Measured after the final text is set, since the width depends on the digits. The change is a
    // child of the total, so this point is the total's right edge at half height.
    const auto& size = total->getContentSize();
    change->setPosition(size.width, size.height / 2);
    WeakNode weak = layer;
    // The change grows from scale 0 to 0.7, settles at 0.6 and rests, 1.25 s in all, before the
    // layer is removed.
    change->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.7f), engine::ScaleTo::create(0.15f, 0.6f),
                                               engine::DelayTime::create(0.8f), engine::CallFunc::create([weak] {
                                                   if (auto l = weak.lock()) l->removeFromParent();
                                               })));
}

void stepRoll(const std::shared_ptr<PowerRoll>& roll, float dt) {
    roll->t += dt;
    if (!roll->rolls) {
        endRoll(roll);
        return;
    }
    // One turn is 0.3 s and k is the position in motion. At t = 0.45 turns is 1.5, so k = 2 and f
    // = 0.5: the units are done and the tens are halfway.
    const double turns = roll->t / kDigitTurn;
    const auto k = static_cast<size_t>(std::ceil(turns));
    // A new power of four digits ends once k reaches 5, just after 1.2 s. A longer old number
    // keeps its extra leading digits until endRoll writes the final text.
    if (k > roll->to.size()) {
        endRoll(roll);
        return;
    }
    const double f = turns - std::floor(turns);
    CardUtil::setText(roll->total.lock(), k == 0 ? roll->from : rollText(roll->from, roll->to, k, f));
}

void startRoll(const std::shared_ptr<PowerRoll>& roll) {
    auto layer = roll->layer.lock();
    if (!layer) return;
    // The step works from the elapsed time, so the pace of the roll does not depend on how often
    // it is called. The timer holds the roll, which holds the layer weakly, so the two do not keep
    // each other alive.
    layer->schedule([roll](float dt) { stepRoll(roll, dt); }, 0, kRollKey);
}

}  // namespace

engine::NodePtr ManyDialogInfo::FriendTroop() {
    auto page = engine::LayoutLoader::load(kGarrisonLayout);
    if (!page) return nullptr;
    auto pop = popOf(page.root);
    closeOnTap(page.find("pannel_popout/btn_close"), pop);
    if (auto info = page.find("pannel_popout/btn_info")) {
        WeakNode dialog = page.root;
        DialogUtil::addClickEvent(info, [dialog] {
            if (auto d = dialog.lock()) DescriptView::open(d, StringTemp::Descript(StringRes::text("defdes_1")));
        });
    }
    auto list = page.find<engine::ListView>("pannel_popout/listview_bg");
    // Braces evaluate from left to right, so the header is looked up before takeTemplate changes
    // the page.
    GarrisonList g{list, page.find("pannel_popout/text_troops"), takeTemplate(page, list, "panel_item")};
    if (!g.row) engine::log("ManyDialogInfo: the garrison list has no row template; it lists nothing");
    refreshWhileShown(page.root, [g](float) { refreshGarrisons(g); });
    return page.root;
}

engine::NodePtr ManyDialogInfo::EnemyIncoming() {
    auto page = engine::LayoutLoader::load(kEnemyLayout);
    if (!page) return nullptr;
    auto pop = popOf(page.root);
    closeOnTap(page.find("panel_mask"), pop);
    auto list = page.find<engine::ListView>("panel_world_favorite_bg/listview_note");
    auto tmpl = takeTemplate(page, list, "panel_info_bg");
    if (!list || !tmpl) {
        engine::log("ManyDialogInfo: the enemy march list has no list or row template; it lists nothing");
        // The page is still returned, with its mask wired, so the player can see and close it.
        return page.root;
    }
    for (const auto& e : player().EnemyIncoming) {
        auto row = enemyRow(tmpl, e);
        if (!row) break;
        list->pushBackCustomItem(row);
        const EnemyRow r{e.troopId, row, list};
        // The row is already in the list, but the page has not been added to a scene yet, so the
        // Enter event that starts the timer is still to come.
        refreshWhileShown(row, [r](float) { refreshEnemyRow(r); });
    }
    return page.root;
}

engine::NodePtr ManyDialogInfo::resStop(double seconds) {
    auto page = engine::LayoutLoader::load(kResStopLayout);
    if (!page) return nullptr;
    // Checked before the clamp below, because an infinite value would pass through it and never
    // count down.
    if (!std::isfinite(seconds)) {
        engine::logf("ManyDialogInfo: production stop of {} s; shown as over", seconds);
        seconds = 0;
    }
    // Shared by the refresh and the OK button, so the price asked at the tap comes from the same
    // number as the price last displayed.
    auto left = std::make_shared<double>(std::max(0.0, seconds));
    WeakNode dialog = page.root;
    WeakNode timeText = page.find("Text_3");
    WeakNode priceText = page.find("Text_3_Copy");
    refreshWhileShown(page.root, [left, timeText, priceText](float dt) {
        *left = std::max(0.0, *left - dt);
        CardUtil::setText(timeText.lock(), StringTemp::toTime(*left) + StringRes::text("text_world00046"));
        CardUtil::setText(priceText.lock(), std::to_string(DialogUtil::getSpendByTime(*left)));
    });
    if (auto cancel = page.find("Button_cancel")) {
        // Cancelling sends nothing to the server; the stop runs on and only the dialog goes.
        DialogUtil::addClickEvent(cancel, [dialog] {
            if (auto d = dialog.lock()) d->removeFromParent();
        });
    }
    if (auto ok = page.find("Button_ok")) {
        DialogUtil::addClickEvent(ok, [left, dialog] {
            // Enough gold sends the request at once, without a further question. With a price of 5
            // and 3 gold the prompt names 5, 3 and the missing 2, and its OK opens the recharge on
            // this dialog.
            const long long price = DialogUtil::getSpendByTime(*left);
            const long long gold = player().basic().gold;
            if (gold >= price) {
                endStop(dialog);
                return;
            }
            PromptView::type2(StringRes::text("notice"), StringRes::format("gold_not_enough", price, gold, price - gold),
                              StringRes::text("ok"), StringRes::text("cancel"),
                              [dialog] { Recharge::show(dialog.lock()); });
        });
    }
    return page.root;
}

engine::NodePtr ManyDialogInfo::combatAddAnim(long long change) {
    auto page = engine::LayoutLoader::load(kPowerLayout);
    if (!page) return nullptr;
    auto total = page.find("BitmapFontLabel_1");
    auto changeLabel = page.find("BitmapFontLabel_1/BitmapFontLabel_1_Copy");
    // The stored power already includes the change, so the start is found by going back: 1000
    // after +345 rolls from 655, and 950 after -50 rolls from 1000.
    const long long power = player().basic().comat;
    long long old = 0;
    auto roll = std::make_shared<PowerRoll>();
    // Digits roll between two powers of 0 or more only.
    if (__builtin_sub_overflow(power, change, &old) || old < 0 || power < 0) {
        engine::logf("ManyDialogInfo: power {} after a change of {} does not roll; shown at once", power, change);
        old = power;
        roll->rolls = false;
    }
    roll->layer = page.root;
    roll->total = total;
    roll->change = changeLabel;
    roll->from = std::to_string(old);
    roll->to = std::to_string(power);
    CardUtil::setText(total, roll->from);
    CardUtil::setText(changeLabel, change > 0 ? "+" + std::to_string(change) : std::to_string(change));
    // Scale 0 hides the change until endRoll lets it pop.
    if (changeLabel) changeLabel->setScale(0);
    // The total swells and settles for 0.4 s before the digits start. Without that label the roll
    // starts directly, and endRoll removes the layer when it is over.
    if (total) {
        total->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f),
                                                  engine::CallFunc::create([roll] { startRoll(roll); })));
    } else {
        startRoll(roll);
    }
    if (auto city = gWorldScene.lock()) {
        city->addChild(page.root);
    } else {
        engine::log("ManyDialogInfo: no main city scene; the power roll is not shown");
    }
    return page.root;
}

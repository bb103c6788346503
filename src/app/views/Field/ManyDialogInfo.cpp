/*
 * Fills one pop-up layout in two ways: one offers to finish a running job and to gain more queues,
 * the other leads to the marches and offers a higher VIP level for more troops. Both load it
 * through loadDialog, fill panel 1, choose for panel 2 between an offer and a text saying there is
 * none, and add the root to the city scene. The buttons share one Pop, so closing goes through a
 * single object. The build queue purchase is the exception in timing: it keeps the dialog open
 * until the server has replied.
 */
#include "app/views/Field/ManyDialogInfo.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/troops/TroopsView.h"
#include "app/views/vip/Recharge.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

namespace {

// Panel 1 finishes the job (or leads to the marches), panel 2 brings more queues.
constexpr const char* kPanel1 = "panel_desc_bg_1/";
constexpr const char* kPanel2 = "panel_desc_bg_2/";

// Both panels use the same child names, so the prefix tells them apart: kPanel1 and "btn_go" give
// "panel_desc_bg_1/btn_go".
std::string in(const char* panel, const char* name) { return std::string(panel) + name; }

// A loaded dialog: its nodes, and the pop-out that closes it (once).
struct Dialog {
    engine::LayoutResult page;
    // Shared because the click handlers keep copies of it, while the Dialog itself is a local of
    // the function that builds the pop-up.
    std::shared_ptr<CardUtil::Pop> pop;

    engine::NodePtr node(const char* panel, const char* name) const { return page.find(in(panel, name)); }
    void setText(const char* panel, const char* name, std::string_view text) const {
        CardUtil::setText(page, in(panel, name), text);
    }
    void setVisible(const char* panel, const char* name, bool visible) const {
        CardUtil::setVisible(page, in(panel, name), visible);
    }
    // The button's function runs after the pop-out, once the dialog has gone.
    void closeOn(const engine::NodePtr& button, std::function<void()> after = {}) const {
        DialogUtil::addClickEvent(button, [pop = pop, after = std::move(after)] { pop->close(after, true); });
    }
};

// Gives nothing when the layout has no root. The close button is wired here, so both callers start
// with a dialog that can be dismissed.
std::optional<Dialog> loadDialog() {
    Dialog d;
    d.page = engine::LayoutLoader::load(ManyDialogInfo::kMoreQueuesLayout);
    if (!d.page.root) return std::nullopt;
    d.pop = std::make_shared<CardUtil::Pop>(d.page.root, d.page.find("panel_bg"));
    d.closeOn(d.page.find("btn_close"));
    return d;
}

// On the main city scene; without it the dialog stays unshown.
void addToCity(const engine::NodePtr& root, std::optional<int> z) {
    // The callers return the root in either case, so a non-null result does not prove that the
    // dialog is on screen.
    auto city = gWorldScene.lock();
    if (!city) {
        engine::log("ManyDialogInfo: no main city scene; the queue dialog is not shown");
        return;
    }
    if (z) {
        city->addChild(root, *z);
    } else {
        city->addChild(root);
    }
}

// Narrows without wrapping round: 3000000000 becomes 2147483647. Also used for VIP experience.
int clampedLevel(long long vipLv) { return static_cast<int>(std::clamp<long long>(vipLv, INT_MIN, INT_MAX)); }

// Any other name gives no limit, which more_produce_queues logs and then treats like a table with
// no higher level.
std::optional<gVIP::Limit> limitOf(std::string_view field) {
    if (field == "buildQueue") return gVIP::Limit::buildQueue;
    if (field == "queueNum") return gVIP::Limit::queueNum;
    if (field == "troopsNum") return gVIP::Limit::troopsNum;
    return std::nullopt;
}

std::string vipLabel(int level) { return "VIP" + std::to_string(level); }

std::string rechargeText(const BasicData& player, int level) {
    // A missing table value counts as 0, and a negative one is raised to 0, so the text never
    // shows a negative amount.
    const long long missing = std::max(0, gVIP::expToReach(level, clampedLevel(player.vipExp)).value_or(0));
    return StringRes::format("vip_upgrade_needgold", player.vipLv, missing, level);
}

void openRecharge() { Recharge::show(gWorldScene.lock()); }

// Panel 2 with no level above the player's.
void showMaximum(const Dialog& d) {
    d.setVisible(kPanel2, "btn_charge", false);
    d.setVisible(kPanel2, "text_need", false);
    d.setText(kPanel2, "text_desc", StringRes::text("buy_que_max"));
}

void offerRecharge(const Dialog& d, const BasicData& player, int level) {
    d.setText(kPanel2, "btn_charge", StringRes::text("recharge"));
    d.setText(kPanel2, "text_desc", rechargeText(player, level));
    d.closeOn(d.node(kPanel2, "btn_charge"), openRecharge);
}

// The steps run in order: click, confirmation through buy2, zoom of the panel, request, reply. The
// VIP label is hidden here because the caller may already have filled it.
void offerBuildQueue(const Dialog& d) {
    d.setVisible(kPanel2, "text_need", false);
    d.setVisible(kPanel2, "text_VIP", false);
    d.setText(kPanel2, "btn_charge", StringRes::text("buy"));
    d.setText(kPanel2, "text_desc", StringRes::format("buy_build", ManyDialogInfo::kBuildQueuePrice));
    // Held weakly: if the panel has gone by the time the purchase is confirmed, nothing is sent.
    std::weak_ptr<engine::Node> panel = d.page.find("panel_bg");
    auto pop = d.pop;
    // One purchase out at a time; a refused reply lets the player try again.
    auto pending = std::make_shared<bool>(false);
    DialogUtil::addClickEvent(d.node(kPanel2, "btn_charge"), [panel, pop, pending] {
        if (*pending || pop->closing()) return;
        DialogUtil::buy2(ManyDialogInfo::kBuildQueuePrice, [panel, pop, pending] {
            auto p = panel.lock();
            if (!p) return;
            *pending = true;
            NodeTranslator::transZoomIn(p, [panel, pop, pending] {
                // The dialog stays until the reply: show it whole meanwhile.
                if (auto shown = panel.lock()) shown->setScale(1.0f);
                // The request leaves from the zoom's callback, whether or not the panel could be
                // rescaled. The last argument clears the flag on a refusal and leaves the dialog
                // open.
                Connect::sendMsg(
                    "PlayerAction", "buyBuildCount", engine::Json(),
                    [pop, pending](const engine::Json& data) {
                        *pending = false;
                        auto player = PlayerData::getInstanse();
                        // Gold and the purchase count are taken from the reply, not worked out
                        // here. A missing number keeps its old value, and the dialog still closes
                        // with the success prompt.
                        for (const char* key : {"gold", "buyBuild"}) {
                            const auto value = JsonRecord::toIntIfAny(JsonRecord::field(data, key));
                            if (value) {
                                player->setBasicField(key, *value);
                            } else {
                                engine::logf("ManyDialogInfo: the buyBuildCount reply has no number \"{}\"", key);
                            }
                        }
                        pop->close({}, true);
                        FlyWordPrompt::prompt(StringRes::text("prompt_buycreatNum"));
                    },
                    false, [pending](int) { *pending = false; });
            });
        });
    });
}

}  // namespace

std::optional<int> ManyDialogInfo::getNeedVipLevel(gVIP::Limit column, int vipLv) {
    return gVIP::levelLifting(column, vipLv);
}

// A higher level gives a lower index: 9 and up is 1, 7 and 8 are 2, 5 and 6 are 3, 3 and 4 are 4,
// 1 and 2 are 5, and 0 is 6. Negative levels pass no tier and also end at 6.
int ManyDialogInfo::getIndex(long long vipLv) {
    static constexpr std::array<long long, 6> kTiers = {9, 7, 5, 3, 1, 0};
    for (size_t i = 0; i < kTiers.size(); ++i) {
        if (vipLv >= kTiers[i]) return static_cast<int>(i) + 1;
    }
    return static_cast<int>(kTiers.size());
}

engine::NodePtr ManyDialogInfo::more_produce_queues(double needTime, std::string_view field, long long freeGold,
                                                    std::function<void()> speedUpCallback) {
    long long need = DialogUtil::getSpendByTime(needTime);
    // Free gold covers the whole price or none of it: a price of 10 becomes 0 with 10 free, but
    // stays 10, not 1, with 9 free.
    if (need <= freeGold) need = 0;
    auto loaded = loadDialog();
    if (!loaded) return nullptr;
    const Dialog& d = *loaded;

    d.setText(kPanel1, "num_coin", std::to_string(need));
    d.setText(kPanel1, "text_desc", StringRes::text("vip_upgrade_notice"));
    d.setText(kPanel1, "btn_go", StringRes::text("speedup"));
    if (speedUpCallback) {
        // The price is fixed when the dialog is built, so time spent reading it does not change
        // the branch taken. A free job runs the callback directly; otherwise speedUp gets the time
        // and the callback.
        d.closeOn(d.node(kPanel1, "btn_go"), [need, needTime, cb = std::move(speedUpCallback)] {
            if (need == 0) {
                cb();
            } else {
                DialogUtil::speedUp(needTime, cb);
            }
        });
    } else {
        // No running job known: nothing to finish, so no price and no button.
        for (const char* name : {"btn_go", "text_need", "icon_coin", "num_coin"}) d.setVisible(kPanel1, name, false);
    }

    const BasicData player = PlayerData::getInstanse()->basic();
    const auto limit = limitOf(field);
    if (!limit) engine::logf("ManyDialogInfo: \"{}\" is no queue of the VIP table; no level offered", field);
    const auto level = limit ? getNeedVipLevel(*limit, clampedLevel(player.vipLv)) : std::nullopt;
    if (level) {
        d.setText(kPanel2, "text_VIP", vipLabel(*level));
    } else {
        d.setVisible(kPanel2, "text_VIP", false);
    }

    // The purchase count goes through the same tiers as the VIP level, and buying is offered while
    // the VIP tier is the better one. VIP 6 with a count of 3 compares 3 < 4 and offers it; with a
    // count of 5 it is 3 < 3, and the player is sent to recharge or told the maximum is reached.
    // Buying goes before recharging even when a higher level exists.
    if (limit == gVIP::Limit::buildQueue && getIndex(player.vipLv) < getIndex(player.buyBuild)) {
        offerBuildQueue(d);
    } else if (!level) {
        showMaximum(d);
    } else {
        offerRecharge(d, player, *level);
    }
    addToCity(d.page.root, kQueueFullZOrder);
    return d.page.root;
}

engine::NodePtr ManyDialogInfo::create_more_produce_queues() {
    auto loaded = loadDialog();
    if (!loaded) return nullptr;
    const Dialog& d = *loaded;

    for (const char* name : {"text_need", "icon_coin", "num_coin"}) d.setVisible(kPanel1, name, false);
    const BasicData player = PlayerData::getInstanse()->basic();
    const auto level = getNeedVipLevel(gVIP::Limit::troopsNum, clampedLevel(player.vipLv));
    const bool offered = level.has_value();
    // One flag switches all three nodes, so at the top level only the description remains of them,
    // with the text set in the else branch.
    for (const char* name : {"text_VIP", "btn_charge", "text_need"}) d.setVisible(kPanel2, name, offered);
    if (offered) {
        d.setText(kPanel2, "text_desc", rechargeText(player, *level));
        d.setText(kPanel2, "text_VIP", vipLabel(*level));
        d.closeOn(d.node(kPanel2, "btn_charge"), openRecharge);
    } else {
        d.setText(kPanel2, "text_desc", StringRes::text("build_notice1"));
    }

    auto go = d.node(kPanel1, "btn_go");
    // Unlike closeOn, this opens the next view before the pop-out starts. The button can still be
    // clicked during the pop-out, so without the closing() check a second click would open the
    // troops view again.
    DialogUtil::addClickEvent(go, [pop = d.pop] {
        if (pop->closing()) return;
        TroopsView::open(gWorldScene.lock(), TroopsView::kOpenDefence, engine::Json(), TroopsView::kTabMarches);
        pop->close({}, true);
    });
    addToCity(d.page.root, std::nullopt);
    return d.page.root;
}

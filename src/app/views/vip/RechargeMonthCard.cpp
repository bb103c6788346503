// The month-card tab of the recharge window.
#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gRecharge.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/SpecialView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

constexpr const char* kAction = "PayAction";

// A node that is missing or is not a Button is skipped without a word, so the callers need no
// check of their own.
void setButton(const engine::NodePtr& page, const char* name, bool on) {
    if (auto b = engine::nodeCast<engine::Button>(child(page, name))) SpecialView::setEnabled(b, on);
}

}  // namespace

// The widgets are set up on the first call only, but the data is refreshed on each one, from the
// stored info or by a new request.
void Recharge::showMonthCard() {
    if (!hasShowMonthcard) setupMonthCard();
    if (monthCard_data) {
        // The info that show fetched serves the first display only.
        const Json info = std::move(*monthCard_data);
        // Moving the value out does not empty its holder. Without the reset the next display would
        // apply a moved-from value instead of asking the server.
        monthCard_data.reset();
        applyMonthCardInfo(info);
    } else {
        requestMonthCardInfo();
    }
}

void Recharge::setupMonthCard() {
    const auto page = tabs_[1];
    if (const gRecharge::Row* card = gRecharge::get(mouthCardId)) {
        setText(page, "text_num", StringRes::format("price", gRecharge::priceShown(*card)));
    }
    SpecialView::addRichText(child(page, "text_info"), DescriptCfg::find("Month_Card_Des"));
    // Stays off until applyMonthCardInfo reads canGet as 1, so nothing can be claimed before the
    // state is known.
    setButton(page, "btn_get", false);
    // The tap handlers and the pending reply hold the window weakly, so neither keeps it alive
    // after it closes.
    std::weak_ptr<Recharge> weak = self();
    onTap(page, "btn_get", [weak] {
        Connect::sendMsg(kAction, "getMonthCardGold", Json::object(), [weak](const Json& reply) {
            // Another state leaves btn_get enabled, so the claim can be tried again.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            FlyWordPrompt::prompt(StringRes::format("get_coin_num", JsonRecord::getInt(reply, "getGold")));
            if (auto s = weak.lock()) setButton(s->tabs_[1], "btn_get", false);
        });
    });
    onTap(page, "btn_activate", [weak] {
        auto s = weak.lock();
        if (!s) return;
        // Exactly kMonthCardLimit days left still lets the purchase through; only a larger number
        // is refused.
        if (s->remainDay > kMonthCardLimit) {
            FlyWordPrompt::prompt(StringRes::text("month_card_limit"));
            return;
        }
        s->buy(s->mouthCardId, StringRes::text("month_card"));
    });
    hasShowMonthcard = true;
}

void Recharge::requestMonthCardInfo() {
    std::weak_ptr<Recharge> weak = self();
    Connect::sendMsg(kAction, "getMonthCardInfo", Json::object(), [weak](const Json& reply) {
        if (auto s = weak.lock()) s->applyMonthCardInfo(reply);
    });
}

void Recharge::applyMonthCardInfo(const Json& info) {
    const auto page = tabs_[1];
    // Clamped while still 64 bits wide: 5000000000 becomes 100000 instead of being cut to an
    // unrelated int.
    remainDay = static_cast<int>(std::clamp<int64_t>(JsonRecord::getInt(info, "remainDay"), -100000, 100000));
    setButton(page, "btn_get", JsonRecord::getInt(info, "canGet") == 1);
    if (remainDay > 0) {
        setText(page, "text_activate", StringRes::format("remainDay", remainDay));
        tintText(page, "text_activate", CommonColor::White);
    } else {
        setText(page, "text_activate", StringRes::text("unActive"));
        tintText(page, "text_activate", CommonColor::Red);
    }
    // Enabled with or without days left, because the limit is tested on the tap.
    setButton(page, "btn_activate", true);
}

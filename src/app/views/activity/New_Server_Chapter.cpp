/*
 * Shows a ranking event on two pages, one with the rules and reward bands and one with the ranks,
 * and lets the player claim the reward. The settings in twin_ supply the layout, activity, rules
 * and server methods, so the code itself names no particular event. build prepares the empty
 * window and sends the open request; onOpen stores the reply in data_ and fills both pages from
 * it. A successful claim edits data_ and repaints the first page.
 */
#include "app/views/activity/New_Server_Chapter.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The icons in a band row are named icon_item_01 to icon_item_04; gifts beyond the fourth are not
// drawn.
constexpr int kBandSlots = 4;

// Clones a template by name. The result can be null, so each caller checks it before use.
std::shared_ptr<engine::Widget> rowOf(const engine::LayoutResult& layout, const char* name) {
    return CardUtil::cloneRow(layout.find(name));
}

void setIn(const engine::NodePtr& row, const char* name, const std::string& text) {
    if (row) CardUtil::setText(row->seekNodeByName(name), text);
}

// A number as shown: whole numbers without a decimal point; texts as sent.
std::string numberText(const Json& v) {
    // A string is returned untouched, even if it holds a number. A float such as 12.0 equals its
    // whole part and prints as "12", while 12.5 does not and goes to asText. Null, booleans and
    // containers give an empty text.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return JsonRecord::asText(v);
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
        return JsonRecord::asText(v);
    }
    return {};
}

// The reward text of the claim toast: rewards of kinds 1 to 6 only.
std::string giftText(const Json& gifts) {
    // Starts as an array so that the formatter gets an empty list, not null, when the reply has no
    // gifts.
    Json kept = Json::array();
    if (gifts.is_array()) {
        for (const Json& g : gifts) {
            const int64_t type = JsonRecord::getInt(g, "type");
            if (type >= 1 && type <= 6) kept.push_back(g);
        }
    }
    return ActUtils::getItemStrKessa(kept);
}

}  // namespace

bool NewServerRanking::build() {
    setName(twin_.name);
    const gActivity::Row* act = gActivity::find(twin_.activityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemove)) return false;
    layout_ = engine::LayoutLoader::load(twin_.layout);
    if (!layout_) {
        engine::logf("{}: no layout {}", twin_.name, twin_.layout);
        return false;
    }
    addChild(layout_.root);
    // These nodes are templates that freshInfo and freshRank clone. They are hidden once here, and
    // each clone is made visible before it goes into a list, so a new template needs both steps.
    for (const char* t : {"panel_desc_row", "panel_rule_row", "panel_reward_title", "panel_band", "panel_rank_own",
                          "panel_rank_1", "panel_rank_2", "panel_rank_3", "panel_rank_n"}) {
        CardUtil::setVisible(layout_, t, false);
    }
    std::weak_ptr<NewServerRanking> weak = std::static_pointer_cast<NewServerRanking>(shared_from_this());
    for (int p = 1; p <= 2; ++p) {
        CardUtil::setText(layout_.find("btn_page" + std::to_string(p)),
                          StringRes::text(p == 1 ? "new_activity_dd1" : "ranking_list"));
        DialogUtil::onTouchEnded(layout_.find("btn_page" + std::to_string(p)), [weak, p] {
            if (auto self = EventWindow::Handle<NewServerRanking>(weak.lock()).lock()) self->setShowPage(p);
        });
    }
    if (auto btn = claimButton()) {
        btn->setTitleText(StringRes::text("new_server_combat6"));
        // The button stays disabled until the open reply arrives, because only freshInfo can tell
        // whether the claim stage has begun.
        SpecialView::setEnabled(btn, false);
        DialogUtil::onTouchEnded(btn, [weak] {
            if (auto self = EventWindow::Handle<NewServerRanking>(weak.lock()).lock()) self->claim();
        });
    }
    // The first page is chosen before the request goes out, so the window has a definite page
    // while it waits and keeps it if no reply comes.
    setShowPage(1);
    EventWindow::send<NewServerRanking>(std::static_pointer_cast<NewServerRanking>(shared_from_this()), kAction,
                                        twin_.openMethod, Json(),
                                        [](NewServerRanking& self, const Json& reply) { self.onOpen(reply); });
    return true;
}

std::shared_ptr<engine::ListView> NewServerRanking::infoList() const {
    return layout_ ? layout_.find<engine::ListView>("list_info") : nullptr;
}
std::shared_ptr<engine::ListView> NewServerRanking::rankList() const {
    return layout_ ? layout_.find<engine::ListView>("list_rank") : nullptr;
}
std::shared_ptr<engine::Button> NewServerRanking::claimButton() const {
    return layout_ ? layout_.find<engine::Button>("btn_get") : nullptr;
}
std::shared_ptr<engine::Text> NewServerRanking::periodLabel() const {
    return layout_ ? layout_.find<engine::Text>("text_period") : nullptr;
}

// Works like a pair of radio buttons: the button of the open page is disabled and the other
// enabled, so page 2 leaves only btn_page1 active. Other page numbers change nothing.
void NewServerRanking::setShowPage(int page) {
    if (page != 1 && page != 2) return;
    page_ = page;
    CardUtil::setVisible(layout_, "img_title_banner", page == 1);
    CardUtil::setVisible(layout_, "panel_info", page == 1);
    CardUtil::setVisible(layout_, "img_rank_banner", page == 2);
    CardUtil::setVisible(layout_, "panel_rank", page == 2);
    for (int p = 1; p <= 2; ++p) {
        if (auto btn = layout_.find<engine::Button>("btn_page" + std::to_string(p)))
            SpecialView::setEnabled(btn, p != page);
    }
}

void NewServerRanking::onOpen(const Json& reply) {
    // The data is always an object from here on, which claim relies on when it writes into it.
    data_ = reply.is_object() ? reply : Json::object();
    freshInfo();
    freshRank();
}

// A missing or zero rownum means the player is not ranked and shows as "10+". A positive one is
// printed as it is, so 7 gives "7".
std::string NewServerRanking::ownRankText(const Json& info) {
    const int64_t rank = JsonRecord::getInt(info, "rownum");
    return rank > 0 ? std::to_string(rank) : std::string("10+");
}

// A band of one rank shows a single number: 1 and 1 give "1", while 4 and 10 give "4-10". The ends
// are compared as integers but printed through numberText.
std::string NewServerRanking::bandText(const Json& band) {
    const Json& lo = JsonRecord::field(band, "rankmin");
    const Json& hi = JsonRecord::field(band, "rankmax");
    if (JsonRecord::toInt(lo) == JsonRecord::toInt(hi)) return numberText(lo);
    return numberText(lo) + "-" + numberText(hi);
}

void NewServerRanking::freshRank() {
    auto list = rankList();
    if (!list) return;
    // Cleared first, so that a repeated call replaces the rows and does not append to them.
    list->removeAllItems();
    auto fill = [](const engine::NodePtr& row, const Json& e) {
        setIn(row, "text_name", JsonRecord::getText(e, "name"));
        setIn(row, "text_lv", numberText(JsonRecord::field(e, "lv")));
        setIn(row, "text_num", numberText(JsonRecord::field(e, "num")));
    };
    const Json& info = JsonRecord::field(data_, "info");
    // The player's own row heads the list and is added even when the reply has no info; its rank
    // then reads "10+".
    if (auto own = rowOf(layout_, "panel_rank_own")) {
        own->setVisible(true);
        setIn(own, "text_rank", ownRankText(info));
        fill(own, info);
        list->pushBackCustomItem(own);
    }
    const Json& rank = JsonRecord::field(data_, "rank");
    if (!rank.is_array()) return;
    // The first three entries use their own templates, panel_rank_1 to panel_rank_3, and get no
    // rank text from here. From the fourth on (i = 3) the shared panel_rank_n is used and rownum
    // is written into it. The list ends at kMaxRanked, or at the first entry that is not an
    // object, even if good ones follow.
    for (size_t i = 0; i < rank.size() && i < static_cast<size_t>(kMaxRanked); ++i) {
        const Json& e = rank[i];
        if (!e.is_object()) break;
        const std::string tmpl = i < 3 ? "panel_rank_" + std::to_string(i + 1) : std::string("panel_rank_n");
        auto row = rowOf(layout_, tmpl.c_str());
        if (!row) break;
        row->setVisible(true);
        if (i >= 3) setIn(row, "text_rank", numberText(JsonRecord::field(e, "rownum")));
        fill(row, e);
        list->pushBackCustomItem(row);
    }
}

void NewServerRanking::freshInfo() {
    auto period = periodLabel();
    // The event's dates are only the starting text; once claiming is open, the end of this method
    // replaces them with the claim status.
    CardUtil::setText(period, JsonRecord::getText(data_, "beginTime") + "-" + JsonRecord::getText(data_, "endTime"));
    if (auto list = infoList()) {
        list->removeAllItems();
        const gActivity::Row* act = gActivity::find(twin_.activityId);
        if (auto row = rowOf(layout_, "panel_desc_row")) {
            row->setVisible(true);
            setIn(row, "text_desc", act ? act->desc : "");
            list->pushBackCustomItem(row);
        }
        if (auto row = rowOf(layout_, "panel_rule_row")) {
            row->setVisible(true);
            SpecialView::addRichText(row->seekNodeByName("text_rule"), DescriptCfg::find(twin_.rules), 0);
            list->pushBackCustomItem(row);
        }
        if (auto row = rowOf(layout_, "panel_reward_title")) {
            row->setVisible(true);
            list->pushBackCustomItem(row);
        }
        const Json& bands = JsonRecord::field(data_, "gifts");
        if (bands.is_array()) {
            for (const Json& band : bands) {
                auto row = rowOf(layout_, "panel_band");
                if (!row) break;
                row->setVisible(true);
                setIn(row, "text_band", StringRes::format("new_activity_dd2", bandText(band)));
                const Json& gifts = JsonRecord::field(band, "gifts");
                for (int k = 1; k <= kBandSlots; ++k) {
                    auto slot = std::dynamic_pointer_cast<engine::ImageView>(
                        row->seekNodeByName("icon_item_0" + std::to_string(k)));
                    if (!slot) continue;
                    // Slot k counts from 1 and the array from 0, so with two gifts slots 1 and 2
                    // take gifts[0] and gifts[1], and slots 3 and 4 are hidden.
                    const bool has = gifts.is_array() && static_cast<size_t>(k) <= gifts.size();
                    slot->setVisible(has);
                    if (has) ActUtils::initSignItem(slot, gifts[static_cast<size_t>(k - 1)]);
                }
                list->pushBackCustomItem(row);
            }
        }
    }
    auto btn = claimButton();
    if (!btn) return;
    // Type 1 or no type at all means that nothing can be claimed yet: the button is disabled and
    // the dates stay in the label. An empty reply ends here too.
    if (JsonRecord::getInt(data_, "type") == 1 || !data_.contains("type")) {
        SpecialView::setEnabled(btn, false);
        return;
    }
    // 2 means already claimed: the button is disabled and its title changes. At 0 the button stays
    // enabled although there is nothing to claim, so that a press can explain why in claim. Any
    // other value allows the claim.
    const int64_t isget = JsonRecord::getInt(JsonRecord::field(data_, "info"), "isget");
    SpecialView::setEnabled(btn, isget != 2);
    btn->setTitleText(StringRes::text(isget == 2 ? "new_server_combat3" : "new_server_combat6"));
    CardUtil::setText(period, StringRes::text(isget == 0 ? "new_server_combat1" : "new_server_combat5"));
    CardUtil::setTextColor(period, CommonColor::Red);
}

void NewServerRanking::claim() {
    // Repeats the conditions of freshInfo, so a call that does not come from an enabled button
    // sends nothing. The is_object test comes first because data_ may not be filled before the
    // open reply.
    if (!data_.is_object() || !data_.contains("type") || JsonRecord::getInt(data_, "type") == 1) return;
    const int64_t isget = JsonRecord::getInt(JsonRecord::field(data_, "info"), "isget");
    if (isget == 2) return;
    if (isget == 0) {
        FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    EventWindow::send<NewServerRanking>(std::static_pointer_cast<NewServerRanking>(shared_from_this()), kAction,
                                        twin_.claimMethod, Json(), [](NewServerRanking& self, const Json& reply) {
                                            // Any other state leaves data_ and the button
                                            // unchanged, so the player can try again.
                                            if (JsonRecord::getInt(reply, "state") != 1) return;
                                            FlyWordPrompt::prompt(StringRes::text("new_server_combat2") + " " +
                                                                  giftText(JsonRecord::field(reply, "gift")));
                                            // Writing a key into a JSON value that is, say, a
                                            // string would throw, so anything but an object is
                                            // replaced first. Setting isget to 2 then lets
                                            // freshInfo disable the button, with no new open
                                            // request.
                                            if (!self.data_["info"].is_object()) self.data_["info"] = Json::object();
                                            self.data_["info"]["isget"] = 2;
                                            self.freshInfo();
                                            // The gold in the reply is stored as the new balance,
                                            // not added to the old one. If it is missing or the
                                            // player's basic data is not loaded, the balance is
                                            // left alone.
                                            const Json& gold = JsonRecord::field(reply, "gold");
                                            if (auto pd = PlayerData::getInstanse();
                                                pd && pd->hasBasicData() && gold.is_number())
                                                pd->setBasicField("gold", JsonRecord::toInt(gold));
                                        });
}

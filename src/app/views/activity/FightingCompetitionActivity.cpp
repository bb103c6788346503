/*
 * Runs the two-tab window of a ranking event from one stored server record. Creation loads the
 * layout and asks for the record; the first reply fills the ranking page once, registers the tabs
 * and selects the event page, which is rebuilt from the record whenever its tab is selected. A
 * successful claim writes its result back into that record and redraws the event page, so the
 * record stays the one source for what is drawn and for whether a claim may be sent. The jump
 * buttons lead to other parts of the game and leave the window only when the jump succeeds.
 */
#include "app/views/activity/FightingCompetitionActivity.h"

#include <climits>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gActivity.h"
#include "app/data/gItem.h"
#include "app/data/gZldbp.h"
#include "app/data/parts.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Turns an id into a table key without wrapping: 4294967297 cast directly would become 1 and name
// the wrong reward. Anything outside 1 to INT_MAX becomes 0.
int tableKey(const Json& reward) {
    const int64_t id = JsonRecord::getInt(reward, "baseId");
    return id > 0 && id <= INT_MAX ? static_cast<int>(id) : 0;
}

// Kinds 1, 2 and 5 look their name up in a table, and a miss breaks out of the switch to the log
// line at the end. Kinds 3, 4 and 6 have fixed texts and need no id. An unknown kind returns empty
// without a log entry.
std::string rewardName(const Json& reward) {
    switch (JsonRecord::getInt(reward, "type")) {
        case 1:
            if (const auto* r = gItem::get(tableKey(reward))) return StringRes::text(r->name);
            break;
        case 2:
            if (const auto* r = Tank::get(tableKey(reward))) return StringRes::text(r->name);
            break;
        case 3:
            return StringRes::text("prestige");
        case 4:
            return StringRes::text("coin");
        case 5:
            // This table's name is used as it stands, while the names of kinds 1 and 2 are keys
            // that go through StringRes.
            if (const auto* r = parts::get(tableKey(reward))) return r->name;
            break;
        case 6:
            return StringRes::text("rank_title_3");
        default:
            return {};
    }
    engine::logf("FightingCompetitionActivity: reward {} of type {} has no table row; left out",
                 JsonRecord::getInt(reward, "baseId"), JsonRecord::getInt(reward, "type"));
    return {};
}

std::shared_ptr<engine::Widget> cloneOf(const engine::LayoutResult& ui, const char* name) {
    auto row = CardUtil::cloneRow(ui.find(name));
    if (row) row->setVisible(true);
    return row;
}

}  // namespace

std::string FightingCompetitionActivity::getItemStr(const Json& rewards) {
    std::string out;
    if (!rewards.is_array()) return out;
    for (const Json& r : rewards) {
        std::string name = rewardName(r);
        // A reward without a name drops its amount too, so no bare "x5" is left in the text.
        if (name.empty()) continue;
        // Nothing separates the entries: two of A and one of B read "Ax2Bx1".
        out += name + "x" + std::to_string(JsonRecord::getInt(r, "num"));
    }
    return out;
}

std::string FightingCompetitionActivity::ownRankText(int64_t rownum) {
    return rownum <= 0 ? "30+" : std::to_string(rownum);
}

// A band from 1 to 1 gives "1", and one from 4 to 10 gives "4-10".
std::string FightingCompetitionActivity::bandText(int64_t rankmin, int64_t rankmax) {
    return rankmin == rankmax ? std::to_string(rankmin) : std::to_string(rankmin) + "-" + std::to_string(rankmax);
}

std::shared_ptr<FightingCompetitionActivity> FightingCompetitionActivity::create() {
    const gActivity::Row* act = gActivity::find(kActivityId);
    auto view = PanelTabLayer::create<FightingCompetitionActivity>(
        nullptr, Data{act ? act->name : "",
                      std::vector<std::string>{StringRes::text("new_activity_dd1"), StringRes::text("ranking_list")}});
    // Called only now because build() needs shared_from_this(), which works only once a shared_ptr
    // owns the view.
    view->build();
    return view;
}

void FightingCompetitionActivity::build() {
    setName(kName);
    ui_ = engine::LayoutLoader::load(kLayout);
    // Leaves before the request is sent, so onOpen() does not run for a window without a layout;
    // the getters then return null.
    if (!ui_) {
        engine::logf("FightingCompetitionActivity: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(ui_.root);
    // Empty until the open reply.
    if (auto p = eventPage()) p->setVisible(false);
    if (auto p = rankPage()) p->setVisible(false);
    std::weak_ptr<FightingCompetitionActivity> weak =
        std::static_pointer_cast<FightingCompetitionActivity>(shared_from_this());
    // Hooked up once here and not in buildEventPage(), which runs many times. The handler
    // therefore exists before the reply does, and claim() tests opened_ for that reason.
    DialogUtil::onTouchEnded(claimButton(), [weak] {
        if (auto self = EventWindow::Handle<FightingCompetitionActivity>(weak.lock()).lock()) self->claim();
    });
    EventWindow::send<FightingCompetitionActivity>(
        std::static_pointer_cast<FightingCompetitionActivity>(shared_from_this()), kAction, "openCombatRank", nullptr,
        [](FightingCompetitionActivity& self, const Json& reply) { self.onOpen(reply); });
}

engine::NodePtr FightingCompetitionActivity::eventPage() const { return ui_ ? ui_.find("panel_event") : nullptr; }
engine::NodePtr FightingCompetitionActivity::rankPage() const { return ui_ ? ui_.find("panel_rank") : nullptr; }
std::shared_ptr<engine::ListView> FightingCompetitionActivity::eventList() const {
    return ui_ ? ui_.find<engine::ListView>("list_event") : nullptr;
}
std::shared_ptr<engine::ListView> FightingCompetitionActivity::rankList() const {
    return ui_ ? ui_.find<engine::ListView>("list_rank") : nullptr;
}
std::shared_ptr<engine::Button> FightingCompetitionActivity::claimButton() const {
    return ui_ ? ui_.find<engine::Button>("btn_claim") : nullptr;
}

void FightingCompetitionActivity::close() {
    // Marked before the base close, so the window already counts as closed while it is being taken
    // down.
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void FightingCompetitionActivity::onOpen(const Json& reply) {
    // A later reply is ignored; it would register the tabs a second time and could undo the
    // claimed mark that claim() writes into the record.
    if (opened_ || !ui_) return;
    opened_ = true;
    record_ = reply.is_object() ? reply : Json::object();
    // The ranking is filled once, since a claim changes nothing it shows. The handler of tab 2
    // therefore only switches pages, while that of tab 1 rebuilds its page first.
    buildRankPage();
    std::weak_ptr<FightingCompetitionActivity> weak =
        std::static_pointer_cast<FightingCompetitionActivity>(shared_from_this());
    registerTabEvent(1, [weak] {
        if (auto self = weak.lock()) {
            self->buildEventPage();
            self->showPage(1);
        }
    });
    registerTabEvent(2, [weak] {
        if (auto self = weak.lock()) self->showPage(2);
    });
    // Last, so that the record, the ranking and both handlers are ready when the first page comes
    // up.
    setTabSelect(1);
}

void FightingCompetitionActivity::showPage(int tab) {
    if (auto p = eventPage()) p->setVisible(tab == 1);
    if (auto p = rankPage()) p->setVisible(tab == 2);
}

// Draws from record_ alone and may run any number of times. Type 1 means the event is still
// running. After that isget decides: 0 is no reward to claim, 1 a reward waiting, 2 one already
// claimed.
void FightingCompetitionActivity::buildEventPage() {
    auto list = eventList();
    const Json& info = JsonRecord::field(record_, "info");
    const bool running = JsonRecord::getInt(record_, "type") == 1;
    const int64_t isget = JsonRecord::getInt(info, "isget");

    if (auto button = claimButton()) {
        // With isget 0 the button stays enabled on purpose of the tap: claim() answers it with a
        // message instead of a request. It is disabled while the event runs and once isget is 2.
        Common::setButtonEnabled(button, !running && (isget == 0 || isget == 1));
        if (!running) button->setTitleText(StringRes::text(isget == 2 ? "new_server_combat3" : "new_server_combat6"));
    }
    // The button is brought up to date before this test, so a layout without the list still shows
    // the right claim state.
    if (!list) return;
    list->removeAllItems();

    if (auto row = cloneOf(ui_, "panel_time_row")) {
        auto time = row->seekNodeByName("text_time");
        if (running) {
            CardUtil::setText(
                time, JsonRecord::getText(record_, "beginTime") + "-" + JsonRecord::getText(record_, "endTime"));
        } else {
            CardUtil::setText(time, StringRes::text(isget == 0 ? "new_server_combat1" : "new_server_combat5"));
            // The red needs no reset, because each rebuild starts from a fresh clone of the
            // template row.
            CardUtil::setTextColor(time, CommonColor::Red);
        }
        list->pushBackCustomItem(row);
    }
    if (auto row = cloneOf(ui_, "panel_rule_row")) {
        const gActivity::Row* act = gActivity::find(kActivityId);
        CardUtil::setText(row->seekNodeByName("text_rule"), act ? act->desc : "");
        list->pushBackCustomItem(row);
    }
    if (auto row = cloneOf(ui_, "panel_reward_row")) {
        RichDescript bands;
        const Json& gifts = JsonRecord::field(record_, "gifts");
        if (gifts.is_array()) {
            for (const Json& band : gifts) {
                // Each band becomes one line: ranks 4 to 10 put "4-10" into the format text,
                // followed by ":  " and the band's rewards run together by getItemStr().
                RichLine line;
                line.runs.push_back(
                    RichRun{StringRes::format("new_activity_dd2", bandText(JsonRecord::getInt(band, "rankmin"),
                                                                           JsonRecord::getInt(band, "rankmax"))) +
                                ":  " + getItemStr(JsonRecord::field(band, "gifts")),
                            CommonColor::White, 24, "", nullptr});
                bands.lines.push_back(std::move(line));
            }
        }
        SpecialView::addRichText(row->seekNodeByName("panel_rich"), bands, 1);
        list->pushBackCustomItem(row);
    }
    if (auto row = cloneOf(ui_, "panel_heading_row")) list->pushBackCustomItem(row);
    std::weak_ptr<FightingCompetitionActivity> weak =
        std::static_pointer_cast<FightingCompetitionActivity>(shared_from_this());
    for (const auto& [id, way] : gZldbp::rows()) {
        auto row = cloneOf(ui_, "panel_way_row");
        // The rows share one template, so if it cannot be cloned once there is no point in trying
        // the remaining ways.
        if (!row) break;
        CardUtil::setText(row->seekNodeByName("text_desc"), way.desc);
        auto button = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_jump"));
        if (button) button->setTitleText(way.name);
        // A plain copy for the callback, because a C++17 lambda cannot capture the structured
        // binding id itself.
        const int key = id;
        DialogUtil::onTouchEnded(button, [weak, key] {
            if (auto self = EventWindow::Handle<FightingCompetitionActivity>(weak.lock()).lock()) self->jump(key);
        });
        list->pushBackCustomItem(row);
    }
}

// Puts the player's own row first, then the leading entries, then the gap text. It reads record_,
// so onOpen() must have stored the reply before calling it.
void FightingCompetitionActivity::buildRankPage() {
    auto list = rankList();
    if (!list) return;
    list->removeAllItems();
    // Serves both the own row and the ranking rows, as info and the rank entries carry name, num
    // and guildName under the same keys. The rank text is passed in because the two differ there.
    // An empty guild name is replaced by a text.
    auto fill = [](const std::shared_ptr<engine::Widget>& row, const std::string& rank, const Json& e) {
        CardUtil::setText(row->seekNodeByName("text_rank"), rank);
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(e, "name"));
        CardUtil::setText(row->seekNodeByName("text_num"), StringTemp::toNumText(JsonRecord::getNumber(e, "num")));
        const std::string guild = JsonRecord::getText(e, "guildName");
        CardUtil::setText(row->seekNodeByName("text_guild"), guild.empty() ? StringRes::text("null") : guild);
    };
    const Json& info = JsonRecord::field(record_, "info");
    // The own row takes the common style whatever its rank, so it prints its number even in the
    // top three: rownum 2 shows "2" here, while the second ranking row leaves the number blank.
    if (auto row = cloneOf(ui_, "panel_rank_other")) {
        row->setName("own");
        fill(row, ownRankText(JsonRecord::getInt(info, "rownum")), info);
        list->pushBackCustomItem(row);
    }
    const Json& rank = JsonRecord::field(record_, "rank");
    // A list of 45 entries is cut to 30 and one of 12 stays at 12. Anything but an array counts as
    // 0, which keeps the indexing below from touching it.
    const size_t count = rank.is_array() ? std::min(rank.size(), kTopCount) : 0;
    for (size_t i = 0; i < count; ++i) {
        const Json& e = rank[i];
        if (!e.is_object()) break;  // a missing position ends the list
        // The style goes by position in the list, while the number printed from the fourth row on
        // is the entry's own rownum.
        const size_t place = i + 1;
        const char* style = place == 1   ? "panel_rank_1"
                            : place == 2 ? "panel_rank_2"
                            : place == 3 ? "panel_rank_3"
                                         : "panel_rank_other";
        auto row = cloneOf(ui_, style);
        if (!row) break;
        fill(row, place <= 3 ? "" : std::to_string(JsonRecord::getInt(e, "rownum")), e);
        list->pushBackCustomItem(row);
    }
    // Without a first entry there is no gap to tell.
    std::string gap;
    // The count is tested first because rank[0] may only be read when the array has an entry. With
    // 5000 in first place and 4200 for the player, the gap is 800; a player in first place gets 0.
    // Otherwise the empty string clears the label.
    if (count > 0 && rank[0].is_object()) {
        gap = StringRes::format("new_server_combat7", StringTemp::toNumText(JsonRecord::getNumber(rank[0], "num") -
                                                                            JsonRecord::getNumber(info, "num")));
    }
    CardUtil::setText(ui_.find("text_gap"), gap);
}

// Repeats the conditions of the button on the record itself, so a call from elsewhere obeys them
// too: nothing before the reply, while running or after a claim, a message with isget 0, and a
// request for what remains.
void FightingCompetitionActivity::claim() {
    if (!opened_) return;
    const Json& info = JsonRecord::field(record_, "info");
    const bool running = JsonRecord::getInt(record_, "type") == 1;
    const int64_t isget = JsonRecord::getInt(info, "isget");
    if (running || isget == 2) return;
    if (isget == 0) {
        FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    EventWindow::send<FightingCompetitionActivity>(
        std::static_pointer_cast<FightingCompetitionActivity>(shared_from_this()), kAction, "getCombatRankGift",
        nullptr, [](FightingCompetitionActivity& self, const Json& reply) {
            // Any state but 1 leaves the record, the page and the gold as they were, so the claim
            // can be tried again.
            if (JsonRecord::getInt(reply, "state") != 1) return;
            FlyWordPrompt::prompt(StringRes::text("new_server_combat2") + " " +
                                  getItemStr(JsonRecord::field(reply, "gift")));
            // Writing by key needs an object, and info may be absent or of another type in the
            // reply, so it is made one first.
            if (!self.record_["info"].is_object()) self.record_["info"] = Json::object();
            self.record_["info"]["isget"] = 2;
            // Must follow the write of isget: the rebuild reads it back, disables the button and
            // gives it the "new_server_combat3" title.
            self.buildEventPage();
            const Json& gold = JsonRecord::field(reply, "gold");
            // The player's gold is touched only when the reply carries a number; a missing field
            // would otherwise be written as a value.
            if (gold.is_number() && PlayerData::hasInstance()) {
                PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
            }
        });
}

void FightingCompetitionActivity::jump(int way) {
    const gZldbp::Row* row = gZldbp::get(way);
    if (!row) return;
    // A jump that reports failure returns here and leaves the window open; only a successful one
    // goes on to leave it.
    if (!TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{row->jump, row->jumptip})) return;
    EventWindow::leaveAfterJump(shared_from_this());
}

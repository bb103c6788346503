/*
 * Keeps the server's record in info_, draws it, and sends the player's choices, merging each
 * accepted reply back before drawing again. Opening and resetting bring a whole record, while the
 * replies to a sign, a mend or a milestone claim bring only parts of one. The milestone pages are
 * built once; the day list and the milestone section are redrawn as replies come in. rows_ and
 * states_ share their index with signStates and are filled together, whereas texts_ goes by day
 * number, because a mend reply names days and not positions.
 */
#include "app/views/activity/Sign30Days.h"

#include <cmath>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/WorldScene.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/PageView.h"

namespace {

using engine::Json;

constexpr size_t kDayRewards = 3;
constexpr size_t kMilestoneRewards = 4;
constexpr int kTimelineEnd = 80;
// Used twice: as the delay before the scroll starts and as the duration of the scroll itself.
constexpr float kScrollSeconds = 0.01f;
constexpr int64_t kScrollAfterDay = 3;
constexpr const char* kScrollTimer = "Sign30DaysScroll";
// The milestone pages' chests: the large one for day 30 (icon_item), the small one (icon_item2) for 7 and 15.
constexpr const char* kChestLarge = "res/pic/common/item/icon_item87.png";
constexpr const char* kChestSmall = "res/pic/common/item/icon_item86.png";

// Anything but an array gives the shared empty one, so callers can take size() and loop without a
// check. It is static because the function returns a reference, which must outlive the call.
const Json& listOf(const Json& record, const char* key) {
    static const Json none = Json::array();
    const Json& v = JsonRecord::field(record, key);
    return v.is_array() ? v : none;
}

// Fills up to `slots` icons named prefix1.. from the rewards; returns the
// reward text of the shown ones: title, "x", count and a blank each.
std::string fillIcons(const engine::NodePtr& root, const std::string& prefix, const Json& gifts, size_t slots) {
    std::string text;
    for (size_t i = 0; i < slots; ++i) {
        auto icon =
            root ? engine::nodeCast<engine::ImageView>(root->seekNodeByName(prefix + std::to_string(i + 1))) : nullptr;
        // Slots beyond the rewards are hidden, so two rewards in three slots leave the third icon
        // invisible. Rewards beyond the slots are neither drawn nor named in the text.
        const bool has = gifts.is_array() && i < gifts.size();
        if (icon) icon->setVisible(has);
        if (!has) continue;
        ActUtils::Options options;
        // Without an icon node only the data is asked for, so the reward text for the toasts is
        // still put together when the layout lacks the icon.
        options.onlyData = icon == nullptr;
        const Json info = ActUtils::initSignItem(icon, gifts[i], options);
        text += JsonRecord::getText(info, "title") + "x" + std::to_string(JsonRecord::getInt(info, "count")) + " ";
    }
    return text;
}

// The small subtraction keeps floating-point noise from adding a gold piece: 64.0000000001 gives
// "64", while 41.57 gives "42".
std::string wholeOrDecimal(double v) {
    // The server charges whole gold, so a fractional figure is shown rounded up.
    return std::to_string(static_cast<long long>(std::ceil(v - 1e-9)));
}

}  // namespace

// Zero or fewer days cost nothing, which also keeps pow from a negative base. Four days give 8 x 8
// = 64, three give 8 x 5.196, about 41.57. The result is not rounded here; wholeOrDecimal does
// that for the prompt.
double Sign30Days::mendCost(int64_t days) {
    if (days <= 0) return 0;
    return 8.0 * std::pow(static_cast<double>(days), 1.5);
}

void Sign30Days::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("Sign30Days: no parent to open on");
        return;
    }
    // The reply comes later, so the parent is held weakly and the window is dropped if the parent
    // has gone by then.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg("SignAction", "openSign", Json::object(), [weakParent](const Json& reply) {
        auto parent = weakParent.lock();
        if (!parent) return;
        auto window = create(reply);
        if (!window) return;
        EventWindow::Window::show(parent, window, true);
        ViewManager::OpenView(window);
    });
}

std::shared_ptr<Sign30Days> Sign30Days::create(const Json& reply) {
    const Json& nested = JsonRecord::field(reply, "signInfoVO");
    // The window must belong to a shared_ptr before build runs, since build calls self(), which
    // needs shared_from_this. The constructor is private, which rules out make_shared.
    std::shared_ptr<Sign30Days> window(new Sign30Days());
    if (!window->build(nested.is_object() ? nested : reply)) return nullptr;
    return window;
}

std::shared_ptr<Sign30Days> Sign30Days::self() { return std::static_pointer_cast<Sign30Days>(shared_from_this()); }

bool Sign30Days::build(const Json& info) {
    setName(kName);
    info_ = info.is_object() ? info : Json::object();
    if (!initPanel(StringRes::text("sign30days"), EventWindow::kSlide)) return false;
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("Sign30Days: no layout {}; nothing shown", kLayout);
        return false;
    }
    addChild(layout_.root);
    rowTemplate_ = layout_.find("panel_day");
    // The templates stay in the layout as hidden models; each clone has to be made visible again.
    if (rowTemplate_) rowTemplate_->setVisible(false);
    pageTemplate_ = layout_.find("panel_page");
    if (pageTemplate_) pageTemplate_->setVisible(false);

    // The handlers sit on buttons inside this window, so they hold it weakly. A strong pointer
    // would make the window keep itself alive.
    std::weak_ptr<Sign30Days> weak = self();
    auto open = [weak] { return EventWindow::Handle<Sign30Days>(weak.lock()).lock(); };
    DialogUtil::onTouchEnded(layout_.find("btn_info"), [] {
        if (auto scene = gWorldScene.lock()) DescriptView::open(scene, DescriptCfg::find("Sign_Info"));
    });
    DialogUtil::onTouchEnded(layout_.find("btn_claim"), [open] {
        if (auto s = open()) s->claim();
    });
    DialogUtil::onTouchEnded(layout_.find("btn_left"), [open] {
        auto s = open();
        auto p = s ? s->layout_.find<engine::PageView>("pages_total") : nullptr;
        if (p && p->getCurrentPageIndex() > 0) p->scrollToPage(p->getCurrentPageIndex() - 1);
    });
    DialogUtil::onTouchEnded(layout_.find("btn_right"), [open] {
        auto s = open();
        auto p = s ? s->layout_.find<engine::PageView>("pages_total") : nullptr;
        // The size is cast to a signed type so that the comparison also holds for a negative
        // index. On the last of three pages, 2 + 1 < 3 fails and nothing scrolls.
        if (p && p->getCurrentPageIndex() + 1 < static_cast<long>(p->getPages().size()))
            p->scrollToPage(p->getCurrentPageIndex() + 1);
    });
    // The pages come before drawMilestones, which scrolls to one of them and skips the scroll
    // while there are none.
    buildPages();
    buildList();
    drawMilestones();
    layout_.playTimeline(0, kTimelineEnd, true);
    return true;
}

// addPage appends, so this runs once, from build; calling it on each refresh would pile up further
// pages. The arrows only turn pages: what btn_claim claims is selected_, set in drawMilestones.
void Sign30Days::buildPages() {
    auto pages = layout_.find<engine::PageView>("pages_total");
    if (!pages || !pageTemplate_) return;
    const Json& totals = listOf(info_, "totalGift");
    for (size_t i = 0; i < std::size(kMilestoneDays); ++i) {
        auto page = std::dynamic_pointer_cast<engine::Layout>(CardUtil::cloneRow(pageTemplate_));
        if (!page) break;
        page->setVisible(true);
        CardUtil::setText(page->seekNodeByName("text_page_day"), StringRes::format("day_info", kMilestoneDays[i]));
        CardUtil::changePic(page->seekNodeByName("img_chest"), i == 2 ? kChestLarge : kChestSmall);
        // A milestone the record does not list gets a null value, for which fillIcons hides every
        // icon. The conditional yields a temporary, and binding it to the reference keeps it alive
        // to the end of the loop body.
        const Json& gifts = i < totals.size() ? JsonRecord::field(totals[i], "gifts") : Json();
        fillIcons(page, "icon_page", gifts, kMilestoneRewards);
        pages->addPage(page);
    }
}

// Rebuilds rows, states and texts together from info_. Any reward text still needed from the old
// list must be copied before this call, as mend does.
void Sign30Days::buildList() {
    auto list = layout_.find<engine::ListView>("list_days");
    if (list) list->removeAllItems();
    rows_.clear();
    states_.clear();
    texts_.clear();
    bool tomorrowGiven = false;
    const Json& days = listOf(info_, "signStates");
    for (size_t i = 0; i < days.size(); ++i) {
        const Json& day = days[i];
        const int64_t server = JsonRecord::getInt(day, "state");
        // Only 1 and 2 pass through from the server; any other value is shown as not yet. The
        // first day with exactly 0 becomes kTomorrow, so 2, 2, 1, 0, 0 is shown as 2, 2, 1, 4, 0.
        int state = server == kSignable || server == kSigned ? static_cast<int>(server) : kNotYet;
        if (server == 0 && !tomorrowGiven) {
            state = kTomorrow;
            tomorrowGiven = true;
        }
        states_.push_back(state);
        auto row = rowTemplate_ ? CardUtil::cloneRow(rowTemplate_) : nullptr;
        if (row) row->setVisible(true);
        // A missing row is stored as null, so that positions in rows_, states_ and signStates keep
        // matching; drawRow skips nulls.
        rows_.push_back(row);
        const int64_t number = JsonRecord::getInt(day, "day");
        texts_[number] = fillIcons(row, "icon_reward", JsonRecord::field(day, "gifts"), kDayRewards);
        if (!row) continue;
        CardUtil::setText(row->seekNodeByName("text_day"), StringRes::format("day_info", number));
        std::weak_ptr<Sign30Days> weak = self();
        // The position is captured, not the day number; sign reads the number from the record when
        // the button is tapped.
        DialogUtil::onTouchEnded(row->seekNodeByName("btn_get"), [weak, i] {
            if (auto s = EventWindow::Handle<Sign30Days>(weak.lock()).lock()) s->sign(i);
        });
        drawRow(i);
        if (list) list->pushBackCustomItem(row);
    }
    if (!list) return;
    list->refreshView();
    // Drops a scroll still pending from an earlier build, which could otherwise pull a list just
    // moved to the top back down.
    unschedule(kScrollTimer);
    // With nowDays at 3 the list stays at the top; from 4 on it scrolls to the bottom.
    if (JsonRecord::getInt(info_, "nowDays") > kScrollAfterDay) {
        std::weak_ptr<engine::ListView> weakList = list;
        scheduleOnce(
            [weakList](float) {
                if (auto l = weakList.lock()) l->scrollToBottom(kScrollSeconds, false);
            },
            kScrollSeconds, kScrollTimer);
    } else {
        list->jumpToTop();
    }
}

// Draws from states_ and not from the record, so the caller sets the state first.
void Sign30Days::drawRow(size_t index) {
    if (index >= rows_.size() || !rows_[index]) return;
    const auto& row = rows_[index];
    const int state = states_[index];
    if (auto n = row->seekNodeByName("text_tomorrow")) {
        n->setVisible(state == kTomorrow);
        CardUtil::setText(n, StringRes::text("sign_tomorrow"));
    }
    if (auto n = row->seekNodeByName("icon_get")) n->setVisible(state == kSigned);
    if (auto button = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_get"))) {
        button->setVisible(state == kSignable);
        button->setTitleText(StringRes::text("attach"));
    }
    if (state == kSignable) CardUtil::changePic(row->seekNodeByName("bg_day"), ResIconCfg::path("bg_7daysLight"));
}

// Picks the first milestone not yet claimed, even if it cannot be claimed yet. With 7 claimed and
// 15 open, selected_ becomes 1, and the icons, the claim text and the page follow it.
void Sign30Days::drawMilestones() {
    CardUtil::setText(layout_.find("text_sign_days"),
                      StringRes::format("sign_days", JsonRecord::getInt(info_, "totalSign")));
    auto button = layout_.find<engine::Button>("btn_claim");
    if (button) {
        // The button starts disabled and is enabled only for a claimable milestone, so no earlier
        // state survives a redraw.
        button->setBright(false);
        button->setEnabled(false);
        button->setTitleText(StringRes::text("attach"));
    }
    const Json& totals = listOf(info_, "totalGift");
    selected_ = -1;
    for (size_t i = 0; i < totals.size() && i < std::size(kMilestoneDays); ++i) {
        if (JsonRecord::getInt(totals[i], "state") != EventWindow::kClaimed) {
            selected_ = static_cast<int>(i);
            break;
        }
    }
    // With every listed milestone claimed, selected_ is -1: the icons are hidden, claimText_
    // becomes empty and the first page is shown.
    const Json& gifts = selected_ >= 0 ? JsonRecord::field(totals[static_cast<size_t>(selected_)], "gifts") : Json();
    claimText_ = fillIcons(layout_.root, "icon_total", gifts, kMilestoneRewards);
    const bool claimable = selected_ >= 0 && JsonRecord::getInt(totals[static_cast<size_t>(selected_)], "state") ==
                                                 EventWindow::kClaimable;
    if (button && claimable) {
        button->setBright(true);
        button->setEnabled(true);
    }
    if (auto pages = layout_.find<engine::PageView>("pages_total"); pages && !pages->getPages().empty()) {
        pages->scrollToPage(selected_ >= 0 ? selected_ : 0);
    }
}

std::string Sign30Days::dayText(int64_t day) const {
    auto it = texts_.find(day);
    return it == texts_.end() ? std::string() : it->second;
}

// Merges a partial reply: an absent total keeps the old one, and a list is replaced only by an
// array. Other fields, such as nowDays and mendSign, stay as the last whole record gave them.
void Sign30Days::takeLists(const Json& reply) {
    info_["totalSign"] = JsonRecord::getInt(reply, "totalDay", JsonRecord::getInt(info_, "totalSign"));
    for (const char* key : {"signStates", "totalGift"}) {
        const Json& list = JsonRecord::field(reply, key);
        if (list.is_array()) info_[key] = list;
    }
}

void Sign30Days::sign(size_t index) {
    const Json& days = listOf(info_, "signStates");
    // Checked against both lists, because takeLists can replace signStates without rebuilding
    // states_.
    if (index >= states_.size() || index >= days.size() || states_[index] != kSignable) return;
    const int64_t day = JsonRecord::getInt(days[index], "day");
    EventWindow::send<Sign30Days>(self(), "SignAction", "sign", Json{{"day", day}},
                                  [index, day](Sign30Days& w, const Json& reply) {
                                      const int64_t state = JsonRecord::getInt(reply, "state");
                                      // State 1 means signed, and only this row is redrawn, so the
                                      // list keeps its place. State 2 means the server wants the
                                      // mend question answered first; other values change nothing.
                                      if (state == 1) {
                                          w.takeLists(reply);
                                          // The list may have been rebuilt while the request was
                                          // under way, so the position is checked again.
                                          if (index < w.states_.size()) w.states_[index] = kSigned;
                                          w.drawRow(index);
                                          FlyWordPrompt::prompt(StringRes::format("exchange_success", w.dayText(day)));
                                          w.drawMilestones();
                                      } else if (state == 2) {
                                          w.askMend();
                                      }
                                  });
}

void Sign30Days::askMend() {
    const int64_t days = JsonRecord::getInt(info_, "mendSign");
    std::weak_ptr<Sign30Days> weak = self();
    auto open = [weak] { return EventWindow::Handle<Sign30Days>(weak.lock()).lock(); };
    PromptView::type2green(
        "", StringRes::format("sign_mend_info", days, wholeOrDecimal(mendCost(days))), StringRes::text("sign_mend"),
        StringRes::text("sign_reset"),
        [open] {
            if (auto s = open()) s->mend();
        },
        [open] {
            if (auto s = open()) s->reset();
        });
}

// Announces the mended days one by one, then refreshes the list and the milestones. With days 2, 5
// and 6 mended, 2 is announced at once and 5 and 6 follow from the timer at one-second steps.
void Sign30Days::mend() {
    EventWindow::send<Sign30Days>(
        self(), "SignAction", "mendSign", Json::object(), [](Sign30Days& w, const Json& reply) {
            if (JsonRecord::getInt(reply, "state") != 1) return;
            // The texts as the list shows them before the refresh.
            std::vector<std::string> toasts;
            const Json& mended = JsonRecord::field(reply, "mendDays");
            if (mended.is_array()) {
                for (const Json& d : mended) toasts.push_back(w.dayText(JsonRecord::toInt(d)));
            }
            // Stops the toasts of an earlier mend, so that two runs do not mix.
            w.unschedule(kMendTimer);
            if (!toasts.empty()) {
                FlyWordPrompt::prompt(StringRes::format("exchange_success", toasts.front()));
                // Counts from 1 because the first toast is already out. It is shared so that the
                // count lives on between timer calls, outside the callback's own captures.
                auto next = std::make_shared<size_t>(1);
                if (toasts.size() > 1) {
                    std::weak_ptr<Sign30Days> weak = w.self();
                    w.schedule(
                        [weak, next, toasts](float) {
                            auto s = weak.lock();
                            if (!s) return;
                            if (*next < toasts.size())
                                FlyWordPrompt::prompt(StringRes::format("exchange_success", toasts[(*next)++]));
                            // Stops the timer in the same call that shows the last text.
                            if (*next >= toasts.size()) s->unschedule(kMendTimer);
                        },
                        1.0f, kMendTimer);
                }
            }
            w.takeLists(reply);
            w.buildList();
            w.drawMilestones();
        });
}

void Sign30Days::reset() {
    EventWindow::send<Sign30Days>(self(), "SignAction", "reset", Json::object(), [](Sign30Days& w, const Json& reply) {
        const Json& nested = JsonRecord::field(reply, "signInfoVO");
        const Json& record = nested.is_object() ? nested : reply;
        // Replaces the whole record instead of merging it, so nothing of the old cycle remains in
        // info_.
        w.info_ = record.is_object() ? record : Json::object();
        w.buildList();
        w.drawMilestones();
    });
}

void Sign30Days::claim() {
    // selected_ is -1 when nothing is left to claim; the check comes before it is used as an
    // index.
    if (selected_ < 0 || selected_ >= static_cast<int>(std::size(kMilestoneDays))) return;
    const Json& totals = listOf(info_, "totalGift");
    if (static_cast<size_t>(selected_) >= totals.size() ||
        JsonRecord::getInt(totals[static_cast<size_t>(selected_)], "state") != EventWindow::kClaimable)
        return;
    // Copied now because drawMilestones overwrites claimText_ with the next milestone's rewards.
    // With selected_ at 1 the request names day 15.
    const std::string text = claimText_;
    EventWindow::send<Sign30Days>(self(), "SignAction", "getGift", Json{{"day", kMilestoneDays[selected_]}},
                                  [text](Sign30Days& w, const Json& reply) {
                                      if (JsonRecord::getInt(reply, "state") != 1) return;
                                      w.info_["totalSign"] = JsonRecord::getInt(
                                          reply, "totalDay", JsonRecord::getInt(w.info_, "totalSign"));
                                      if (const Json& l = JsonRecord::field(reply, "totalGift"); l.is_array())
                                          w.info_["totalGift"] = l;
                                      FlyWordPrompt::prompt(StringRes::format("exchange_success", text));
                                      w.buildList();
                                      w.drawMilestones();
                                  });
}

void Sign30Days::closeWindow() {
    // A second call ends here, so the tips request and the closing slide happen once.
    if (EventWindow::isClosed(this)) return;
    unschedule(kMendTimer);
    unschedule(kScrollTimer);
    if (auto city = WorldScene::current()) city->getGametips();
    EventWindow::close(shared_from_this(), EventWindow::kSlide);
}

/*
 * Fills the three lists of the activity centre from the lists kept in PlayerData and sends the
 * requests that refresh them. Opening a tab shows its list and draws it from the stored data; tabs
 * 1 and 2 also ask the server, whose reply replaces the stored list and redraws if the window is
 * still open. A redraw empties its list and clones every row from one hidden template, so dots,
 * glows and taps are wired anew each time. Callbacks hold the window weakly, so a late list reply
 * still updates the player data. The slide-in waits for the first list reply, a failed request or
 * a timer.
 */
#include "app/views/activity/MainActivity.h"

#include <algorithm>
#include <limits>

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gUIeffect.h"
#include "app/net/Connect.h"
#include "app/unit/ActivityState.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/ScreenHooks.h"
#include "app/views/PlayerInfo/WarStore.h"
#include "app/views/activity/ActivityEntries.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

// The period between the start and end texts: U+FF5E, the full-width tilde.
constexpr const char* kTilde = "\xEF\xBD\x9E";
// An entry with this text as both start and end has no period, and tab 1 then prints a fixed text.
// If only one of them is "-1", the row still prints a start-to-end range.
constexpr const char* kNoEnd = "-1";

std::shared_ptr<PlayerData> pd() { return PlayerData::getInstanse(); }

// The list of the player state under that member, made a list when it is none.
Json& listOf(Json& field) {
    // This changes the player state itself: a member of another type is replaced by an empty list
    // and its old value is lost. Callers can then sort, erase and iterate without a check.
    if (!field.is_array()) field = Json::array();
    return field;
}

// Integers become decimal text, so a time sent as the number -1 still equals kNoEnd. Any other
// type, such as null, a bool or a fraction, gives an empty string.
std::string text(const Json& entry, const char* key) {
    const Json& v = JsonRecord::field(entry, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    return {};
}

// An id without a catalogue row gets the largest possible key. Such ids still take part in the
// sort, but rebuildActivities skips them when it makes the rows.
int64_t orderOf(int64_t id) {
    const gActivity::Row* row = gActivity::find(id);
    return row ? row->order : std::numeric_limits<int64_t>::max();
}

engine::NodePtr child(const engine::NodePtr& row, const char* name) { return row ? row->seekNodeByName(name) : nullptr; }

// The effect is started and stopped under the same name, so both branches must look it up the same
// way. A null node is ignored, which lets rebuildDaily pass a button it may not have found.
void setGlow(const engine::NodePtr& node, bool on) {
    const std::string glow(gUIeffect::effect(MainActivity::kGlowEffect));
    if (!node) return;
    if (on) {
        Animation::playAnimation(node, glow, true, MainActivity::kGlowMargin);
    } else {
        Animation::stopAnimation(node, glow);
    }
}

void setRing(const engine::NodePtr& node, bool on) {
    const std::string ring(gUIeffect::effect(MainActivity::kRingEffect));
    if (!node) return;
    if (on) {
        Animation::playAnimation2(node, ring, 1.0f);
    } else {
        Animation::stopAnimation(node, ring);
    }
}

// The dot is a mark, not a count: its text is "1" whenever it is shown.
void setDot(const engine::NodePtr& row, bool shown) {
    auto dot = child(row, "icon_red");
    if (!dot) return;
    dot->setVisible(shown);
    if (shown) CardUtil::setText(child(dot, "text_red"), "1");
}

}  // namespace

// Works in two stages, the tabbed base window with its title and captions, then build for the
// centre's own page. build calls shared_from_this, so it can only run once a shared pointer owns
// the window. If either stage fails the result is null.
engine::NodePtr MainActivity::create() {
    auto window = PanelTabLayer::create<MainActivity>(
        CityView::scene(), {StringRes::text("text_prompt_3"),
                            std::vector<std::string>{StringRes::text("text_prompt_4"), StringRes::text("text_prompt_5"),
                                                     StringRes::text("text_prompt_1")}});
    if (!window || !window->build()) return nullptr;
    return window;
}

bool MainActivity::build() {
    setName(kName);
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("MainActivity: no layout {}; the centre is not built", kLayout);
        return false;
    }
    addChild(page_.root);
    // The template stays hidden in the page; addRow clones it and makes the clone visible. Without
    // it addRow returns null and the lists stay empty.
    rowTemplate_ = page_.find(kRowTemplate);
    if (rowTemplate_) rowTemplate_->setVisible(false);
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    // Wraps a member function as a callback that does nothing once the window is gone.
    auto with = [weak](void (MainActivity::*fn)()) {
        return [weak, fn] {
            if (auto self = weak.lock()) (self.get()->*fn)();
        };
    };
    registerTabEvent(1, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showList(1);
        self->getActivityList();
        // Draws what is already stored, so the tab has rows while the request is on its way; the
        // reply draws them again.
        self->rebuildActivities();
    });
    registerTabEvent(2, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showList(2);
        self->rebuildDaily();
        Connect::sendMsg(
            "DailyActivityAction", "openDailyActivity", Json(),
            [weak](const Json& reply) {
                const Json& list = JsonRecord::field(reply, "activityVOs");
                // Stored before the window is looked at, so the data is kept even if the centre
                // has gone. A reply without a list empties the stored one instead of leaving old
                // entries.
                pd()->openEverydayActivityTypes = list.is_array() ? list : Json::array();
                auto self = weak.lock();
                if (self && !EventWindow::isClosed(self.get())) self->rebuildDaily();
            },
            false);
    });
    registerTabEvent(3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showList(3);
        self->rebuildNotices();
    });
    // The tab is selected only after all three handlers are registered, so the one for tab 1 is in
    // place.
    setTabSelect(1);
    // A list reply that never comes must not keep the opener's touch block.
    NodeTranslator::deltaDo(kListWait, with(&MainActivity::slideIn), weak);
    return true;
}

void MainActivity::onEnter() {
    PanelTabLayer::onEnter();
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    // Listening lasts from onEnter to onExit. A call redraws tab 1 and the counters whichever tab
    // is in front.
    listener_ = ActivityState::listen([weak] {
        auto self = weak.lock();
        if (self && !EventWindow::isClosed(self.get())) self->rebuildActivities();
    });
    // The flag is never reset, so a window that leaves and enters again is announced to
    // ViewManager only once. It is set before the call, so a nested entry could not announce it
    // twice.
    if (!registered_) {
        registered_ = true;
        ViewManager::OpenView(shared_from_this());
    }
}

void MainActivity::onExit() {
    ActivityState::unlisten(listener_);
    listener_ = 0;
    PanelTabLayer::onExit();
}

void MainActivity::close() {
    // Marked before the base class closes, so a callback that tests isClosed during or after that
    // step leaves the window alone.
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void MainActivity::slideIn() {
    // The list reply, a failed request and the kListWait timer all end here, and the first to
    // arrive wins. After a quick reply, for example, the timer finds the flag set and does
    // nothing.
    if (slidIn_) return;
    slidIn_ = true;
    NodeTranslator::transUpBegin(shared_from_this());
}

void MainActivity::getActivityList() {
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    Connect::sendMsg(
        "ActivityAction", "openActivityList", Json(),
        [weak](const Json& reply) {
            const Json& list = JsonRecord::field(reply, "openActivityTypes");
            pd()->openActivityTypes = list.is_array() ? list : Json::array();
            auto self = weak.lock();
            if (!self || EventWindow::isClosed(self.get())) return;
            // Redrawn before the slide begins, so the centre comes in with the new rows.
            self->rebuildActivities();
            self->slideIn();
        },
        false,
        [weak](int) {
            // A refused or unsent list: the centre comes in with what it holds.
            if (auto self = weak.lock()) self->slideIn();
        });
}

void MainActivity::enterActivity(int64_t id, const std::string& time) {
    ActivityEntries::enter(shared_from_this(), id, time);
}

void MainActivity::enterRow(int64_t id, const std::string& startTime, const std::string& endTime) {
    // The opened view may remove the centre (a jump elsewhere): it stays alive for the steps below.
    auto keep = shared_from_this();
    // The view gets the raw range, so the first-pay row passes "-1～-1" and not the text printed on
    // its row.
    enterActivity(id, startTime + kTilde + endTime);
    ActivityState::markSeen(ActivityState::kActivityMarks, id);
    Connect::sendMsg("ActivityAction", "openOneActivity", Json{{"id", id}}, {}, false);
    ActivityState::markOpened(id);
    // If opening the view closed the centre, only the redraw is skipped; the seen mark and the
    // message to the server have already been made.
    if (!EventWindow::isClosed(this)) rebuildActivities();
}

// Tab 2 gets no counter. Tab 3 counts the notices without a seen mark: five notices with two
// marked give 3. A stored value that is not a list counts as 0.
void MainActivity::updateCounters() {
    setWarningCount(1, ActivityState::newCount());
    int unseen = 0;
    const Json& notices = pd()->noticeVOs;
    if (notices.is_array()) {
        for (const Json& n : notices) {
            if (!ActivityState::isSeen(ActivityState::kNoticeMarks, JsonRecord::getInt(n, "id"))) ++unseen;
        }
    }
    setWarningCount(3, unseen);
}

// Any tab other than 1 or 2 gives the notice list, so callers must keep to 1 to 3. The result is
// null without a page or without that list in it.
std::shared_ptr<engine::ListView> MainActivity::list(int tab) const {
    const char* name = tab == 1 ? kListActivities : tab == 2 ? kListDaily : kListNotices;
    return page_ ? page_.find<engine::ListView>(name) : nullptr;
}

std::shared_ptr<engine::Widget> MainActivity::rowTitled(int tab, const std::string& title) const {
    auto l = list(tab);
    if (!l) return nullptr;
    for (const auto& row : l->getItems()) {
        auto t = engine::nodeCast<engine::Text>(child(row, "text_title"));
        if (t && t->getString() == title) return row;
    }
    return nullptr;
}

void MainActivity::showList(int tab) {
    for (int i = 1; i <= 3; ++i) {
        if (auto l = list(i)) l->setVisible(i == tab);
    }
}

// Puts the clone in a plain state: no dot, the get button hidden, the info button shown. Callers
// switch on what their entry needs afterwards, when the row is already in the list. Null means no
// list, no template or a failed clone, and the loops stop there because the next row would fare no
// better.
std::shared_ptr<engine::Widget> MainActivity::addRow(int tab, const std::string& icon, const std::string& title,
                                                     const std::string& time) {
    auto l = list(tab);
    auto row = l && rowTemplate_ ? CardUtil::cloneRow(rowTemplate_) : nullptr;
    if (!row) return nullptr;
    row->setVisible(true);
    // Notices pass an empty icon and so keep the template's picture.
    if (!icon.empty()) CardUtil::changePic(child(row, "icon_item"), icon);
    CardUtil::setText(child(row, "text_title"), title);
    CardUtil::setText(child(row, "text_time"), time);
    setDot(row, false);
    if (auto get = child(row, "btn_get")) get->setVisible(false);
    if (auto info = child(row, "btn_info")) info->setVisible(true);
    l->pushBackCustomItem(row);
    return row;
}

void MainActivity::rebuildActivities() {
    updateCounters();
    auto l = list(1);
    if (!l) return;
    l->removeAllItems();
    // A separate list for display: the first-pay entry goes only in here, never into the stored
    // list, so repeated redraws do not pile it up. It is added before the sorted entries and
    // therefore stays in front.
    Json entries = Json::array();
    const int64_t firstPay = pd()->basic().firstPay;
    // A firstPay of 0 or 1 shows the row; any other value, such as 2, leaves it out.
    if (firstPay == 0 || firstPay == 1) {
        entries.push_back({{"type", kFirstPayId}, {"startTime", kNoEnd}, {"endTime", kNoEnd}, {"activityState", 0}});
    }
    Json& listed = listOf(pd()->openActivityTypes);
    ActivityState::sortByOrder(listed, &orderOf);
    for (const Json& e : listed) entries.push_back(e);

    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    for (const Json& e : entries) {
        const int64_t id = JsonRecord::getInt(e, "type");
        const gActivity::Row* act = gActivity::find(id);
        if (!act) {
            engine::logf("MainActivity: activity {} has no catalogue row; not listed", id);
            continue;
        }
        const std::string start = text(e, "startTime");
        const std::string end = text(e, "endTime");
        const bool endless = start == kNoEnd && end == kNoEnd;
        auto row = addRow(1, act->icon, act->name, endless ? StringRes::text("yongjiuyouxiao") : start + kTilde + end);
        if (!row) break;
        if (act->animatiaon == 1) setGlow(child(row, "icon_item"), true);
        // The dot and the ring have different sources: the dot follows the state held by
        // ActivityState, the ring the activityState sent with the entry. A row can show either
        // one, both or neither.
        setDot(row, ActivityState::stateOf(id) == 1);
        setRing(child(row, "btn_info"), JsonRecord::getInt(e, "activityState") == 1);
        // Id and times are captured by value because the entries list is gone when the row is
        // tapped.
        auto enter = [weak, id, start, end] {
            if (auto self = weak.lock()) self->enterRow(id, start, end);
        };
        DialogUtil::addClickEvent(row, enter);
        DialogUtil::onTouchEnded(child(row, "btn_info"), enter);
    }
}

void MainActivity::rebuildDaily() {
    updateCounters();
    auto l = list(2);
    if (!l) return;
    l->removeAllItems();
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    // Row, info button and get button share one action. A null row is ignored, so the result of
    // addRow can be passed straight in.
    auto wire = [](const std::shared_ptr<engine::Widget>& row, DialogUtil::Fn fn) {
        if (!row) return;
        DialogUtil::addClickEvent(row, fn);
        DialogUtil::onTouchEnded(child(row, "btn_info"), fn);
        DialogUtil::onTouchEnded(child(row, "btn_get"), fn);
    };
    wire(addRow(2, kWarStoreIcon, StringRes::text("war_store"), StringRes::text("activitydes_999")), [weak] {
        if (auto self = weak.lock()) self->openWarStore();
    });
    wire(addRow(2, kWorldTaskIcon, StringRes::text("text_world00041"), StringRes::text("text_world00042")), [weak] {
        if (auto self = weak.lock()) self->openWorldTask();
    });
    for (const Json& e : listOf(pd()->openEverydayActivityTypes)) {
        const int64_t id = JsonRecord::getInt(e, "type");
        const gActivity::Row* act = gActivity::find(id);
        if (!act) {
            engine::logf("MainActivity: daily activity {} has no catalogue row; not listed", id);
            continue;
        }
        auto row = addRow(2, act->icon, act->name, text(e, "startTime") + kTilde + text(e, "endTime"));
        if (!row) break;
        setRing(child(row, "btn_info"), JsonRecord::getInt(e, "activityState") == 1);
        // State 1 swaps the info button for a glowing get button. The action is the same either
        // way, so tapping a row that is not ready still asks the server, and its refusal brings up
        // the prompt in collectEnergy.
        const bool ready = JsonRecord::getInt(e, "state") == 1;
        auto get = child(row, "btn_get");
        if (get) get->setVisible(ready);
        setGlow(get, ready);
        if (auto info = child(row, "btn_info")) info->setVisible(!ready);
        wire(row, [weak, id] {
            if (auto self = weak.lock()) self->collectEnergy(id);
        });
    }
}

void MainActivity::collectEnergy(int64_t type) {
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    Connect::sendMsg(
        "DailyActivityAction", "getFreeEnergy", Json{{"type", type}},
        [weak, type](const Json& reply) {
            const int64_t state = JsonRecord::getInt(reply, "state");
            const Json& energy = JsonRecord::field(reply, "energy");
            // The energy in the reply replaces the stored value and is not added to it; the gain
            // is in rewardCount. It is taken whatever the state, and set before the city is told
            // of the change so that the city reads the new value.
            if (energy.is_number()) {
                pd()->setBasicField("energy", energy);
                ScreenHooks::StateChange change;
                change.what = ScreenHooks::StateChange::What::Record;
                ScreenHooks::city()->changed(change);
            }
            // Needs no open window: the stored list must lose the collected entry either way, or
            // the next redraw would offer it again.
            if (state == 1) ActivityState::removeFirst(listOf(pd()->openEverydayActivityTypes), type);
            auto self = weak.lock();
            const bool open = self && !EventWindow::isClosed(self.get());
            if (state == 1 && open) {
                // One line with the energy icon and then the amount: a rewardCount of 20 ends in
                // "x20".
                RichDescript d;
                RichLine line;
                line.gravity = 2;
                line.runs.push_back(RichRun{kEnergyIcon, {255, 255, 255}, 24, "image", nullptr});
                line.runs.push_back(RichRun{"  " + StringRes::text("energy") + "x" +
                                                std::to_string(JsonRecord::getInt(reply, "rewardCount")),
                                            {255, 255, 255}, 24, "", nullptr});
                d.lines.push_back(std::move(line));
                DescriptView::open(self, d);
            }
            if (state != 1) FlyWordPrompt::prompt(StringRes::text("Time_is_not"));
            if (open) self->rebuildDaily();
        },
        false);
}

void MainActivity::openWarStore() {
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    Connect::sendMsg("PlayerAction", "openWarShop", Json::object(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (self && !EventWindow::isClosed(self.get())) WarStore::show(self, reply);
    });
}

// Only state 1 leads to the field; any other state shows a prompt and the centre stays. The jump
// is handed to removeHubThenGo as a callback, so it is not made from here while the centre is
// still in place.
void MainActivity::openWorldTask() {
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    Connect::sendMsg("DailyActivityAction", "openTaskWorld", Json(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self || EventWindow::isClosed(self.get())) return;
        if (JsonRecord::getInt(reply, "state") != 1) {
            FlyWordPrompt::prompt(StringRes::text("text_world00043"));
            return;
        }
        EventWindow::removeHubThenGo(self, [] { CityView::toField(); });
    });
}

void MainActivity::rebuildNotices() {
    updateCounters();
    auto l = list(3);
    if (!l) return;
    l->removeAllItems();
    Json& notices = listOf(pd()->noticeVOs);
    // Sorts a copy and writes it back, so the stored list keeps the order shown. The sort is
    // stable: notices with equal times keep their places.
    std::vector<Json> sorted(notices.begin(), notices.end());
    // Newest first; the times are display texts of one format, so text order is time order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Json& a, const Json& b) { return text(a, "time") > text(b, "time"); });
    notices = Json(sorted);
    std::weak_ptr<MainActivity> weak = std::static_pointer_cast<MainActivity>(shared_from_this());
    for (const Json& n : notices) {
        auto row = addRow(3, "", text(n, "title"), text(n, "time"));
        if (!row) break;
        const int64_t id = JsonRecord::getInt(n, "id");
        setDot(row, !ActivityState::isSeen(ActivityState::kNoticeMarks, id));
        // The handler holds its own copy of the notice, so it does not depend on the stored list,
        // which a later reply or redraw may replace.
        auto open = [weak, n] {
            if (auto self = weak.lock()) self->openNotice(n);
        };
        DialogUtil::addClickEvent(row, open);
        DialogUtil::onTouchEnded(child(row, "btn_info"), open);
    }
}

// The reference points into the tapped row's handler, and rebuildNotices removes that row. The
// notice must therefore not be read after the rebuild; the seen mark comes first, which also lets
// the redraw drop the dot.
void MainActivity::openNotice(const Json& notice) {
    ActivityEntries::Call call{"NoticeDlg", "built+setData", Json::array({notice})};
    ActivityEntries::enterView(shared_from_this(), call);
    ActivityState::markSeen(ActivityState::kNoticeMarks, JsonRecord::getInt(notice, "id"));
    if (!EventWindow::isClosed(this)) rebuildNotices();
}

/*
 * Shows the research list and runs its countdowns and requests. update() clears the rows and asks
 * the reply cache for the list, and render() turns each entry into a running, waiting or idle row.
 * Running rows get a one-second timer that writes the time left back to the cache; at zero the
 * list is fetched from the server. Replies to actions go through store() into the player data and
 * the cache before update() draws again. The layout, its pooled rows and the timers are shared by
 * all instances, so the layout belongs to one view at a time.
 */
#include "app/views/study/ScienceStudyView.h"

#include <algorithm>
#include <limits>
#include <set>

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gVIP.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/util/MyAudio.h"
#include "app/net/ReplyCache.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/study/StudyPromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using Row = ScienceStudyCfg::Row;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// The research timers of every tab, by technology.
std::map<int, engine::Scheduler::Id>& timers() {
    // Being static, the map outlives any one view: update() on a new view also stops timers that
    // an older view started.
    static std::map<int, engine::Scheduler::Id> t;
    return t;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

PlayerData& player() { return *PlayerData::getInstanse(); }

engine::NodePtr child(const WidgetPtr& row, std::string_view name) { return row ? row->seekNodeByName(name) : nullptr; }

void setText(const WidgetPtr& row, std::string_view name, std::string_view text) {
    if (auto n = child(row, name)) CardUtil::setText(n, text);
}

void show(const WidgetPtr& row, std::string_view name, bool visible) {
    if (auto n = child(row, name)) n->setVisible(visible);
}

// Gives null both when the node is missing and when it is not a button, so callers need one check.
std::shared_ptr<engine::Button> button(const WidgetPtr& row, std::string_view name) {
    return engine::nodeCast<engine::Button>(child(row, name));
}

// A button's title and what its tap does (after the button sound).
void onTap(const WidgetPtr& row, std::string_view name, std::string_view titleKey, std::function<void()> fn) {
    auto b = button(row, name);
    if (!b) return;
    b->setTitleText(StringRes::text(titleKey));
    b->addClickEventListener([fn = std::move(fn)](engine::Widget*) {
        MyAudio::playButtonEffect();
        fn();
    });
}

void enable(const WidgetPtr& row, std::string_view name, bool enabled) {
    if (auto b = button(row, name)) Common::setButtonEnabled(b, enabled);
}

// A technology outside the catalogue gives an empty name rather than a failure.
std::string nameOf(int type) {
    const Row* row = ScienceStudyCfg::get(type);
    return row ? StringRes::text(row->name) : std::string();
}

std::string level(int64_t lv) { return StringRes::format("LV2", lv); }

void toast(int type) { FlyWordPrompt::prompt(StringRes::format("study_complete", nameOf(type))); }

// The techListVO of a reply: the record itself, or a bare list of entries;
// anything else is no list.
std::optional<Json> listOf(const Json& value) {
    if (value.is_array()) return Json{{"techs", value}};
    if (value.is_object() && JsonRecord::field(value, "techs").is_array()) return value;
    return std::nullopt;
}

// A reply of a research action: its player record and its list.
void store(const Json& reply) {
    const Json& info = JsonRecord::field(reply, "info");
    // The player's data is applied before the list is stored, so the update() that follows draws
    // costs and levels from the new values.
    if (info.is_object()) player().applyPlayerInfo(info);
    if (auto list = listOf(JsonRecord::field(reply, "techs"))) {
        Singleton::set(ScienceStudyView::kAction, ScienceStudyView::kListMethod, *list);
    } else {
        engine::log("ScienceStudyView: a research reply without its list; the list is asked for again");
        Singleton::setFromServer(ScienceStudyView::kAction, ScienceStudyView::kListMethod);
    }
}

}  // namespace

// ---- the kept layout ----------------------------------------------------------------

void ScienceStudyView::uiLoad() {
    // The callback runs when the layout is first loaded; later tabs reuse the same nodes. That is
    // why the templates and pooled rows live in Ui and not in the view.
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.list = ui.layout.find<engine::ListView>("ListView_study");
        ui.idleTemplate = ui.layout.find("Image_no_study");
        ui.studyingTemplate = ui.layout.find("Image_studing");
        // The row templates stand in the list; the rows are copies of them.
        if (ui.list) ui.list->removeAllItems();
        for (const auto& t : {ui.idleTemplate, ui.studyingTemplate}) {
            if (!t) continue;
            // The Ui fields still hold the templates after they leave the tree, so they stay
            // available for cloning.
            t->removeFromParent(false);
            for (const char* name : {"Button_build", "Button_at_once", "Button_end"}) {
                if (auto b = engine::nodeCast<engine::Button>(t->seekNodeByName(name))) showShader::buttonToGray(b);
            }
        }
        // The pool has room for at least every technology in the catalogue. render() shows each
        // technology once at most, so a full list of idle ones still finds a row for each.
        const size_t pooled = std::max(kPooledRows, ScienceStudyCfg::rows().size());
        for (size_t i = 0; i < pooled && ui.idleTemplate; ++i) {
            if (auto row = CardUtil::cloneRow(ui.idleTemplate)) ui.idleRows.push_back(row);
        }
    });
}

const ScienceStudyView::Ui* ScienceStudyView::ui() { return keptOf<Ui>().get(); }

void ScienceStudyView::resetForTests() {
    // Timers go first, since they belong to rows that the reset is about to drop.
    stopTimers();
    keptOf<Ui>().reset();
}

// ---- the module's timers ------------------------------------------------------------

void ScienceStudyView::stopTimers() {
    // Also called from inside a timer's own tick, through noRemainTime(). tick() looks its
    // technology up in this map, so clearing it makes any late call return at once.
    for (const auto& [type, id] : timers()) scheduler().unschedule(id);
    timers().clear();
}

size_t ScienceStudyView::runningTimers() {
    // Asks the scheduler about each id instead of counting the map, so timers that have already
    // ended are not included.
    return static_cast<size_t>(std::count_if(timers().begin(), timers().end(),
                                             [](const auto& t) { return scheduler().isScheduled(t.second); }));
}

// ---- the rules the rows show ----------------------------------------------------------

long long ScienceStudyView::owned(std::string_view type) {
    // Tells how much the player has of one kind of need. The prestige key is tested first, then a
    // whole number is taken as a building id and gives that building's level, and anything else is
    // a field of the player's basic data. ScienceStudyCfg::met() calls it for the needs of a
    // level.
    const PlayerData& pd = player();
    if (type == ScienceStudyCfg::kPrestigeNeed) return pd.basic().prestigeLv;
    if (auto building = TableFile::wholeNumber(type)) return PlayerDataBuild::getBaseBuildLv(pd, *building);
    return JsonRecord::getInt(pd.basicData, type);
}

std::optional<ScienceStudyCfg::LevelInfo> ScienceStudyView::nextLevel(const Row& row, int64_t lv) {
    // Keeps lv + 1 within an int: level 4 asks for the data of level 5, while a negative level or
    // one at the int limit gives nothing.
    if (lv < 0 || lv >= std::numeric_limits<int>::max()) return std::nullopt;
    const PlayerData& pd = player();
    // A negative building level counts as 0, so the calculation in levelInfo() never gets one.
    const long long centre = std::max(0LL, PlayerDataBuild::getBaseBuildLv(pd, BuildingId::ScienceCentre));
    const double techAdd = pd.PlayerAddition ? pd.PlayerAddition->techAdd : 0;
    return ScienceStudyCfg::levelInfo(row, static_cast<int>(lv) + 1, centre, techAdd);
}

long long ScienceStudyView::finishPrice(double remainTime) {
    const long long price = DialogUtil::getSpendByTime(remainTime);
    // The allowance is a threshold and not a discount. With lvUpFreeGold at 5, a price of 5
    // becomes 0 but a price of 6 stays 6.
    return price <= player().basic().lvUpFreeGold ? 0 : price;
}

// ---- the tab ---------------------------------------------------------------------------

std::shared_ptr<ScienceStudyView> ScienceStudyView::create(const engine::NodePtr& /*window*/,
                                                           const BaseBuildVO& record) {
    std::shared_ptr<ScienceStudyView> view(new ScienceStudyView());
    view->setName("ScienceStudyView");
    // Remembered so that doSelect() can tell whether the centre has changed level since the rows
    // were drawn.
    view->buildLv_ = record.buildLv;
    uiLoad();
    if (const Ui* u = ui()) {
        // The one shared layout moves from any earlier view to this one. The earlier view then
        // fails the parent check in update() and render(), and so leaves the rows alone.
        u->layout.root->removeFromParent(false);
        view->addChild(u->layout.root);
    } else {
        engine::logf("ScienceStudyView: no layout {}; the research tab stays empty", kLayout);
    }
    // Must follow addChild(): update() returns early while the layout's root is not a child of
    // this view.
    view->update();
    return view;
}

void ScienceStudyView::update() {
    // Timers and the studying_ map refer to rows that are about to leave the list, so they are
    // cleared before anything else, even when the layout turns out to be missing.
    stopTimers();
    studying_.clear();
    candidate_.reset();
    const Ui* u = ui();
    if (!u || !u->list || u->layout.root->getParent() != this) return;
    u->list->removeAllItems();
    auto weak = weakSelf();
    // The answer may come after the view has gone, hence the weak pointer.
    Singleton::get(kAction, kListMethod, [weak](const Json& list) {
        if (auto self = weak.lock()) self->render(list);
    });
}

void ScienceStudyView::render(const Json& list) {
    const Ui* u = ui();
    // Checked again because another view may have taken the layout while the list was on its way.
    if (!u || !u->list || u->layout.root->getParent() != this) return;
    // Whatever came, list_ ends up with a "techs" array, empty if the reply held no list. The rest
    // of the class relies on that shape.
    list_ = listOf(list).value_or(Json{{"techs", Json::array()}});
    nonIdle_ = 0;
    size_t nextIdle = 0;
    std::set<int> seen;
    const Json& techs = list_["techs"];
    // The index i counts entries of the reply and not rows on screen. Skipped entries make the two
    // differ, so i is what a running row keeps to find its entry later.
    for (size_t i = 0; i < techs.size(); ++i) {
        const Json& e = techs[i];
        if (!e.is_object()) {
            engine::logf("ScienceStudyView: entry {} of the list is no record; skipped", i);
            continue;
        }
        const auto type = JsonRecord::toIntIfAny(JsonRecord::field(e, "type"));
        Entry entry;
        entry.lv = JsonRecord::getInt(e, "lv");
        entry.state = JsonRecord::getInt(e, "state");
        entry.remainTime = JsonRecord::getNumber(e, "remainTime");
        entry.totalTime = JsonRecord::getNumber(e, "totalTime");
        // The server counts it in the queue whether or not it can be shown.
        if (entry.state != kIdle) ++nonIdle_;
        // The range is checked before the cast, so a huge number cannot wrap round to the id of
        // another technology.
        const Row* cfg = type && *type > 0 && *type <= std::numeric_limits<int>::max()
                             ? ScienceStudyCfg::get(static_cast<int>(*type))
                             : nullptr;
        if (!cfg) {
            engine::logf("ScienceStudyView: technology {} is not in the catalogue; not shown",
                         JsonRecord::dump(JsonRecord::field(e, "type")));
            continue;
        }
        entry.type = cfg->id;
        // The first entry wins. A second one would replace the first in studying_ and share its
        // timer.
        if (!seen.insert(entry.type).second) {
            engine::logf("ScienceStudyView: technology {} is listed twice; the second is not shown", entry.type);
            continue;
        }
        // Rows in the queue are fresh copies, while idle rows come from the pool in order and are
        // used again at the next render.
        if (entry.state != kIdle) {
            auto row = CardUtil::cloneRow(u->studyingTemplate);
            if (!row) continue;
            u->list->pushBackCustomItem(row);
            setStudingItem(row, *cfg, entry, i);
        } else if (nextIdle < u->idleRows.size()) {
            auto row = u->idleRows[nextIdle++];
            u->list->pushBackCustomItem(row);
            setUnStudyItem(row, *cfg, entry);
        } else {
            engine::logf("ScienceStudyView: no idle row left for technology {}; not shown", entry.type);
        }
    }
}

void ScienceStudyView::setStudingItem(const WidgetPtr& row, const Row& cfg, const Entry& e, size_t index) {
    CardUtil::changePic(child(row, "Image_icon"), cfg.icon);
    setText(row, "Text_name", StringRes::text(cfg.name) + level(e.lv) + "->" + level(e.lv + 1));
    auto weak = weakSelf();
    const int type = e.type;
    onTap(row, "Button_end", "cancel", [weak, type] {
        if (auto self = weak.lock()) self->cancel(type);
    });
    // The time is read at the tap from list_, which tick() keeps counting down; a value captured
    // now would give the price of the moment the row was drawn.
    onTap(row, "Button_at_once", "study_at_once", [weak, type] {
        auto self = weak.lock();
        if (!self) return;
        auto it = self->studying_.find(type);
        if (it == self->studying_.end()) return;
        const double remain = JsonRecord::getNumber(self->list_["techs"][it->second.index], "remainTime");
        self->speedUp(type, remain, true);
    });
    const bool running = e.state == kResearching;
    enable(row, "Button_at_once", running);
    show(row, "Image_gold", running);
    show(row, "Text_gold", running);
    // A waiting entry has no countdown: it gets an empty bar and a label and never enters
    // studying_ or the timers.
    if (!running) {
        if (auto bar = engine::nodeCast<engine::LoadingBar>(child(row, "LoadingBar_scale"))) bar->setPercent(0);
        setText(row, "Text_time", StringRes::text("waiting"));
        return;
    }
    drawRunning(row, e);
    // With several running, the last one in the list stays as the candidate that queueEnough()
    // offers to finish.
    candidate_ = e;
    studying_[type] = {row, index};
    auto& t = timers();
    // Storing the new id over an old one would leave the old timer running with no way to stop it.
    if (auto old = t.find(type); old != t.end()) scheduler().unschedule(old->second);
    t[type] = schedule(
        [weak, type](float dt) {
            if (auto self = weak.lock()) self->tick(type, dt);
        },
        1.0f, "ScienceStudyView.research." + std::to_string(type));
}

// Draws the bar, the time and the price from the two times alone. With a total of 200 and 50 left,
// the bar stands at 75.
void ScienceStudyView::drawRunning(const WidgetPtr& row, const Entry& e) {
    // A total of 0 (or less) gives an empty bar rather than a division by it.
    const double done = e.totalTime > 0 ? (e.totalTime - e.remainTime) * 100 / e.totalTime : 0;
    if (auto bar = engine::nodeCast<engine::LoadingBar>(child(row, "LoadingBar_scale"))) {
        // The last tick can take the time left below zero, which would push the bar past 100.
        bar->setPercent(static_cast<float>(std::clamp(done, 0.0, 100.0)));
    }
    setText(row, "Text_time", StringTemp::toTime(std::max(0.0, e.remainTime)));
    setText(row, "Text_gold", std::to_string(finishPrice(e.remainTime)));
}

// Fills an idle row in three steps: whether the centre's level unlocks it, whether a next level
// exists, and whether the needs of that level are met. The row may have shown another technology
// before, so visibility is set both ways every time.
void ScienceStudyView::setUnStudyItem(const WidgetPtr& row, const Row& cfg, const Entry& e) {
    CardUtil::changePic(child(row, "Image_icon"), cfg.icon);
    setText(row, "Text_name", StringRes::text(cfg.name) + level(e.lv));
    const bool unlocked = owned(ScienceStudyCfg::kCentreNeed) >= cfg.unlock;
    const auto info = nextLevel(cfg, e.lv);
    show(row, "Text_unlock", !unlocked);
    if (!unlocked) setText(row, "Text_unlock", StringRes::format("need_tech_level", cfg.unlock));
    show(row, "Text_time", unlocked && info);
    show(row, "Image_time", unlocked && info);
    if (info) setText(row, "Text_time", StringTemp::toTime(static_cast<double>(info->time)));
    // Without a next level this is false, so both buttons are disabled and the gold is hidden.
    const bool met = info && ScienceStudyCfg::met(*info, &ScienceStudyView::owned);
    enable(row, "Button_build", met);
    enable(row, "Button_at_once", met);
    show(row, "Image_gold", met);
    show(row, "Text_gold", met);
    if (met) setText(row, "Text_gold", std::to_string(finishPrice(e.remainTime)));

    auto weak = weakSelf();
    const int type = e.type;
    // A plain copy is enough here, since an idle entry does not count down.
    const double remain = e.remainTime;
    // The detail window opens even when info is empty, so it has to cope with a technology that
    // has no next level.
    onTap(row, "Button_descript", "study_detail", [weak, cfg, info] {
        if (auto self = weak.lock()) StudyPromptView::open(self, cfg, info);
    });
    onTap(row, "Button_build", "study", [weak, type] {
        if (auto self = weak.lock()) self->research(type);
    });
    onTap(row, "Button_at_once", "study_at_once", [weak, type, remain] {
        if (auto self = weak.lock()) self->finishNow(type, remain);
    });
}

// One second's step for a running technology: 30 left and a dt of 1 gives 29. It returns early if
// the row or the timer has been dropped meanwhile, or if the index no longer fits the list.
void ScienceStudyView::tick(int type, float dt) {
    auto it = studying_.find(type);
    if (it == studying_.end() || !timers().count(type)) return;
    Json& techs = list_["techs"];
    if (it->second.index >= techs.size()) return;
    Json& e = techs[it->second.index];
    const double remain = JsonRecord::getNumber(e, "remainTime") - dt;
    e["remainTime"] = remain;
    // The cache keeps the time left, so a render while the tab is open starts from it.
    Singleton::set(kAction, kListMethod, list_);
    // drawRunning() reads nothing but the two times, so the other fields can stay unset.
    Entry entry;
    entry.remainTime = remain;
    entry.totalTime = JsonRecord::getNumber(e, "totalTime");
    drawRunning(it->second.row, entry);
    if (remain <= 0) noRemainTime(type);
}

void ScienceStudyView::noRemainTime(int type) {
    // The others' timers stop too: researches ending together ask once.
    stopTimers();
    auto weak = weakSelf();
    // Goes to the server directly, since the cached list is only the one tick() has been counting
    // down. The toast and the new list do not need the view, so they happen even if it has closed;
    // only the redraw is skipped.
    Connect::sendMsg(kAction, kListMethod, Json(), [weak, type](const Json& reply) {
        toast(type);
        Singleton::set(kAction, kListMethod, reply);
        if (auto self = weak.lock()) self->update();
    });
}

void ScienceStudyView::doSelect() {
    // Reads the player's present record, because the one passed to create() may be out of date. No
    // record, or the same level, means the rows stay as they are.
    const BaseBuildVO* record = PlayerDataBuild::getBaseBuildData(player(), BuildingId::ScienceCentre);
    if (!record || record->buildLv == buildLv_) return;
    buildLv_ = record->buildLv;
    update();
}

void ScienceStudyView::destroy() { stopTimers(); }

void ScienceStudyView::onExit() {
    stopTimers();
    // The countdown written to the cache is right only while the timers run, so the next opening
    // has to ask the server for the list.
    Singleton::setFromServer(kAction, kListMethod);
    engine::Layer::onExit();
}

// True lets the research start. With a limit of 2, one entry in the queue passes and two do not;
// waiting entries count as well as running ones. When full, it opens the dialog itself and returns
// false, so the caller has nothing more to do.
bool ScienceStudyView::queueEnough() {
    const BasicData basic = player().basic();
    // Clamped before the cast, so a negative or oversized level cannot turn into a different one.
    const int vip = static_cast<int>(std::clamp<int64_t>(basic.vipLv, 0, std::numeric_limits<int>::max()));
    if (nonIdle_ < gVIP::researchLimit(vip)) return true;
    double remain = 0;
    std::function<void()> finish;
    if (candidate_) {
        const int type = candidate_->type;
        auto it = studying_.find(type);
        // Prefers the time that tick() keeps current; the candidate's own copy dates from the last
        // render.
        remain = it != studying_.end() && it->second.index < list_["techs"].size()
                     ? JsonRecord::getNumber(list_["techs"][it->second.index], "remainTime")
                     : candidate_->remainTime;
        auto weak = weakSelf();
        // The dialog prices and confirms; the finish sends at once, without a toast.
        finish = [weak, type] {
            if (auto self = weak.lock()) self->send("speedUp", type, false, false);
        };
    } else {
        engine::log("ScienceStudyView: the research queue is full with nothing running; the dialog offers no finish");
    }
    ManyDialogInfo::more_produce_queues(remain, "queueNum", basic.lvUpFreeGold, finish);
    return false;
}

// ---- the requests ----------------------------------------------------------------------

std::weak_ptr<ScienceStudyView> ScienceStudyView::weakSelf() {
    return std::static_pointer_cast<ScienceStudyView>(shared_from_this());
}

void ScienceStudyView::priced(double remainTime, std::function<void()> go) {
    // A price of 0 runs the action at once without a dialog. Otherwise the action is handed to the
    // speed-up dialog along with the time.
    if (finishPrice(remainTime) > 0) {
        DialogUtil::speedUp(remainTime, std::move(go));
    } else {
        go();
    }
}

void ScienceStudyView::research(int type) {
    if (queueEnough()) send("techLvUp", type, false, false);
}

// Finishes a technology that is not yet in the queue, so queueEnough() is not asked. The toast
// comes after the redraw.
void ScienceStudyView::finishNow(int type, double remainTime) {
    auto weak = weakSelf();
    priced(remainTime, [weak, type] {
        if (auto self = weak.lock()) self->send("atOnceFinish", type, false, true);
    });
}

// Finishes one that is already running; unlike finishNow(), the toast is shown before the reply is
// stored.
void ScienceStudyView::speedUp(int type, double remainTime, bool withToast) {
    auto weak = weakSelf();
    priced(remainTime, [weak, type, withToast] {
        if (auto self = weak.lock()) self->send("speedUp", type, withToast, false);
    });
}

// Nothing is sent from here directly: the request goes to the cancel dialog as its action.
void ScienceStudyView::cancel(int type) {
    auto weak = weakSelf();
    DialogUtil::cancel([weak, type] {
        if (auto self = weak.lock()) self->send("cancel", type, false, false);
    });
}

// Sends one action for a technology and handles the reply in a fixed order: early toast, store,
// redraw, late toast. The store must come before the redraw, which reads the cache. Only the
// redraw needs the view, so a reply that arrives after closing still updates the player and the
// list.
void ScienceStudyView::send(const char* method, int type, bool toastBefore, bool toastAfter) {
    auto weak = weakSelf();
    // Compared as a string_view so that the text counts and not the address of the literal.
    const bool start = std::string_view(method) == "techLvUp";
    Connect::sendMsg(kAction, method, Json{{"type", type}},
                     [weak, type, start, toastBefore, toastAfter](const Json& reply) {
                         // A research that did not start changes nothing and shows nothing.
                         if (start && JsonRecord::getInt(reply, "state") != 1) return;
                         if (toastBefore) toast(type);
                         store(reply);
                         if (auto self = weak.lock()) self->update();
                         if (toastAfter) toast(type);
                     });
}

/*
 * Drives two recharge-rebate windows that share one pattern: create stores the activity id, builds
 * the frame and layout, then sends "open" to the server. The reply becomes record_, and freshInfo
 * draws the texts and buttons from it. The recharge button opens the recharge window and repeats
 * the query when that closes; the claim button sends "get", whose reply patches record_ and
 * redraws. Each class keeps its activity id in a function-level static rather than in the window,
 * so create has to set it before build and requery read it.
 */
#include "app/views/activity/Limit_time_first_recharge.h"

#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {
using Json = engine::Json;
using JsonRecord::getInt;
using JsonRecord::getNumber;

// Storage for the id sent as "aType" by Limit_time_first_recharge. It is returned by reference so
// that create can assign through it, and it stays 0 until the first create.
int64_t& firstPayId() {
    static int64_t id = 0;
    return id;
}
// Kept apart from firstPayId, so opening one kind of rebate leaves the id of the other unchanged.
int64_t& fullyLoadedId() {
    static int64_t id = 0;
    return id;
}

// An id without a row in gActivity gives an empty string, so the title or toast lacks the name but
// the window still works.
std::string activityName(int64_t id) {
    const gActivity::Row* act = gActivity::find(id);
    return act ? act->name : std::string();
}

template <typename T>
void onTap(const engine::LayoutResult& page, const char* name, const std::shared_ptr<T>& window, void (T::*fn)()) {
    // The window holds the page, the page holds the button and the button holds this callback, so
    // a shared pointer here would form a cycle and keep the window alive. The method runs only if
    // Handle still yields the window at the time of the tap.
    std::weak_ptr<T> weak = window;
    DialogUtil::onTouchEnded(page.find(name), [weak, fn] {
        if (auto s = EventWindow::Handle<T>(weak.lock()).lock()) ((*s).*fn)();
    });
}

// Opens the recharge window; when it closes, the view (if still open) asks again.
template <typename T>
void rechargeThenRequery(const std::shared_ptr<T>& window) {
    // Weak for the time the recharge window is open: the view may go away meanwhile, and then the
    // callback sends nothing.
    std::weak_ptr<T> weak = window;
    RechargeEvent::openRecharge([weak] {
        if (auto s = EventWindow::Handle<T>(weak.lock()).lock()) s->requery();
    });
}
}  // namespace

// ---- the first-recharge rebate ----

int64_t Limit_time_first_recharge::activityId() { return firstPayId(); }

long long Limit_time_first_recharge::percent(double coe) { return RechargeEvent::ceilWhole(coe * 100.0); }

// Building is kept out of the constructor because build and requery call shared_from_this, which
// needs a shared pointer that already owns the window. When build fails the result is null and no
// request is sent.
std::shared_ptr<Limit_time_first_recharge> Limit_time_first_recharge::create(const std::string& time, int64_t id) {
    firstPayId() = id;
    std::shared_ptr<Limit_time_first_recharge> window(new Limit_time_first_recharge());
    if (!window->build(time)) return nullptr;
    window->requery();
    return window;
}

bool Limit_time_first_recharge::build(const std::string& time) {
    setName(kName);
    time_ = time;
    if (!initPanel(activityName(firstPayId()), EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("Limit_time_first_recharge: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    auto self = std::static_pointer_cast<Limit_time_first_recharge>(shared_from_this());
    onTap(page_, "btn_recharge", self, &Limit_time_first_recharge::recharge);
    onTap(page_, "btn_get", self, &Limit_time_first_recharge::claim);
    if (auto b = page_.find<engine::Button>("btn_recharge")) b->setTitleText(StringRes::text("recharge"));
    if (auto b = page_.find<engine::Button>("btn_get")) b->setTitleText(StringRes::text("attach"));
    CardUtil::setText(page_.find("text_time"), time_);
    // The claim button starts disabled because no record has arrived yet; freshInfo enables it
    // once a reply gives state 1.
    RechargeEvent::setButton(page_.find<engine::Button>("btn_get"), false);
    return true;
}

void Limit_time_first_recharge::requery() {
    auto self = std::static_pointer_cast<Limit_time_first_recharge>(shared_from_this());
    EventWindow::send<Limit_time_first_recharge>(self, "ActivityFirstPayAction", "open", Json{{"aType", firstPayId()}},
                                                 [](Limit_time_first_recharge& w, const Json& reply) {
                                                     // Anything but an object is replaced by an empty
                                                     // one, so that the keyed reads in freshInfo and the
                                                     // keyed writes after a claim have an object to work
                                                     // on.
                                                     w.record_ = reply.is_object() ? reply : Json::object();
                                                     w.freshInfo();
                                                 });
}

// State decides the buttons: 0 shows and highlights the recharge button, 1 enables the claim
// button, and any other value offers neither.
void Limit_time_first_recharge::freshInfo() {
    const int64_t state = getInt(record_, "state");
    CardUtil::setText(page_.find("text_time"), time_);
    auto recharge = page_.find<engine::Button>("btn_recharge");
    if (recharge) {
        recharge->setVisible(state == 0);
        RechargeEvent::setHighlight(recharge, state == 0);
    }
    // The same whole number goes into the large figure and the rule text, so the two cannot
    // differ: a coe of 0.5 gives 50, shown as "50%" and passed to the rule as 50.
    const long long pct = percent(getNumber(record_, "coe"));
    CardUtil::setText(page_.find("num_info"), std::to_string(pct) + "%");
    CardUtil::setText(page_.find("text_rule"), StringRes::format("firstpayrabate001", pct));
    CardUtil::setText(page_.find("text_return"), std::to_string(getInt(record_, "returnNum")));
    RechargeEvent::setButton(page_.find<engine::Button>("btn_get"), state == 1);
}

void Limit_time_first_recharge::recharge() {
    rechargeThenRequery(std::static_pointer_cast<Limit_time_first_recharge>(shared_from_this()));
}

void Limit_time_first_recharge::claim() {
    // Repeats the condition under which freshInfo enables the button, so a call from elsewhere
    // sends no claim either.
    if (getInt(record_, "state") != 1) return;
    auto self = std::static_pointer_cast<Limit_time_first_recharge>(shared_from_this());
    EventWindow::send<Limit_time_first_recharge>(
        self, "ActivityFirstPayAction", "get", Json{{"aType", firstPayId()}},
        [](Limit_time_first_recharge& w, const Json& reply) {
            // Only state and returnNum are overwritten. The coe from the "open" reply stays in the
            // record, and the redraw below still needs it for the percentage.
            w.record_["state"] = getInt(reply, "state");
            // The reply carries two separate figures: gold is handed to setGold, while returnNum
            // is the amount named in the toast.
            RechargeEvent::setGold(getInt(reply, "gold"));
            w.record_["returnNum"] = 0;
            ScreenHooks::dialogs()->toast(StringRes::text("exchange_get_reward") + activityName(firstPayId()) +
                                          std::to_string(getInt(reply, "returnNum")) + StringRes::text("gold"));
            w.freshInfo();
        });
}

// ---- the gold and crystal rebate ----

int64_t Rewarding_Experience::activityId() { return fullyLoadedId(); }

std::shared_ptr<Rewarding_Experience> Rewarding_Experience::create(const std::string& time, int64_t id) {
    fullyLoadedId() = id;
    std::shared_ptr<Rewarding_Experience> window(new Rewarding_Experience());
    if (!window->build(time)) return nullptr;
    window->requery();
    return window;
}

// Returns false when the frame or the layout cannot be made, which makes create return null. The
// button handlers need shared_from_this, so the window must already be owned by a shared pointer
// here.
bool Rewarding_Experience::build(const std::string& time) {
    setName(kName);
    time_ = time;
    if (!initPanel(activityName(fullyLoadedId()), EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("Rewarding_Experience: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    auto self = std::static_pointer_cast<Rewarding_Experience>(shared_from_this());
    onTap(page_, "btn_recharge", self, &Rewarding_Experience::recharge);
    onTap(page_, "btn_get", self, &Rewarding_Experience::claim);
    CardUtil::setText(page_.find("text_recharged_label"), StringRes::text("activity_descript_25"));
    CardUtil::setText(page_.find("text_gold_label"), StringRes::text("gold"));
    CardUtil::setText(page_.find("text_crystal_label"), StringRes::text("crystal"));
    if (auto b = page_.find<engine::Button>("btn_recharge")) b->setTitleText(StringRes::text("recharge"));
    if (auto b = page_.find<engine::Button>("btn_get")) b->setTitleText(StringRes::text("attach"));
    CardUtil::setText(page_.find("text_time"), time_);
    RechargeEvent::setButton(page_.find<engine::Button>("btn_get"), false);
    return true;
}

void Rewarding_Experience::requery() {
    auto self = std::static_pointer_cast<Rewarding_Experience>(shared_from_this());
    EventWindow::send<Rewarding_Experience>(self, "ActivityReturnFullyLoadedAction", "open",
                                            Json{{"aType", fullyLoadedId()}},
                                            [](Rewarding_Experience& w, const Json& reply) {
                                                w.record_ = reply.is_object() ? reply : Json::object();
                                                w.freshInfo();
                                            });
}

// Draws the two factors in different forms: goldCoe as a percentage and crystalCoe as a
// multiplier. A goldCoe of 0.5 gives "50%", while crystalCoe goes through numberText and gets a
// "*" in front.
void Rewarding_Experience::freshInfo() {
    CardUtil::setText(page_.find("text_time"), time_);
    const double goldCoe = getNumber(record_, "goldCoe");
    const double crystalCoe = getNumber(record_, "crystalCoe");
    const long long pct = RechargeEvent::ceilWhole(goldCoe * 100.0);
    const std::string crystal = RechargeEvent::numberText(crystalCoe);
    CardUtil::setText(page_.find("num_info_01"), std::to_string(pct) + "%");
    CardUtil::setText(page_.find("num_info_02"), "*" + crystal);
    CardUtil::setText(page_.find("text_content_info"), StringRes::format("harvest001", pct, crystal));
    // The rule text works the factors through for kExampleGold, 960: with goldCoe 0.5 and
    // crystalCoe 0.25 it is given 480 gold and 240 crystal.
    CardUtil::setText(page_.find("text_rule"),
                      StringRes::format("harvest002", kExampleGold, RechargeEvent::ceilWhole(kExampleGold * goldCoe),
                                        RechargeEvent::numberText(kExampleGold * crystalCoe)));
    // Worked back from the crystal: 30 waiting at a factor of 0.1 gives 30 / 0.1 = 300. The added
    // 1e-6 keeps a quotient that lands just under a whole number, such as 299.9999999, from being
    // floored to 299.
    const int64_t returnCrystal = getInt(record_, "returnCrystal");
    // The gold recharged behind the waiting crystal; without a crystal factor none can be told.
    const std::string recharged =
        crystalCoe > 0 ? RechargeEvent::numberText(std::floor(static_cast<double>(returnCrystal) / crystalCoe + 1e-6))
                       : std::string("0");
    CardUtil::setText(page_.find("text_recharged"), recharged);
    CardUtil::setText(page_.find("text_gold"), std::to_string(getInt(record_, "returnGold")));
    CardUtil::setText(page_.find("text_crystal"), std::to_string(returnCrystal));
    if (auto b = page_.find<engine::Button>("btn_recharge")) b->setVisible(true);
    // Here any state other than 0 allows a claim, and the recharge button stays visible beside it,
    // unlike in the first-recharge view, where only state 1 allows one.
    RechargeEvent::setButton(page_.find<engine::Button>("btn_get"), getInt(record_, "state") != 0);
}

void Rewarding_Experience::recharge() {
    rechargeThenRequery(std::static_pointer_cast<Rewarding_Experience>(shared_from_this()));
}

void Rewarding_Experience::claim() {
    if (getInt(record_, "state") == 0) return;
    auto self = std::static_pointer_cast<Rewarding_Experience>(shared_from_this());
    EventWindow::send<Rewarding_Experience>(
        self, "ActivityReturnFullyLoadedAction", "get", Json{{"aType", fullyLoadedId()}},
        [](Rewarding_Experience& w, const Json& reply) {
            // Both amounts are read once, so the balance update and the toast use the same
            // figures.
            const int64_t gold = getInt(reply, "getGold");
            const int64_t crystal = getInt(reply, "getCrystal");
            w.record_["state"] = getInt(reply, "state");
            // The waiting amounts are cleared locally, so the redraw shows 0 for gold, crystal and
            // the recharged sum without another query. Both factors stay as they were.
            w.record_["returnGold"] = 0;
            w.record_["returnCrystal"] = 0;
            RechargeEvent::addGoldAndCrystal(gold, crystal);
            ScreenHooks::dialogs()->toast(StringRes::text("exchange_get_reward") + StringRes::text("gold") + ":" +
                                          std::to_string(gold) + "  " + StringRes::text("crystal") + ":" +
                                          std::to_string(crystal));
            w.freshInfo();
        });
}

// Argument 0 is the period text and argument 1 the activity id. If create returns null, nothing is
// shown.
void Limit_time_first_recharge::enter(const engine::NodePtr& centre, const Json& args) {
    if (auto window = create(RechargeEvent::argText(args, 0), RechargeEvent::argInt(args, 1)))
        EventWindow::Window::show(centre, window, false);
}

void Rewarding_Experience::enter(const engine::NodePtr& centre, const Json& args) {
    if (auto window = create(RechargeEvent::argText(args, 0), RechargeEvent::argInt(args, 1)))
        EventWindow::Window::show(centre, window, false);
}

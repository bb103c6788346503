/*
 * Runs a slot machine page whose reels are list views of four cells each. build() checks the prize
 * table, loads the layout and fills in the data. draw() sends a pull, and the reply's stops drive
 * drawEffect(), which moves the strips step by step until stepDone() sees the last reel finish.
 * endDraw() then shows the result, whether the spin ran out or a second tap cut it short.
 * IsRunning guards this cycle: it is set before the reels start, and the step callbacks and
 * endDraw() do nothing once it is cleared.
 */
#include "app/views/activity/TankPullPaView.h"

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/tank_pullpa.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/AwardingTableView.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

std::string reelName(int reel) { return "listview_tanke_" + std::to_string(reel); }

// A symbol without an entry in the icon table gives an empty path.
std::string symbolImage(int symbol) { return std::string(gTankPullPaIcon.get(symbol).value_or("")); }

}  // namespace

void TankPullPaView::open(const engine::NodePtr& parent, int64_t activityId) {
    if (!parent) return;
    // The table is looked up before anything is sent, since build() could not open the page
    // without it and the request would be wasted.
    if (!tank_pullpa::find(activityId)) {
        engine::logf("TankPullPaView: no prize table for activity {}", activityId);
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("ActivityTankLabaAction", "openLaba", Json{{"type", activityId}},
                     [weak, activityId](const Json& reply) {
                         if (auto p = weak.lock()) build(p, reply, activityId);
                     });
}

std::shared_ptr<TankPullPaView> TankPullPaView::build(const engine::NodePtr& parent, const Json& reply,
                                                      int64_t activityId) {
    const tank_pullpa::Table* table = tank_pullpa::find(activityId);
    if (!parent || !table) return nullptr;
    auto view = PanelTabLayer::create<TankPullPaView>(
        parent, PanelTabLayer::Data{StringRes::text("activitydes_17"), std::nullopt});
    view->setName(kName);
    view->type = activityId;
    view->PerGoldCost = table->gold;
    // The page must exist before initData(), which writes into its texts and reels. The view joins
    // the parent last, so a failed layout never shows.
    if (!view->buildPage()) return nullptr;
    Json data = reply.is_object() ? reply : Json::object();
    data["type"] = activityId;
    view->initData(data);
    parent->addChild(view);
    return view;
}

bool TankPullPaView::buildPage() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("TankPullPaView: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    showShader::buttonToGray(page_.find<engine::Button>("btn_free"));
    CardUtil::setText(page_.find("text_slotinfor"), StringRes::text("slot_prize_table"));
    CardUtil::setText(page_.find("text_ten"), StringRes::text("slot_ten_pulls"));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Wires one button to a handler. The stored callback copies weak and fn, so it stays valid
    // after buildPage() returns, and it finds the view again at each click.
    auto on = [&](const char* name, auto fn) {
        DialogUtil::addClickEvent(page_.find(name), [weak, fn] {
            if (auto v = std::dynamic_pointer_cast<TankPullPaView>(weak.lock())) fn(*v);
        });
    };
    on("btn_slot", [](TankPullPaView& v) { v.draw(); });
    on("btn_free", [](TankPullPaView& v) { v.draw(); });
    on("btn_info", [](TankPullPaView& v) {
        auto hub = v.parent();
        DescriptView::open(hub ? hub : v.shared_from_this(), DescriptCfg::find("Tank_Pull_Pa"));
    });
    on("btn_slotinfor", [](TankPullPaView& v) { AwardingTableView::open(v.shared_from_this(), v.type); });
    if (auto box = page_.find<engine::CheckBox>("btn_check")) {
        // Ticking the box changes the price, so the price text is redrawn at once.
        box->addEventListener([weak](engine::CheckBox*, engine::CheckBox::EventType) {
            if (auto v = std::dynamic_pointer_cast<TankPullPaView>(weak.lock())) v->updateOther();
        });
    }
    initList();
    return true;
}

// Fills each reel with four clones of the hidden template cell and notes where its strip rests.
// showPos() later returns the strip to that position after each step.
void TankPullPaView::initList() {
    auto tmpl = page_.find("Image_tank");
    if (tmpl) tmpl->setVisible(false);
    for (int r = 1; r <= SlotReels::kReels; ++r) {
        auto list = page_.find<engine::ListView>(reelName(r));
        reels_[static_cast<size_t>(r - 1)] = list;
        // A reel missing from the layout stays null in reels_. The later code tolerates that, and
        // drawEffect() counts such a reel as finished.
        if (!list || !tmpl) continue;
        list->removeAllItems();
        for (int k = 1; k <= 4; ++k) {
            auto cell = CardUtil::cloneRow(tmpl);
            if (!cell) break;
            cell->setVisible(true);
            list->pushBackCustomItem(cell);
        }
        ListPos[static_cast<size_t>(r - 1)] = list->getPosition();
    }
}

void TankPullPaView::initData(const Json& data) {
    Data = data;
    initHead(data);
    // Before the first pull each reel is set to symbol 1.
    for (int r = 1; r <= SlotReels::kReels; ++r) showPos(r, 1);
    updateOther();
}

void TankPullPaView::initHead(const Json& data) {
    CardUtil::setText(page_.find("text_time"), StringTemp::toMailTime(JsonRecord::getText(data, "startTime")) + "~" +
                                                   StringTemp::toMailTime(JsonRecord::getText(data, "endTime")));
    CardUtil::setText(page_.find("text_content"), StringRes::text("tdes_2"));
}

bool TankPullPaView::free() const { return JsonRecord::getInt(Data, "freeCount") > 0; }

bool TankPullPaView::tenTicked() const {
    auto box = page_ ? page_.find<engine::CheckBox>("btn_check") : nullptr;
    return box && box->isSelected();
}

// A free pull costs 0 whatever the box says. Otherwise a ticked box charges nine single prices:
// with PerGoldCost at 100 that is 900, against 100 for one pull.
long long TankPullPaView::pullPrice() const {
    if (free()) return 0;
    return tenTicked() ? 9 * PerGoldCost : PerGoldCost;
}

void TankPullPaView::updateOther() {
    if (!page_) return;
    const bool isFree = free();
    CardUtil::setText(page_.find("num_need"), std::to_string(pullPrice()));
    CardUtil::setVisible(page_, "panel_bg", !isFree);
    if (auto lever = page_.find<engine::Button>("btn_slot")) {
        // The lever is dimmed during a spin but keeps taking touches, because a tap on it then
        // makes draw() end the spin early.
        lever->setBright(!IsRunning);
        lever->setTouchEnabled(true);
    }
    if (auto pull = page_.find<engine::Button>("btn_free")) {
        // Texture set 2 belongs to the free pull and set 1 to the paid one. If the set is missing,
        // the button keeps its present pictures.
        const auto images = gButtonTextures.get(isFree ? 2 : 1);
        if (images) pull->loadTextures(std::string(images->normal), std::string(images->pressed), "");
        pull->setTitleText(StringRes::text(isFree ? "free_lottery_tank" : "start_lottery_tank"));
        SpecialView::setEnabled(pull, !IsRunning);
    }
}

// Reel and cell both count from 1. Anything outside the reels or the four cells gives 0.
int TankPullPaView::cellSymbolOf(int reel, int cell) const {
    if (reel < 1 || reel > SlotReels::kReels || cell < 1 || cell > 4) return 0;
    return shown_[static_cast<size_t>(reel - 1)][static_cast<size_t>(cell - 1)];
}

bool TankPullPaView::highlighted(int reel) const {
    return reel >= 1 && reel <= SlotReels::kReels && lit_[static_cast<size_t>(reel - 1)];
}

int TankPullPaView::stepsDone(int reel) const {
    return reel >= 1 && reel <= SlotReels::kReels ? steps_[static_cast<size_t>(reel - 1)] : 0;
}

// Sets a reel to a symbol in one go: it works out the four cells, returns the strip to its resting
// place and changes the pictures. Doing this after each downward move lets four cells look like an
// endless strip.
void TankPullPaView::showPos(int reel, int symbol) {
    if (reel < 1 || reel > SlotReels::kReels) return;
    const size_t r = static_cast<size_t>(reel - 1);
    // The symbols are recorded before the list is looked up, so cellSymbolOf() answers even for a
    // reel the layout lacks.
    for (int k = 1; k <= 4; ++k) shown_[r][static_cast<size_t>(k - 1)] = SlotReels::cellSymbol(symbol, k);
    auto list = std::dynamic_pointer_cast<engine::ListView>(reels_[r]);
    if (!list) return;
    list->setPosition(ListPos[r]);
    const auto& items = list->getItems();
    for (size_t k = 0; k < items.size() && k < 4; ++k) CardUtil::changePic(items[k], symbolImage(shown_[r][k]));
}

void TankPullPaView::draw() {
    // A tap during a spin asks for no new pull. It jumps straight to the result already received.
    if (IsRunning) {
        endDraw();
        return;
    }
    commonEffect();
    // The box and the price are read once, at the tap, so a later change of the box cannot make
    // the request differ from the price that was checked.
    const bool ten = tenTicked();
    const long long need = pullPrice();
    auto self = std::static_pointer_cast<TankPullPaView>(shared_from_this());
    auto send = [handle = EventWindow::Handle<TankPullPaView>(self), ten] {
        auto v = handle.lock();
        // Checked again because send may run later than the tap, when the view has gone or another
        // spin has begun.
        if (!v || v->IsRunning) return;
        EventWindow::send<TankPullPaView>(
            v, "ActivityTankLabaAction", "pullLaba", Json{{"type", v->type}, {"ten", ten ? 1 : 0}},
            [](TankPullPaView& view, const Json& reply) {
                // The player's gold is overwritten only when the reply carries a number, so a
                // reply without one does not set it to a wrong amount.
                if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                    pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                // Kept for endDraw(), which reads the stops and the won units from it when the
                // spin is over.
                view.CurGainData = reply.is_object() ? reply : Json::object();
                auto stops = SlotReels::readStops(JsonRecord::getText(view.CurGainData, "tankIds"));
                if (!stops) {
                    engine::logf(
                        "TankPullPaView: stops \"{}\" are not three reel "
                        "values; nothing spins",
                        JsonRecord::getText(view.CurGainData, "tankIds"));
                    view.updateOther();
                    return;
                }
                // This must come before drawEffect(): with no reels in the layout that calls
                // endDraw() at once, and endDraw() returns early unless a spin is marked as
                // running.
                view.IsRunning = true;
                view.updateOther();
                view.drawEffect(*stops);
            });
    };
    // A free pull skips the gold check and sends directly.
    if (need <= 0) {
        send();
        return;
    }
    EventWindow::withGold(need, send);
}

void TankPullPaView::drawEffect(const SlotReels::Values& values) {
    std::weak_ptr<engine::Node> weak = shared_from_this();
    for (int r = 1; r <= SlotReels::kReels; ++r) {
        const size_t i = static_cast<size_t>(r - 1);
        steps_[i] = 0;
        done_[i] = false;
        // Each reel gets its own run from its number and stop value, so the reels can differ in
        // step count and timing.
        const SlotReels::Run run = SlotReels::runOf(r, values[i]);
        auto strip = reels_[i];
        if (!strip) {
            done_[i] = true;
            continue;
        }
        strip->stopAllActions();
        std::vector<engine::FiniteTimeActionPtr> chain;
        // Every step takes two actions, a move and then a callback, so a run of 10 steps makes a
        // chain of 20.
        chain.reserve(static_cast<size_t>(run.steps) * 2);
        for (int k = 1; k <= run.steps; ++k) {
            chain.push_back(
                engine::MoveBy::create(static_cast<float>(SlotReels::stepSeconds(run, k)), engine::Vec2{0, -kStepPx}));
            // The step count travels with the callback, so stepDone() can tell the last step
            // without working out the run again.
            chain.push_back(engine::CallFunc::create([weak, r, k, n = run.steps] {
                if (auto v = std::dynamic_pointer_cast<TankPullPaView>(weak.lock())) v->stepDone(r, k, n);
            }));
        }
        strip->runAction(engine::Sequence::create(std::move(chain)));
    }
    // Reels missing from the layout finish at once.
    bool all = true;
    for (bool d : done_) all = all && d;
    if (all) endDraw();
}

void TankPullPaView::stepDone(int reel, int k, int steps) {
    // A callback that still arrives after the spin was ended must not overwrite the final symbols.
    if (!IsRunning) return;
    const size_t i = static_cast<size_t>(reel - 1);
    steps_[i] = k;
    // This undoes the step's move and shows the next symbols in the same moment, so the strip
    // never drifts away from its place.
    showPos(reel, SlotReels::symbolAfterStep(k));
    if (k < steps) return;
    done_[i] = true;
    MyAudio::PlayEffect(kReelSound);
    // The spin ends with the last reel to stop, whichever it is.
    for (bool d : done_)
        if (!d) return;
    endDraw();
}

void TankPullPaView::stopReels() {
    for (auto& strip : reels_)
        if (strip) strip->stopAllActions();
}

// The single end of a spin, reached from the last reel, from a second tap or from drawEffect()
// without reels. The guard makes sure that the result is shown and a free pull counted once per
// spin.
void TankPullPaView::endDraw() {
    if (!IsRunning) return;
    // The strips stop first, since a move still running would carry them off again after showPos()
    // has put them back.
    stopReels();
    auto stops = SlotReels::readStops(JsonRecord::getText(CurGainData, "tankIds"));
    if (stops)
        for (int r = 1; r <= SlotReels::kReels; ++r)
            showPos(r, SlotReels::symbolOf((*stops)[static_cast<size_t>(r - 1)]));
    IsRunning = false;
    ++endsRun_;
    commonEffect(stops);
    // The count is lowered locally, for example from 3 to 2, and before updateOther() below, so
    // the price and the button already fit the next pull.
    const int64_t freeCount = JsonRecord::getInt(Data, "freeCount");
    if (freeCount > 0) Data["freeCount"] = freeCount - 1;
    std::string text = StringRes::text("pull_pa_gain");
    const Json& won = JsonRecord::field(CurGainData, "labaEnds");
    if (won.is_array()) {
        for (const auto& e : won) {
            const int64_t id = JsonRecord::getInt(e, "rewardTankId");
            // The range is tested before the id is narrowed to int, so a huge value cannot wrap
            // round to some other unit's id.
            const Tank::Row* row = id > 0 && id < INT32_MAX ? Tank::get(static_cast<int>(id)) : nullptr;
            if (!row) {
                engine::logf("TankPullPaView: won unit {} is not in the unit table", id);
                continue;
            }
            text += StringRes::text(row->name) + " x" + std::to_string(JsonRecord::getInt(e, "rewardTankCount"));
        }
    }
    FlyWordPrompt::prompt(text);
    updateOther();
}

// Clears the highlights of the previous result and, when given stops, marks the reels that match.
// draw() calls it without values just to clear.
void TankPullPaView::commonEffect(const std::optional<SlotReels::Values>& values) {
    for (auto& [cell, anim] : AniData)
        if (anim) anim->removeFromParent();
    AniData.clear();
    lit_ = {};
    if (!values) return;
    const auto marks = SlotReels::matches(*values);
    bool any = false;
    for (int r = 1; r <= SlotReels::kReels; ++r) {
        const size_t i = static_cast<size_t>(r - 1);
        if (!marks[i]) continue;
        // The reel counts as lit even if its cell or animation is missing below, so highlighted()
        // and the win sound do not depend on the layout.
        lit_[i] = any = true;
        auto list = std::dynamic_pointer_cast<engine::ListView>(reels_[i]);
        if (!list || list->getItems().size() < 3) continue;
        // Index 2 is the third of the four cells, which is why a list with fewer than three items
        // is skipped above.
        engine::NodePtr cell = list->getItems()[2];
        auto anim = Animation::createAnimation(kHighlight, std::string("rotating"));
        if (!anim) continue;
        anim->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
        anim->setScale(1.3f);
        cell->addChild(anim, 5);
        AniData.emplace_back(cell, anim);
    }
    // Played once for the whole result, however many reels match.
    if (any) MyAudio::PlayEffect(kWinSound);
}

void TankPullPaView::onExit() {
    stopReels();
    // With the flag cleared, endDraw() can no longer act, so a spin cut off by leaving shows no
    // result toast.
    IsRunning = false;
    PanelTabLayer::onExit();
}

void TankPullPaView::close() {
    stopReels();
    IsRunning = false;
    // Marked before the base class closes the window, so code that asks whether it is closed
    // already gets yes while that runs.
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

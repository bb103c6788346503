// The builder list of the player information window.
#include <climits>
#include <cmath>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gBuilding.h"
#include "app/unit/Buildings.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/public/ResNeedPopInfo.h"
#include "app/unit/BuildCosts.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using namespace PlayerInfoUtil;
using Commander::BuilderEntry;

namespace {

using engine::Json;

constexpr const char* kAction = "BuildAction";
constexpr const char* kRowTimer = "PlayerInfo.row";
constexpr const char* kBuilderLayout = "res/csd/public/BuilderInfo.csb";

PlayerState& player() { return *PlayerData::getInstanse(); }

// Checks the range before narrowing: an id of 3000000000 gives null instead of wrapping to some
// other number. Callers use an empty picture path when there is no row.
const gBuilding::Row* buildingRow(int64_t id) {
    return id > 0 && id <= INT_MAX ? gBuilding::get(static_cast<int>(id)) : nullptr;
}

// The pair by which requests name a building; the template id and level are not sent.
Json idsOf(const BuilderEntry& e) { return Json{{"type", e.buildType}, {"dbId", e.dbId}}; }

// A price equal to the gold held counts as affordable: with 100 gold, 100 is white and 101 is red.
engine::Color3B priceColour(long long price, long long gold) {
    return price > gold ? CommonColor::Red : CommonColor::White;
}

// Runs the row's refresh when it enters the scene and every 0.9 s after;
// leaving the scene stops it and forgets the listener, so a pooled row
// carries nothing into its next use.
void runWhileShown(const engine::NodePtr& row, std::function<void(float)> tick) {
    // The listener has to know its own id to remove itself, but the id exists only once
    // registration has returned. The shared cell is captured first and filled afterwards.
    auto id = std::make_shared<uint64_t>(0);
    // The row keeps the listener, so a strong pointer to the row inside it would form a cycle.
    std::weak_ptr<engine::Node> weakRow = row;
    *id = row->addNodeEventListener([weakRow, id, tick](engine::NodeEvent ev) {
        auto r = weakRow.lock();
        if (!r) return;
        if (ev == engine::NodeEvent::Enter) {
            // Draws at once on entering, with no time taken off a countdown.
            tick(0);
            r->schedule(tick, PlayerInfo::kRefreshSeconds, kRowTimer);
        } else if (ev == engine::NodeEvent::Exit) {
            r->unschedule(kRowTimer);
            r->removeNodeEventListener(*id);
        }
    });
}

// An idle row: from the pool once it is filled, else a copy of the layout's template.
std::shared_ptr<engine::Widget> takeBuilderRow() {
    // A pooled row may still carry the look of an earlier use, so idleRow sets its visibility,
    // texts and picture again.
    if (preLoad::isFilled()) return engine::nodeCast<engine::Widget>(preLoad::getPanel(PlayerInfo::kBuilderPool));
    auto layout = engine::LayoutLoader::load(kBuilderLayout);
    return layout ? CardUtil::cloneRow(layout.find("Panel_1")) : nullptr;
}

}  // namespace

void PlayerInfo::buildBuilders() { builderList_ = addListPage(kBuildersTab, "BuilderPage"); }

void PlayerInfo::FreshBuild() {
    // Null until the builder tab has been built, in which case there is nothing to refresh.
    if (!builderList_) return;
    entries_ = Commander::builderEntries(player());
    // Raised before the rows are made, so the new rows capture the new number. Callbacks of
    // earlier rows hold indexes into the entries just replaced, and the mismatch stops them from
    // touching the wrong building.
    ++builderGeneration_;
    // The old rows leave the list before any new ones are taken from the pool.
    builderList_->removeAllItems();
    preLoad::updateRelese();
    engine::LayoutResult running;
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::shared_ptr<engine::Widget> row;
        if (entries_[i].time > 0) {
            // Loaded at the first running build and then reused as the template for the others, so
            // a list of idle builders does not load it at all.
            if (!running) running = engine::LayoutLoader::load(kRunningLayout);
            row = runningRow(running, i);
        } else {
            row = idleRow(i);
        }
        // A row that could not be made is left out, so a row's index refers to entries_ and not to
        // its place in the list. If entry 1 has no row, entry 2 stands second in the list but
        // still uses index 2.
        if (row) builderList_->pushBackCustomItem(row);
    }
}

// ---- running rows --------------------------------------------------------------------------

std::shared_ptr<engine::Widget> PlayerInfo::runningRow(const engine::LayoutResult& layout, size_t index) {
    auto row = layout ? CardUtil::cloneRow(layout.find("content")) : nullptr;
    if (!row) return nullptr;
    localise(row);
    const BuilderEntry& e = entries_[index];
    const gBuilding::Row* b = buildingRow(e.templateId);
    CardUtil::changePic(child(row, "icon_item"), b ? b->icon : std::string());
    setText(row, "text_title", Buildings::buildingName(e.templateId) + lvText(e.buildLv));
    setText(row, "btn_speed", StringRes::text("speedup"));
    setText(row, "btn_cancel", StringRes::text("cancel"));
    auto weak = weakSelf();
    const unsigned gen = builderGeneration_;
    // Although e is a reference, the capture copies the entry, so the handler stays valid after
    // entries_ is replaced. Cancelling needs just the type and dbId, which do not go out of date
    // as the time does.
    onTap(row, "btn_cancel", [weak, e] {
        if (auto self = weak.lock()) self->cancelBuild(e);
    });
    // Looks the entry up at the tap instead of copying it, because the price depends on the time
    // left. A row built with 600 seconds and tapped 100 seconds later must be priced at about 500.
    // The generation check rejects a tap on a row from an earlier list.
    onTap(row, "btn_speed", [weak, index, gen] {
        auto self = weak.lock();
        if (self && gen == self->builderGeneration_ && index < self->entries_.size())
            self->speedUp(self->entries_[index]);
    });
    std::weak_ptr<engine::Node> weakRow = row;
    runWhileShown(row, [weak, weakRow, index, gen](float dt) {
        auto self = weak.lock();
        auto r = weakRow.lock();
        if (self && r && gen == self->builderGeneration_) self->tickRunning(r, index, dt);
    });
    return row;
}

void PlayerInfo::tickRunning(const engine::NodePtr& row, size_t index, float dt) {
    if (index >= entries_.size()) return;
    BuilderEntry& e = entries_[index];
    // Counts down in the window's own entry, which speedUp later reads. The next FreshBuild
    // replaces it with the time from the player record.
    e.time -= dt;
    if (e.time >= 0) {
        const BasicData b = player().basic();
        setText(row, "text_time", StringTemp::toTime(e.time));
        // The share left is subtracted from 100 because the bar shows progress: 30 of 120 seconds
        // left is 25 percent, so the bar stands at 75.
        setPercent(row, "progress", 100 - percentOf(e.time, e.allTime));
        const long long price = DialogUtil::getSpendByTime(e.time);
        // A price equal to the allowance is still free. Zero is then passed as the price, so the
        // word for free is not coloured red for lack of gold.
        const bool free = price <= b.lvUpFreeGold;
        setText(row, "Text_coin", free ? StringRes::text("Text_Free") : std::to_string(price));
        tintText(row, "Text_coin", priceColour(free ? 0 : price, b.gold));
        return;
    }
    // The last tick usually overshoots, for example to -0.4 seconds, so the finished state is
    // drawn with fixed values.
    setText(row, "text_time", StringTemp::toTime(0));
    setPercent(row, "progress", 100);
    // The row keeps ticking every 0.9 seconds during the 1.99 second wait, so without this flag
    // the ticks at about 0.9 and 1.8 seconds would each queue another rebuild. The rebuild
    // replaces the entries, and the flag with them.
    if (e.send) return;
    e.send = true;
    auto weak = weakSelf();
    NodeTranslator::deltaDo(
        kRebuildDelay,
        [weak] {
            if (auto self = weak.lock()) self->FreshBuild();
        },
        weak);
}

void PlayerInfo::speedUp(const BuilderEntry& e) {
    auto weak = weakSelf();
    // Copies the entry, because e refers into entries_ and a rebuild may replace that while the
    // dialog is open.
    auto send = [weak, e] {
        Connect::sendMsg(kAction, "buildOverSpeedUpFree", idsOf(e), [weak](const Json& reply) {
            // The record is updated first and regardless of whether the window still exists; the
            // rebuild then reads the new state.
            Buildings::finishBuild(reply);
            if (auto self = weak.lock()) self->FreshBuild();
        });
    };
    // The same limit as in tickRunning: a build labelled free is sent at once, a dearer one goes
    // through the dialog. Both end in the same request.
    if (DialogUtil::getSpendByTime(e.time) > player().basic().lvUpFreeGold) {
        DialogUtil::speedUp(e.time, send);
    } else {
        send();
    }
}

void PlayerInfo::cancelBuild(const BuilderEntry& e) {
    auto weak = weakSelf();
    // Nothing is sent until the dialog calls back. The reply changes the record before the list is
    // rebuilt from it.
    DialogUtil::cancel([weak, e] {
        Connect::sendMsg(kAction, "cancelBuildLvup", idsOf(e), [weak](const Json& reply) {
            PlayerDataBuild::cancelBuildFresh(player(), reply);
            if (auto self = weak.lock()) self->FreshBuild();
        });
    });
}

// ---- idle rows -----------------------------------------------------------------------------

std::shared_ptr<engine::Widget> PlayerInfo::idleRow(size_t index) {
    auto row = takeBuilderRow();
    if (!row) return nullptr;
    row->setVisible(true);
    localise(row);
    const BuilderEntry& e = entries_[index];
    const gBuilding::Row* b = buildingRow(e.templateId);
    CardUtil::changePic(child(row, "Image_icon"), b ? b->icon : std::string());
    setText(row, "Text_name", Buildings::buildingName(e.templateId));
    setText(row, "Text_level", lvText(e.buildLv));
    auto weak = weakSelf();
    // The handlers of an idle row copy the entry, so they need no generation check: what they use
    // is the building's identity and level, not a running time.
    onTap(row, "Button_up", [weak, e] {
        if (auto self = weak.lock()) self->upgrade(e);
    });
    onTap(row, "Button_now", [weak, e] {
        if (auto self = weak.lock()) self->upgradeNow(e);
    });
    onTap(row, "Button_info", [weak, e] {
        auto self = weak.lock();
        if (!self) return;
        // Just the four values known from the entry are set; the other fields keep their defaults.
        BaseBuildVO record;
        record.templateId = e.templateId;
        record.buildLv = e.buildLv;
        record.buildType = e.buildType;
        record.dbId = e.dbId;
        ResNeedPopInfo::show(self, record);
    });
    const unsigned gen = builderGeneration_;
    // Drawn at once, so a reused row never shows its last state, then on its own timer.
    drawIdle(row, index);
    std::weak_ptr<engine::Node> weakRow = row;
    runWhileShown(row, [weak, weakRow, index, gen](float) {
        auto self = weak.lock();
        auto r = weakRow.lock();
        if (self && r && gen == self->builderGeneration_) self->drawIdle(r, index);
    });
    return row;
}

void PlayerInfo::drawIdle(const engine::NodePtr& row, size_t index) {
    if (index >= entries_.size()) return;
    const BuilderEntry& e = entries_[index];
    const BasicData b = player().basic();
    // Worked out again at each tick, so the row follows changes in the player record without a
    // rebuild of the list.
    const Commander::IdleState state = Commander::idleState(player(), e);
    using S = Commander::IdleState;
    enableButton(row, "Button_up", state == S::Ready);
    // Missing resources still allow the immediate upgrade, which is priced in gold; a level
    // requirement or the top level blocks both buttons.
    enableButton(row, "Button_now", state == S::Ready || state == S::Short);
    // In the other states Text_time holds a reason instead of a duration, so the time picture is
    // hidden.
    showNode(row, "Image_time", state == S::Ready);
    showNode(row, "Text_gold", state != S::Top);
    showNode(row, "Image_gold", state != S::Top);
    switch (state) {
        case S::Top:
            setText(row, "Text_time", StringRes::text("build_notice1"));
            break;
        case S::Level:
            setText(row, "Text_time", StringRes::text("Text_NeedLevel"));
            break;
        case S::Short:
            setText(row, "Text_time", StringRes::text("Text_NeedRes"));
            break;
        case S::Ready:
            // The time is asked for the level being built: a building at level 4 shows the time
            // for level 5. The gold price below takes the present level instead.
            setText(row, "Text_time",
                    StringTemp::toTime(static_cast<double>(Common::getBuildingUpTime(e.buildLv + 1, e.templateId))));
            break;
    }
    tintText(row, "Text_time", state == S::Ready ? CommonColor::White : CommonColor::Red);
    // At the top level the price label and its picture are hidden, so no price is worked out.
    if (state == S::Top) return;
    const long long price = Common::getGoldNeedForBuild(e.templateId, e.buildLv);
    setText(row, "Text_gold", std::to_string(price));
    tintText(row, "Text_gold", priceColour(price, b.gold));
}

void PlayerInfo::upgrade(const BuilderEntry& e) {
    auto weak = weakSelf();
    Connect::sendMsg(kAction, "buildinglvup", idsOf(e), [weak](const Json& reply) {
        // Any type other than 0 means the upgrade was accepted, and the record takes the reply
        // before the list is rebuilt.
        if (JsonRecord::getInt(reply, "type") != 0) {
            PlayerDataBuild::BuildFresh(player(), reply);
            if (auto self = weak.lock()) self->FreshBuild();
            return;
        }
        // Every build queue is busy: offer to finish the build closest to its end.
        const long long freeGold = player().basic().lvUpFreeGold;
        const auto nearest = PlayerDataBuild::getMinTimeLevelUpBld(player());
        if (!nearest) {
            // Nothing runs that could be finished: the dialog only sells a queue.
            engine::log("PlayerInfo: the build queues are full but no build is known to run");
            ManyDialogInfo::more_produce_queues(0, "buildQueue", freeGold, {});
            return;
        }
        // The result points to either a base building or a plot; once it is known to be set, a
        // null base means the plot is the one to read.
        const double time = nearest.base ? nearest.base->time : nearest.plot->time;
        // The ids are copied out now, because the pointers lead into the player record, which can
        // change before the player answers the dialog.
        const Json ids = nearest.base ? Json{{"type", nearest.base->buildType}, {"dbId", nearest.base->dbId}}
                                      : Json{{"type", nearest.plot->buildType}, {"dbId", nearest.plot->dbId}};
        ManyDialogInfo::more_produce_queues(time, "buildQueue", freeGold, [weak, ids] {
            Connect::sendMsg(kAction, "buildOverSpeedUp", ids, [weak](const Json& done) {
                Buildings::finishBuild(done);
                // The upgrade first asked for is not sent again; the finished build frees its
                // place and the player taps once more.
                if (auto self = weak.lock()) self->FreshBuild();
            });
        });
    });
}

void PlayerInfo::upgradeNow(const BuilderEntry& e) {
    auto weak = weakSelf();
    // The price is for the dialog, worked out from the level the row was built with. The request
    // carries just the building's ids.
    DialogUtil::LvupNow(Common::getGoldNeedForBuild(e.templateId, e.buildLv), [weak, e] {
        Connect::sendMsg(kAction, "buildinglvupNow", idsOf(e), [weak](const Json& reply) {
            Buildings::finishBuild(reply);
            if (auto self = weak.lock()) self->FreshBuild();
        });
    });
}

/*
 * Shows one building's upgrade tab: its description, what the next level needs, and buttons whose
 * meaning depends on whether a build is running. init makes the requirement rows, then refresh
 * runs at once, every second and after replies; it reads the record afresh from the player state,
 * keeps it in shown_ and redraws titles, prices and rows. A tap acts on shown_ and starts a flow
 * that sends a BuildAction request, some after a dialog. The reply changes the player state first
 * and refreshes the tab afterwards. Callbacks hold the view weakly, as it may be closed before
 * they run.
 */
#include "app/views/buildings/BuildView.h"

#include <cmath>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gDataResourse.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/Common.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/buildings/BuildingWindow.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/MoreRes.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/ViewManager.h"
#include "app/unit/BuildCosts.h"
#include "app/views/kit/CommonWidgets.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

constexpr const char* kTimerKey = "BuildViewRefresh";
constexpr const char* kAction = "BuildAction";
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};

// Buildings whose description formats their output (and 36 times it), and the warehouses (capacity).
bool formatsOutput(int64_t id) {
    // The mines are tested as a range, so an id placed between IronMine and TitaniumMine would
    // count as an output building too.
    return id == BuildingId::CommandCentre || id == BuildingId::CrystalFactory ||
           (id >= BuildingId::IronMine && id <= BuildingId::TitaniumMine);
}
bool isWarehouse(int64_t id) { return id == BuildingId::Warehouse || id == BuildingId::SecondWarehouse; }

long long output(int64_t level, int64_t id) {
    // The level is bounded before it is narrowed to int; outside the range, as for a missing table
    // entry, the output is 0.
    if (level < 0 || level > 100000) return 0;
    return gDataResourse::output(static_cast<int>(level), static_cast<int>(id)).value_or(0);
}

void setText(const engine::NodePtr& node, std::string_view text) {
    if (auto t = engine::nodeCast<engine::Text>(node)) t->setString(text);
}

void setColour(const engine::NodePtr& node, const engine::Color4B& colour) {
    if (auto t = engine::nodeCast<engine::Text>(node)) t->setTextColor(colour);
}

void show(const engine::NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

// Shown or hidden, and tappable exactly when shown and enabled.
void showButton(const std::shared_ptr<engine::Button>& button, bool visible, bool enabled = true) {
    if (!button) return;
    button->setVisible(visible);
    Common::setButtonEnabled(button, visible && enabled);
}

BuildView::Record fromBase(const BaseBuildVO& b) {
    // Base buildings have no plot, hence blockId 0; current finds them by templateId instead.
    return {b.templateId, 0, b.buildLv, b.time, b.allTime, b.buildType, b.dbId};
}

BuildView::Record fromPlot(const OutsideBlockVO& p) {
    return {p.templateId, p.blockId, p.buildLv, p.time, p.allTime, p.buildType, p.dbId};
}

// The request fields that name the building, exactly as its record gave them.
Json idsOf(const BuildView::Record& r) { return Json{{"type", r.buildType}, {"dbId", r.dbId}}; }

PlayerState& player() { return *PlayerData::getInstanse(); }

}  // namespace

std::shared_ptr<BuildView> BuildView::create(const engine::NodePtr& scene, const BaseBuildVO& record) {
    std::shared_ptr<BuildView> view(new BuildView());
    // init calls shared_from_this, so the view is owned first. Of the record just the id is taken;
    // the values are read afresh from the player state by current.
    view->init(scene, record.templateId, 0, false);
    return view;
}

std::shared_ptr<BuildView> BuildView::create(const engine::NodePtr& scene, const OutsideBlockVO& record) {
    std::shared_ptr<BuildView> view(new BuildView());
    // blockId is kept because a plot building is looked up by its plot, not by its templateId.
    view->init(scene, record.templateId, record.blockId, true);
    return view;
}

void BuildView::init(const engine::NodePtr& scene, int64_t templateId, int64_t blockId, bool isResBld) {
    setName("BuildView");
    scene_ = scene;
    templateId_ = templateId;
    blockId_ = blockId;
    isResBld_ = isResBld;
    ViewManager::OpenView(shared_from_this());

    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        // The caller still gets a view; refresh then returns at once and no timer starts.
        engine::logf("BuildView: no layout {}; the tab of building {} stays empty", kLayout, templateId);
        return;
    }
    addChild(layout_.root);
    left_ = layout_.find<engine::Button>("btnLeft");
    middle_ = layout_.find<engine::Button>("btnMiddle");
    right_ = layout_.find<engine::Button>("btnRight");
    for (const auto& b : {left_, middle_, right_}) {
        if (b) showShader::buttonToGray(b);
    }
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    // The handlers sit on buttons the view owns, so they hold it weakly; a strong pointer would be
    // a cycle that keeps the view alive.
    auto onTap = [weak](const std::shared_ptr<engine::Button>& button, void (BuildView::*fn)()) {
        if (!button) return;
        button->addClickEventListener([weak, fn](engine::Widget*) {
            MyAudio::playButtonEffect();
            if (auto self = weak.lock()) (self.get()->*fn)();
        });
    };
    onTap(left_, &BuildView::onLeft);
    onTap(middle_, &BuildView::onMiddle);
    onTap(right_, &BuildView::onRight);

    auto rec = current();
    // The range test comes before the narrowing to int, so a large id cannot wrap round to another
    // building's row.
    const gBuilding::Row* row =
        templateId > 0 && templateId <= Buildings::kLastBuilding ? gBuilding::get(static_cast<int>(templateId)) : nullptr;
    if (auto icon = layout_.find<engine::ImageView>("icon_building"); icon && row) icon->loadTexture(row->icon);
    setText(layout_.find("text_title"), Buildings::buildingName(templateId));
    if (rec) showDescription(*rec);

    if (!row || !gBuilding::hasLevels(*row) ||
        (rec && Buildings::CheckUpgrade(templateId, rec->buildLv) == Buildings::kHighestLevel)) {
        // Reached with no table row, a row without levels or a building at its highest level.
        // Nothing can be upgraded then, so the requirement rows and the timer are left out and
        // refresh goes to showMaximum. A building that reaches the top while the tab is open is
        // caught by the later test in refresh.
        maximumAtStart_ = true;
        refresh();
        return;
    }
    if (!isResBld_) {
        // Base buildings have no use for the left button; the other two take the places marked for
        // a pair.
        showButton(left_, false, false);
        auto leftMark = layout_.find("Position_Left");
        auto rightMark = layout_.find("Position_Right");
        if (middle_ && leftMark) middle_->setPositionX(leftMark->getPositionX());
        if (right_ && rightMark) right_->setPositionX(rightMark->getPositionX());
    }

    auto list = layout_.find<engine::ListView>("list");
    // Adds one requirement row. A tag of 0 means the level row, which has no way to get more; the
    // other tags are passed to MoreRes. The outer lambda may capture by reference because it runs
    // inside init, but the click handler outlives it and copies what it needs.
    auto addRow = [&](const std::string& icon, const std::string& name, int tag) {
        auto widget = engine::nodeCast<engine::Widget>(BuildingWindow::requirementRow());
        // No entry is made in rows_ then, which is why refresh checks the size before indexing.
        if (!widget || !list) return;
        list->pushBackCustomItem(widget);
        auto image = widget->seekNodeByName("Image_1");
        show(image, !icon.empty());
        if (auto img = engine::nodeCast<engine::ImageView>(image); img && !icon.empty()) img->loadTexture(icon);
        setText(widget->seekNodeByName("category"), name);
        show(widget->seekNodeByName("more"), false);
        if (tag > 0) {
            if (auto more = engine::nodeCast<engine::Button>(widget->seekNodeByName("more"))) {
                more->addClickEventListener([weak, tag](engine::Widget*) {
                    MyAudio::playButtonEffect();
                    auto self = weak.lock();
                    auto scene = self ? self->scene_.lock() : nullptr;
                    if (!scene) return;
                    MoreRes::show(scene, tag, [weak] {
                        if (auto s = weak.lock(); s && s->getParent()) s->refresh();
                    });
                });
            }
        }
        rows_.push_back({widget, tag});
    };
    // refresh finds the rows by position: the level row if there is one, then iron, oil and lead.
    // The command centre has no level row, since the others are measured against its level.
    if (templateId != BuildingId::CommandCentre) addRow("", StringRes::text("Building_Name_1"), 0);
    addRow(ResIconCfg::path("ferrum"), StringRes::text("iron_ore"), 2);
    addRow(ResIconCfg::path("oil"), StringRes::text("oil"), 3);
    addRow(ResIconCfg::path("lead"), StringRes::text("vanadium"), 4);
    show(layout_.find("progressBg"), false);

    refresh();
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->refresh();
        },
        1.0f, kTimerKey);
}

void BuildView::onExit() {
    unschedule(kTimerKey);
    engine::Layer::onExit();
}

std::optional<BuildView::Record> BuildView::current() const {
    if (!PlayerData::hasInstance()) return std::nullopt;
    const PlayerState& s = player();
    if (isResBld_) {
        const OutsideBlockVO* p = PlayerDataBuild::getResBuildData(s, blockId_);
        // A plot that meanwhile holds another building counts as missing.
        if (p && p->templateId == templateId_) return fromPlot(*p);
        return std::nullopt;
    }
    const BaseBuildVO* b = PlayerDataBuild::getBaseBuildData(s, templateId_);
    return b ? std::optional<Record>(fromBase(*b)) : std::nullopt;
}

void BuildView::showDescription(const Record& r) {
    const gBuilding::Row* row = gBuilding::get(static_cast<int>(templateId_));
    if (!row) return;
    const int64_t level = r.buildLv;
    std::string text;
    if (formatsOutput(templateId_)) {
        const long long out = output(level, templateId_);
        text = StringRes::format(row->dec, StringTemp::toNumText(static_cast<double>(out)),
                                 StringTemp::toNumText(static_cast<double>(out) * 36));
    } else if (isWarehouse(templateId_)) {
        // At level 4 the bracket is 0.05 * 4 + 1 = 1.2, so the capacity is 0.4 * 24 * 1.2 = 11.52
        // times the output of id 10 at level 4, rounded up.
        const double capacity =
            std::ceil(static_cast<double>(output(level, 10)) * 0.4 * 24 * (0.05 * static_cast<double>(level) + 1));
        text = StringRes::format(row->dec, StringTemp::toNumText(capacity));
    } else {
        text = StringRes::text(row->dec);
    }
    setText(layout_.find("text_info"), text);
    // While init runs the view has no parent yet, so the title is set by a refresh that runs once
    // the tab stands in its window.
    if (auto window = dynamic_cast<PanelTabLayer*>(getParent())) {
        window->setTitle(StringRes::text(row->name) + StringRes::format("LV", level));
    }
}

void BuildView::setRightGroup(bool gold, bool time, bool tips) {
    if (!right_) return;
    // Each caller turns on one group and turns off the other two.
    show(engine::LayoutLoader::find(right_, "Node_gold", kLayout), gold);
    show(engine::LayoutLoader::find(right_, "Node_Time", kLayout), time);
    show(engine::LayoutLoader::find(right_, "Text_Tips", kLayout), tips);
}

void BuildView::refreshRow(const Row& row, int64_t needed, int64_t owned) {
    if (!row.widget) return;
    const bool level = row.tag == 0;
    auto num = [level](int64_t v) {
        return level ? StringRes::format("LV2", v) : StringTemp::toNumText(static_cast<double>(v));
    };
    setText(row.widget->seekNodeByName("require"), num(needed));
    setText(row.widget->seekNodeByName("own"), num(owned));
    // Having exactly the amount is enough: with 500 needed, 500 owned is met and 499 is short.
    const bool shortOf = needed > owned;
    if (auto mark = engine::nodeCast<engine::ImageView>(row.widget->seekNodeByName("Image_8"))) {
        mark->loadTexture(shortOf ? kIconShort : kIconMet);
    }
    if (!level) show(row.widget->seekNodeByName("more"), shortOf);
}

void BuildView::showMaximum() {
    show(layout_.find("content/title"), false);
    show(layout_.find("content/list"), false);
    show(layout_.find("textInfo"), true);
    show(layout_.find("text_time"), false);
    show(layout_.find("Image_3"), false);
    show(layout_.find("progressBg"), false);
    showButton(right_, false);
    showButton(middle_, false);
    // A resource building can still be removed at its highest level; a base building has no action
    // left.
    if (isResBld_) {
        if (left_) left_->setTitleText(StringRes::text("remove"));
        showButton(left_, true);
    } else {
        showButton(left_, false);
    }
    state_ = State::Maximum;
}

void BuildView::refresh() {
    if (!layout_) return;
    auto rec = current();
    if (!rec) {
        // refresh runs every second, so a missing building is logged once.
        if (!missingLogged_) {
            engine::logf("BuildView: building {} (plot {}) is no longer in the player state", templateId_, blockId_);
            missingLogged_ = true;
        }
        return;
    }
    // The buttons act on this copy, so a tap matches the state last drawn.
    shown_ = rec;
    const Record& r = *rec;
    showDescription(r);
    if (maximumAtStart_) {
        showMaximum();
        return;
    }
    const BasicData basic = PlayerData::getInstanse()->basic();
    // time is what is left of a build; 0 means none is running.
    const bool running = r.time > 0;
    show(layout_.find("progressBg"), running);
    if (isResBld_) showButton(left_, running);

    if (running) {
        // A total of 0 would divide by zero: such a build is as good as done.
        const double percent = r.time < 1 || r.allTime <= 0 ? 100.0 : (r.allTime - r.time) / r.allTime * 100.0;
        // 30 seconds left of 120 gives (120 - 30) / 120 = 75 percent. The clamp covers a time left
        // above the total, which would come out negative.
        if (auto bar = layout_.find<engine::LoadingBar>("progress")) {
            bar->setPercent(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
        }
        setText(layout_.find("progressBg/time"), StringTemp::toTime(r.time));
        // While a resource building is first being built it offers no button at all, neither
        // speeding up nor cancelling. state_ and the requirement rows keep their former values.
        if (isResBld_ && r.buildLv == 0) {
            showButton(left_, false);
            showButton(middle_, false);
            showButton(right_, false);
            return;
        }
        if (right_) right_->setTitleText(StringRes::text("speedup"));
        setRightGroup(true, false, false);
        long long price = Common::getSpendByTime(r.time);
        // A price within the free allowance costs nothing: with an allowance of 5, a price of 5
        // becomes 0 and 6 stays 6. speedUp applies the same rule and must be kept in step with it.
        if (price <= basic.lvUpFreeGold) price = 0;
        if (right_) {
            auto gold = engine::LayoutLoader::find(right_, "Text_gold", kLayout);
            setText(gold, price == 0 ? StringRes::text("Text_Free") : std::to_string(price));
            setColour(gold, price > basic.gold ? kRed : kWhite);
        }
        // Cancelling sits on the left button for resource buildings and on the middle one for base
        // buildings; onLeft and onMiddle both lead to cancel while a build runs.
        if (isResBld_) {
            if (left_) left_->setTitleText(StringRes::text("cancel"));
            showButton(middle_, false);
        } else {
            if (middle_) middle_->setTitleText(StringRes::text("cancel"));
            showButton(middle_, true);
            show(layout_.find("btnMiddle/Text_gold"), false);
            show(layout_.find("btnMiddle/Sprite_gold"), false);
            showButton(left_, false);
        }
    } else {
        if (right_) right_->setTitleText(StringRes::text(r.buildLv == 0 ? "build" : "levelup"));
        showButton(right_, true);
        if (isResBld_) {
            if (left_) left_->setTitleText(StringRes::text("remove"));
            showButton(left_, true);
        }
        if (middle_) middle_->setTitleText(StringRes::text("upgradeNow"));
        // Shown again, because a running build hides them for cancel.
        show(layout_.find("btnMiddle/Text_gold"), true);
        show(layout_.find("btnMiddle/Sprite_gold"), true);
        const long long price = Common::getGoldNeedForBuild(templateId_, r.buildLv);
        setText(layout_.find("btnMiddle/Text_gold"), std::to_string(price));
        setColour(layout_.find("btnMiddle/Text_gold"), price > basic.gold ? kRed : kWhite);
    }

    // The state: the level test wins over the resources, but the resource rows are refreshed first.
    if (Buildings::CheckUpgrade(templateId_, r.buildLv) == Buildings::kHighestLevel) {
        showMaximum();
        return;
    }
    // Time and cost belong to the next level, so a building at level 3 is asked for level 4.
    const std::string time = StringTemp::toTime(static_cast<double>(Common::getBuildingUpTime(r.buildLv + 1, templateId_)));
    setText(layout_.find("text_time"), time);
    if (right_) setText(engine::LayoutLoader::find(right_, "Text_time", kLayout), time);
    const auto* cost = gBuilding_Consumption::get(static_cast<int>(templateId_), static_cast<int>(r.buildLv + 1));
    // Without a cost row the needs are 0, so no resource counts as short.
    const int64_t needs[3] = {cost ? cost->fe : 0, cost ? cost->oil : 0, cost ? cost->lead : 0};
    const int64_t owned[3] = {basic.ferrum, basic.oil, basic.lead};
    // For the command centre iron is rows_[0]; for the others it is rows_[1], after the level row.
    const size_t first = templateId_ == BuildingId::CommandCentre ? 0 : 1;  // rows_ starts with the level row
    bool resourcesShort = false;
    for (size_t i = 0; i < 3; ++i) {
        if (first + i < rows_.size()) refreshRow(rows_[first + i], needs[i], owned[i]);
        resourcesShort = resourcesShort || needs[i] > owned[i];
    }
    bool levelShort = false;
    if (templateId_ != BuildingId::CommandCentre) {
        // No other building may rise above the command centre: one at level 4 needs the centre at
        // 5 to go on.
        const int64_t centre = Buildings::baseBuildLv(BuildingId::CommandCentre);
        if (!rows_.empty()) refreshRow(rows_[0], r.buildLv + 1, centre);
        levelShort = centre < r.buildLv + 1;
    }
    state_ = levelShort ? State::LevelShort : resourcesShort ? State::ResourcesShort : State::Ready;

    // Leaves before the switch, which would disable the speed-up on a shortage and replace its
    // gold price with the time or the tips.
    if (running) {
        showButton(right_, true);
        return;
    }
    // The first construction, from level 0, is not offered for gold at once.
    const bool canNow = r.buildLv > 0;
    switch (state_) {
        case State::Ready:
            showButton(right_, true);
            setRightGroup(false, true, false);
            showButton(middle_, canNow);
            break;
        case State::LevelShort:
            showButton(right_, true, false);
            setRightGroup(false, false, true);
            if (right_) setText(engine::LayoutLoader::find(right_, "Text_Tips", kLayout), StringRes::text("Text_NeedLevel"));
            showButton(middle_, false);
            break;
        // Missing resources block the normal upgrade but not the instant one, which is paid in
        // gold.
        case State::ResourcesShort:
            showButton(right_, true, false);
            setRightGroup(false, false, true);
            if (right_) setText(engine::LayoutLoader::find(right_, "Text_Tips", kLayout), StringRes::text("Text_NeedRes"));
            showButton(middle_, canNow);
            break;
        case State::Maximum:
            break;
    }
}

// --- the flows ---

void BuildView::onRight() {
    if (!shown_) return;
    // The test is the one refresh used for the titles, so the button does what it says.
    if (shown_->time > 0) {
        speedUp(*shown_);
    } else {
        upgrade(*shown_);
    }
}

void BuildView::onMiddle() {
    if (!shown_) return;
    if (shown_->time > 0) {
        cancel(*shown_);
    } else {
        upgradeNow(*shown_);
    }
}

void BuildView::onLeft() {
    if (!shown_) return;
    if (shown_->time > 0) {
        cancel(*shown_);
    } else {
        demolish(*shown_);
    }
}

void BuildView::upgrade(const Record& r) {
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    Connect::sendMsg(kAction, "buildinglvup", idsOf(r), [weak](const Json& reply) {
        // A type other than 0 is taken as accepted: the reply goes into the player state first, so
        // refresh draws the new build.
        if (JsonRecord::getInt(reply, "type") != 0) {
            PlayerDataBuild::BuildFresh(player(), reply);
            if (auto self = weak.lock()) self->refresh();
            return;
        }
        // All build queues busy: offer to finish the one closest to its end.
        const auto nearest = PlayerDataBuild::getMinTimeLevelUpBld(player());
        const long long freeGold = PlayerData::getInstanse()->basic().lvUpFreeGold;
        if (!nearest) {
            engine::log("BuildView: the build queues are full but no build is known to run");
            ManyDialogInfo::more_produce_queues(0, "buildQueue", freeGold, {});
            return;
        }
        // nearest points to either a base building or a plot; the copy stays usable while the
        // dialog waits and the state changes.
        const Record job = nearest.base ? fromBase(*nearest.base) : fromPlot(*nearest.plot);
        ManyDialogInfo::more_produce_queues(job.time, "buildQueue", freeGold, [weak, job] {
            Connect::sendMsg(kAction, "buildOverSpeedUpFree", idsOf(job), [weak](const Json& done) {
                Buildings::finishBuild(done);
                if (auto self = weak.lock()) self->refresh();
            });
        });
    });
}

void BuildView::upgradeNow(const Record& r) {
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    const int64_t id = templateId_;
    // r refers to shown_, which refresh overwrites every second, so the callbacks take copies.
    DialogUtil::LvupNow(Common::getGoldNeedForBuild(r.templateId, r.buildLv), [weak, r, id] {
        Connect::sendMsg(kAction, "buildinglvupNow", idsOf(r), [weak, id](const Json& reply) {
            // Runs even when the tab has been closed, since the player state must learn of the
            // finished build; id was copied for that.
            Buildings::finishBuild(reply, id);
            if (auto self = weak.lock()) self->refresh();
        });
    });
}

void BuildView::speedUp(const Record& r) {
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    const int64_t id = templateId_;
    auto send = [weak, r, id] {
        Connect::sendMsg(kAction, "buildOverSpeedUpFree", idsOf(r), [weak, id](const Json& reply) {
            Buildings::finishBuild(reply, id);
            if (auto self = weak.lock()) self->refresh();
        });
    };
    long long price = Common::getSpendByTime(r.time);
    if (price <= PlayerData::getInstanse()->basic().lvUpFreeGold) price = 0;
    // A free speed-up goes out at once; a paid one waits for the dialog.
    if (price > 0) {
        DialogUtil::speedUp(r.time, send);
    } else {
        send();
    }
}

void BuildView::cancel(const Record& r) {
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    DialogUtil::cancel([weak, r] {
        Connect::sendMsg(kAction, "cancelBuildLvup", idsOf(r), [weak](const Json& reply) {
            PlayerDataBuild::cancelBuildFresh(player(), reply);
            if (auto self = weak.lock()) self->refresh();
        });
    });
}

void BuildView::demolish(const Record& r) {
    std::weak_ptr<BuildView> weak = std::static_pointer_cast<BuildView>(shared_from_this());
    PromptView::inputOK(
        [weak, r] {
            // Unlike the other requests this one names the plot too, and the type goes under
            // buildType instead of type.
            Json data{{"blockId", r.blockId}, {"buildType", r.buildType}, {"dbId", r.dbId}};
            Connect::sendMsg(kAction, "removeOutskirtsBuilding", data, [weak](const Json& reply) {
                PlayerDataBuild::removeResBuilding(player(), reply);
                auto self = weak.lock();
                if (!self) return;
                // The window goes, and the tab with it.
                if (auto window = dynamic_cast<PanelTabLayer*>(self->getParent())) {
                    // The temporary shared_ptr keeps the window alive until close returns.
                    std::static_pointer_cast<PanelTabLayer>(window->shared_from_this())->close();
                }
                // This also covers a view without such a window; self keeps the view alive while
                // it is removed.
                self->unschedule(kTimerKey);
                self->removeFromParent();
            });
        },
        StringRes::text("ok_removeRes"));
}

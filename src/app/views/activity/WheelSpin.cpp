/*
 * Runs a prize draw from the button to the last confirmed result. draw refuses while one is under
 * way, else goes on to the view's sendDraw, whose reply comes back through spinToResults; that
 * stores the list and has drawEffect start a timer. tick moves the frame along the timeline to its
 * last step, then setRewardInfo shows the first result and getReward steps through the rest. The
 * list stays filled until the last confirm, which keeps draw blocked through busy(). bindSpin must
 * have stored the nodes beforehand, or frame and panel stay unseen.
 */
#include "app/views/activity/WheelSpin.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"

void WheelSpin::draw(int count) {
    if (busy() || timer_ != 0) return;
    const long long price = count == 0 ? 0 : priceOf(count);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto send = [weak, count] {
        auto self = std::dynamic_pointer_cast<WheelSpin>(weak.lock());
        // The gold check may answer after the view has been destroyed or closed, so both are
        // tested before the request goes out.
        if (!self || EventWindow::isClosed(self.get())) return;
        self->CurDrawingTh = 0;
        self->sendDraw(count);
    };
    // A free draw is never refused here; the server checks its count.
    if (price <= 0) {
        send();
        return;
    }
    EventWindow::withGold(price, send);
}

void WheelSpin::spinToResults(const Json& results) {
    DrawListData = results.is_array() ? results : Json::array();
    CurDrawingTh = 0;
    // slotOfResult reads DrawListData, so the list is stored before the lookup. On a ring of 12
    // slots a position of 0 or 13 is refused, and the list is emptied before updateButtons so that
    // it no longer counts as busy there.
    const int pos = DrawListData.empty() ? 0 : slotOfResult(1);
    if (pos < 1 || pos > ring().slots) {
        engine::logf("{}: a draw reply without a result on the ring; nothing spins", typeName());
        DrawListData = Json::array();
        IsDrawing = false;
        updateButtons();
        return;
    }
    drawEffect(pos);
}

void WheelSpin::drawEffect(int pos) {
    timeline_ = WheelTimeline::generate(ring(), pos);
    if (timeline_.empty()) {
        engine::logf("{}: no spin to slot {}", typeName(), pos);
        return;
    }
    // Ends a spin still running, so that two timers never advance the same counters.
    endTime();
    ticks_ = 0;
    step_ = 1;
    IsDrawing = true;
    CurDrawPos = pos;
    CurDrawingTh += 1;
    moveFrame(WheelTimeline::slotOfStep(ring(), step_));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    timer_ = schedule(
        [weak](float) {
            if (auto self = std::dynamic_pointer_cast<WheelSpin>(weak.lock())) self->tick();
        },
        static_cast<float>(WheelTimeline::kTickSeconds), kTimerKey);
    updateButtons();
}

void WheelSpin::tick() {
    if (timeline_.empty() || step_ < 1) {
        endTime();
        return;
    }
    ++ticks_;
    // Timeline entries are running tick totals, since ticks_ is not reset between steps. With
    // entries 3, 5 and 9 the frame moves on at ticks 3 and 5, and tick 9 ends the spin with the
    // frame left on step 3. The test is for equality, so the entries must rise from step to step.
    if (ticks_ != timeline_[static_cast<size_t>(step_ - 1)]) return;
    if (step_ >= static_cast<int>(timeline_.size())) {
        endTime();
        IsDrawing = false;
        setRewardInfo(CurDrawPos);
        return;
    }
    ++step_;
    moveFrame(WheelTimeline::slotOfStep(ring(), step_));
    MyAudio::PlayEffect(kTickSound);
}

void WheelSpin::endTime() {
    if (timer_ != 0) unschedule(timer_);
    timer_ = 0;
}

void WheelSpin::setRewardInfo(int pos) {
    if (resultPanel_) resultPanel_->setVisible(true);
    fillResult(CurDrawingTh, pos);
    flyIn(pos);
}

// With ten results of which the third matches no slot, confirming result 2 shows result 4.
// Confirming result 10 finds nothing left, so the list is emptied and the buttons are updated for
// an idle wheel.
void WheelSpin::getReward() {
    if (IsDrawing) return;
    if (resultPanel_) resultPanel_->setVisible(false);
    // Later results that match no slot are passed over (logged).
    while (CurDrawingTh < resultCount()) {
        ++CurDrawingTh;
        const int pos = slotOfResult(CurDrawingTh);
        if (pos >= 1 && pos <= ring().slots) {
            setRewardInfo(pos);
            return;
        }
        engine::logf("{}: result {} matches no slot", typeName(), CurDrawingTh);
    }
    DrawListData = Json::array();
    CurDrawingTh = 0;
    updateButtons();
    drawOver();
}

void WheelSpin::close() {
    // drawEffect has already set CurDrawingTh and CurDrawPos, so a spin cut short has its result
    // ready to show; a second close then reaches closeNow.
    if (IsDrawing) {
        endTime();
        IsDrawing = false;
        setRewardInfo(CurDrawPos);
        return;
    }
    endTime();
    closeNow();
}

void WheelSpin::onExit() {
    endTime();
    PanelTabLayer::onExit();
}

std::string WheelSpin::slotName(int slot) const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "icon_item_%02d", slot);
    return buf;
}

engine::NodePtr WheelSpin::slotNode(int slot) const { return page_ ? page_->seekNodeByName(slotName(slot)) : nullptr; }

void WheelSpin::bindSpin(const engine::NodePtr& page, const engine::NodePtr& frame, const engine::NodePtr& resultPanel,
                         const engine::NodePtr& picHolder) {
    page_ = page;
    frame_ = frame;
    resultPanel_ = resultPanel;
    picHolder_ = picHolder;
    // The holder's resting position, read before flyIn first moves it; later flights end here.
    if (picHolder_) picRest_ = picHolder_->getPosition();
    if (resultPanel_) resultPanel_->setVisible(false);
    if (frame_) frame_->setVisible(false);
}

void WheelSpin::titleButtons(const engine::NodePtr& root) {
    if (!root) return;
    static constexpr std::pair<std::string_view, const char*> kTitles[] = {
        {"btn_lottery", "activity_descript_55"}, {"btn_lottery_continue", "gold_tank_ten"},
        {"btn_free", "free_search_part"},        {"btn_lottery_free", "free_search_part"},
        {"btn_get", "act_get"},                  {"btn_confirm", "ok"}};
    for (const auto& [name, key] : kTitles)
        if (root->getName() == name)
            if (auto b = std::dynamic_pointer_cast<engine::Button>(root)) b->setTitleText(StringRes::text(key));
    for (const auto& c : root->getChildren()) titleButtons(c);
}

void WheelSpin::moveFrame(int slot) {
    // Recorded before the node test, so frameSlot() follows the spin even when the layout lacks
    // the slot.
    frameSlot_ = slot;
    auto target = slotNode(slot);
    if (!frame_ || !target) return;
    if (frame_->getParent() != target.get()) {
        frame_->removeFromParent(false);
        target->addChild(frame_, 5);
    }
    frame_->setPosition(0, 0);
    frame_->setVisible(true);
}

void WheelSpin::flyIn(int pos) {
    auto from = slotNode(pos);
    if (!picHolder_ || !from || !picHolder_->getParent()) return;
    // A position counts in the parent's space, so the slot's centre goes from its own space to
    // world space and on to that of the holder's parent. A slot of 80 by 80 starts the flight at
    // its local point (40, 40).
    const engine::Vec2 world =
        from->convertToWorldSpace({from->getContentSize().width / 2, from->getContentSize().height / 2});
    const engine::Vec2 start = picHolder_->getParent()->convertToNodeSpace(world);
    picHolder_->stopAllActions();
    NodeTranslator::transMove(picHolder_, start, picRest_);
}

void WheelSpin::fillSlot(int slot, const Json& record, const std::string& countName, const std::string& countText,
                         const engine::NodePtr& detailParent) {
    auto node = slotNode(slot);
    if (!node) return;
    CardUtil::changePic(node->seekNodeByName("icon"), JsonRecord::getText(record, "icon"));
    CardUtil::setText(node->seekNodeByName(countName), countText);
    std::weak_ptr<engine::Node> parent = detailParent;
    // The record is captured by value, so the pop-up does not depend on the caller's Json still
    // existing.
    DialogUtil::addClickEvent(node, [parent, record] {
        if (auto p = parent.lock()) ItemDetail::show(p, record);
    });
}

void WheelSpin::showResult(const Json& record, const std::string& line) {
    if (!resultPanel_) return;
    if (picHolder_) CardUtil::changePic(picHolder_->seekNodeByName("icon"), JsonRecord::getText(record, "icon"));
    CardUtil::setText(resultPanel_->seekNodeByName("text_result_title"), title_ ? title_->getString() : "");
    CardUtil::setText(resultPanel_->seekNodeByName("text_result_name"), line);
    CardUtil::setText(resultPanel_->seekNodeByName("text_result_desc"), JsonRecord::getText(record, "des"));
}

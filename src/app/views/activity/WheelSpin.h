#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/util/WheelTimeline.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Scheduler.h"

// The prize-ring spin shared by the wheel views: a highlight frame runs from
// slot to slot along the timeline of the ring and stops on the slot of the
// first result the server returned; the result panel then shows each result
// in turn through its confirm button, without spinning again. The spin only
// shows what the reply won. A view derives from it and gives its ring, its
// prices, its draw request, how a result finds its slot, its result texts,
// its button rule and its own close.
class WheelSpin : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kTimerKey = "wheelSpin";
    // Played each time the frame moves on to the next slot.
    static constexpr const char* kTickSound = "res/sound/wheel_tick.mp3";

    // count 0 free, 1 single, 10 ten: the gold check, then the view's request.
    void draw(int count);
    // Starts the spin to slot pos (1..N); nothing (logged) outside the ring.
    void drawEffect(int pos);
    // Stops the spin timer if one runs.
    void endTime();
    // Shows the result panel for the result on show (CurDrawingTh) on slot pos.
    void setRewardInfo(int pos);
    // The result panel's confirm: the next result, or the end of the draw.
    void getReward();
    // While spinning: stop and show the first result, staying open. Else the view's close.
    void close() override;

    bool timerRunning() const { return timer_ != 0; }
    // Ticks counted by the running (or last) spin.
    int spinTicks() const { return ticks_; }
    // The slot holding the highlight frame (0 before any spin).
    int frameSlot() const { return frameSlot_; }
    // A draw is spinning or its results are being shown.
    bool busy() const { return IsDrawing || resultCount() > 0; }
    int resultCount() const { return DrawListData.is_array() ? static_cast<int>(DrawListData.size()) : 0; }

    bool IsDrawing = false;
    int CurDrawingTh = 0;
    Json DrawListData = Json::array();
    int CurDrawPos = 0;

protected:
    void onExit() override;

    // The ring of the view.
    virtual const WheelTimeline::Config& ring() const = 0;
    // The widget name of slot i.
    virtual std::string slotName(int slot) const;
    // Price of a single (1) or ten (10) draw.
    virtual long long priceOf(int count) const = 0;
    // Sends the draw request; its reply stores the counters and calls spinToResults.
    virtual void sendDraw(int count) = 0;
    // The slot of result th (1-based) of DrawListData; 0 when it matches none.
    virtual int slotOfResult(int th) const = 0;
    // Fills the result panel for result th on slot pos.
    virtual void fillResult(int th, int pos) = 0;
    // Sets the draw buttons and costs by the view's rule.
    virtual void updateButtons() = 0;
    // The last result was confirmed (after updateButtons).
    virtual void drawOver() {}
    // Closes the view when no spin runs.
    virtual void closeNow() = 0;

    // Stores the results and spins to the slot of the first; an empty list,
    // or a first result that matches no slot, spins nothing and goes idle.
    void spinToResults(const Json& results);
    // The nodes the spin moves: the page holding the slots, the frame, the
    // result panel and the holder of its prize picture.
    void bindSpin(const engine::NodePtr& page, const engine::NodePtr& frame, const engine::NodePtr& resultPanel,
                  const engine::NodePtr& picHolder);
    // Names the wheel pages' draw, free, ten, claim and confirm buttons in the
    // player's language: the layouts carry only placeholder titles.
    static void titleButtons(const engine::NodePtr& root);
    engine::NodePtr slotNode(int slot) const;
    engine::NodePtr resultPanel() const { return resultPanel_; }
    // Draws a slot: the record's picture on its child "icon", the count text
    // on the child countName, and a tap that opens the detail pop-up on detailParent.
    void fillSlot(int slot, const Json& record, const std::string& countName, const std::string& countText,
                  const engine::NodePtr& detailParent);
    // The result panel's picture, name line and description.
    void showResult(const Json& record, const std::string& line);

private:
    void tick();
    void moveFrame(int slot);
    void flyIn(int pos);

    engine::NodePtr page_, frame_, resultPanel_, picHolder_;
    engine::Vec2 picRest_{};
    std::vector<int> timeline_;
    int ticks_ = 0;
    int step_ = 0;
    int frameSlot_ = 0;
    engine::Scheduler::Id timer_ = 0;
};

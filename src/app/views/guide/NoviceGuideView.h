#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// What the player sees of a guide step: the narrator panel with portrait,
// text and skip button, a pulsing frame round the control the step wants
// touched and a bobbing arrow toward it. It filters the touches beneath: a
// touch inside the frame passes (except on the last step), every other touch
// and every move is swallowed, and a touch that ends inside the frame is
// reported to the guide as ("0", "0"). One overlay at a time, on the running
// scene at order 300; hidden between steps, it keeps filtering by its last
// frame.
class NoviceGuideView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/startup/layer_newplayer_guide.csb";
    static constexpr const char* kName = "NoviceGuideView";
    static constexpr int kZOrder = 300;

    // Shows the overlay with a step's ui record ({head, frame, arrow}),
    // creating it on the running scene on first use.
    static void open(const engine::Json& ui);
    // Hides it; nothing when none exists.
    static void close();
    // Removes it; nothing when none exists.
    static void destroy();
    // The overlay, if one exists.
    static std::shared_ptr<NoviceGuideView> current();
    // Tests: whether the guide is on its last step, in place of the guide's
    // own answer (absent: ask the guide).
    static void setLastStepForTests(std::optional<bool> last);

    void setData(const engine::Json& ui);
    void setHeadInfo(const engine::Json& head);
    void setClipRect(const engine::Json& frame);
    void setArrow(const engine::Json& arrow);
    void fadeAnimation(bool opening, std::function<void()> callback = {});
    void stopAllAnimation();

    // The frame rectangle the touch rules use, in design coordinates.
    engine::Rect frameRect() const;
    const engine::LayoutResult& content() const { return content_; }
    std::string typeName() const override { return "NoviceGuideView"; }

protected:
    NoviceGuideView() = default;
    void onExit() override;

private:
    void init();
    bool inside(const engine::Vec2& p) const;

    engine::LayoutResult content_;
    bool touchState_ = false;
};

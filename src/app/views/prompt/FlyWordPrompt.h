#pragma once

#include <memory>
#include <string_view>

#include "engine/Layer.h"
#include "engine/Timeline.h"

// A toast: a short text on a small panel that comes up, plays the layout's
// own timeline once and removes itself. Toasts live on the notification node,
// above every scene and dialog, and outlive scene changes. Each toast is
// independent; touches pass through it.
class FlyWordPrompt : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/public/layer_shared_pop_notification_1.csb";
    // A toast whose layout has no timeline goes after this long.
    static constexpr float kFallbackSeconds = 2.0f;
    // No toast stays longer than this, whatever its layout says.
    static constexpr float kMaxSeconds = 10.0f;

    // Shows the text as it is. Nothing is shown (logged) without a
    // notification node or when the layout does not load.
    static std::shared_ptr<FlyWordPrompt> prompt(std::string_view text);

    std::string typeName() const override { return "FlyWordPrompt"; }
    // Removes the toast (at the end of its timeline); once.
    void close();

    engine::NodePtr MainPage;
    engine::NodePtr UIBackImage;

private:
    FlyWordPrompt() = default;
    std::shared_ptr<engine::TimelinePlayer> timeline_;
};

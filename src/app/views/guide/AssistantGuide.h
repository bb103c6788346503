#pragma once

#include <memory>
#include <optional>
#include <string>

class AssistantStepView;

// The assistant: a menu of topics, each a list of short walkthroughs laid
// over the main city step by step. Each step points at one control and waits
// for one event pair, which reaches `complete` from the novice guide's event
// sink while no guide runs, or from the step overlay's own taps. Nothing of it
// is recorded.
class AssistantGuide {
public:
    // The scroll of a step with a target, and the blocked input before its overlay.
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kBlockSeconds = 1.0f;
    // Where the step overlay goes on the city.
    static constexpr int kStepZOrder = 20;

    // Registers `over` with the clean-up registry.
    static void load();
    // Opens the topic menu on the main city and sets the running flag.
    static void start();
    // Starts step id: its hook, the city's scroll, 1 s of blocked input, then
    // the overlay. An id without a row does nothing.
    static void handle(int id);
    // The event sink: the pair that ends the step on screen starts the next.
    static void complete(const std::string& action, const std::string& method);
    // Clears the step on screen and removes its overlay.
    static void endStep();
    // Back to idle: no flag, no step, the overlay forgotten (not removed).
    static void over();

    static bool isRunning();
    static std::optional<int> curId();
    static std::shared_ptr<AssistantStepView> stepView();
};

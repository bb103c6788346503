#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// The novice guide's entry points that the core calls. The guide's steps
// themselves come with the guide screens.
class NoviceGuide {
public:
    using Hook = std::function<void()>;
    // Hears every event the guide is told (the assistant listens here).
    using Listener = std::function<void(const std::string& action, const std::string& method, const engine::Json& obj)>;

    // Loads the module: registers clearState (every time) and the guide's own,
    // empty, hook for the end of the guide.
    static void load();

    // An event for the guide: the action and method of a code-1 reply, or a
    // window's own pair. A pair that is no step's end condition does nothing.
    static void complete(const std::string& action, const std::string& method, const engine::Json& obj = {});
    // Called once right after the main city is entered, with that scene:
    // resumes the guide at the saved step (basicData.guide below 999; step 1
    // when 0), or runs the end-of-guide hooks. Step 1 is the opening film.
    static void start(const std::shared_ptr<engine::Node>& scene);
    // The scripted first battle ended (skipped: no closing caption). Closes
    // the battle layer and, after a short touch block, goes on with the guide.
    static void firstBattleEnd(bool skipped);
    // After the result panel of a fought battle: a running guide moves on to
    // its step after the battle; otherwise nothing.
    static void reStartNext();
    // The step the guide is at (0 before start).
    static int currentStep();
    // The running flag: absent before the guide started in this session.
    static std::optional<bool> getState();
    // The guide no longer counts as running.
    static void clearState();

    // Hooks run at the end of the guide, in registration order.
    static void addGuideEndHook(std::string name, Hook hook);
    static std::vector<std::string> guideEndHookNames();
    static void runGuideEndHooks();

    // The touch block between the first battle and the next step.
    static constexpr float kBattleEndBlock = 0.5f;
    // Saved guide values: finished, and the step of the opening film.
    static constexpr int kGuideOver = 999;
    static constexpr int kFilmStep = 1;
    static constexpr int kAfterBattleStep = 11;

    // Replaces the listener of complete (empty: none).
    static void setCompleteListener(Listener listener);
    // Forgets the hooks and the listener (tests).
    static void reset();
};

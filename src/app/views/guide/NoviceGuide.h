#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// The novice guide: a chain of steps over the main city, each laid as the
// guide overlay and ended by one event pair. It is the event sink of the
// whole client: code-1 replies, tab choices and closes, the battle result's
// close, the formation editor's fill, taps inside the overlay's frame and the
// construction of named windows all reach `complete`; while no guide runs
// they go on to the assistant. Progress lives on the server (basicData.guide,
// written with PlayerAction recordGuide).
class NoviceGuide {
public:
    using Callback = std::function<void()>;
    // Hears the events while no guide runs (the assistant).
    using Listener = std::function<void(const std::string& action, const std::string& method)>;

    static constexpr int FirstId = 1;
    static constexpr int EndId = 32;
    // The step id that ends the guide, and the saved value of a finished one.
    static constexpr int kEndStep = 99;
    // From this saved value up the guide never starts.
    static constexpr int kGuideOver = 999;
    // Where a result panel brings a running guide.
    static constexpr int kAfterBattleStep = 11;
    // Blocked input before each step's overlay, and after the first battle.
    static constexpr float kStepBlock = 0.5f;
    static constexpr float kBattleEndBlock = 0.01f;
    static constexpr const char* kRecordAction = "PlayerAction";
    static constexpr const char* kRecordMethod = "recordGuide";

    // Loads the module: registers clearState with the clean-up registry.
    static void load();

    // Starts or resumes the guide on the main city scene just entered.
    static void start(const std::shared_ptr<engine::Node>& scene);
    // The event sink; obj is the object that reported it (a window), if any.
    // A call made while another is being handled (from a hook) is queued and
    // handled right after it.
    static void complete(const std::string& action, const std::string& method, const engine::NodePtr& obj = nullptr);
    // Makes id the current step and lays it.
    static void next(int id);
    // Lays the current step (or ends the guide at 99).
    static void handle();
    // Runs the current step's hook: the pre-hook without isEnd, the end hook
    // with it; the callback runs at once when the step has no such hook.
    static void handleSpecial(std::optional<bool> isEnd = std::nullopt, const engine::NodePtr& obj = nullptr,
                              Callback callback = {});
    // The step to start from: basicData.guide, 1 when 0.
    static int getSavePos();
    // Records progress: a position other than 0 goes into basicData.guide
    // and to the server, without the wait layer.
    static void savePos(int pos);
    static bool canStart();
    // Absent before the first start of a session; true while the guide runs.
    static std::optional<bool> getState();
    static std::optional<int> curId();
    static bool isEndId();
    // Guide-end callbacks, run in registration order; the name is for tests.
    static void registerGuideEnd(std::string name, Callback callback);
    static std::vector<std::string> guideEndNames();
    // Runs the guide-end callbacks unless the guide runs.
    static void handleAfterGuideEnd();
    // Ends the guide: the overlay goes, the callbacks run, a skip records 99.
    static void endGuide();
    // A result panel: a running guide goes to step 11.
    static void reStartNext();
    // The scripted first battle ended; skip: no closing caption.
    static void firstBattleEnd(bool skip);
    static void clearState();

    static void setCompleteListener(Listener listener);
    // Forgets everything, callbacks and listener included (tests).
    static void reset();
};

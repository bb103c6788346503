#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/util/SlotReels.h"
#include "app/views/public/PanelTabLayer.h"

namespace engine {
class Button;
}

// The tank slot machine (activities 2, 23 to 28, 79 to 84): three reels of
// four symbols spin to the stops the server sends, the reels that match are
// highlighted and the units won are named in a toast. One pull, or ten for
// nine pulls' price, or free while the server grants free pulls. Opened from
// the open reply, added at once; the standard tabbed close.
class TankPullPaView : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "TankPullPaView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/tank_slots/ui_tank_slots_main.csb";
    static constexpr const char* kHighlight = "art/UI/effect/rotating;rotating;rotating";
    static constexpr const char* kReelSound = "res/sound/slot_reel_stop.mp3";
    static constexpr const char* kWinSound = "res/sound/slot_win.mp3";
    static constexpr float kStepPx = 120;

    // Activities without a prize table open nothing and send nothing.
    static void open(const engine::NodePtr& parent, int64_t activityId);
    static std::shared_ptr<TankPullPaView> build(const engine::NodePtr& parent, const Json& reply, int64_t activityId);

    std::string typeName() const override { return kName; }
    // Stops the reels (no result is shown), then the standard close.
    void close() override;
    const engine::LayoutResult& page() const { return page_; }

    void initData(const Json& data);
    void updateOther();
    // Draws reel 1..3 at rest with symbol s on the payline.
    void showPos(int reel, int symbol);
    // The lever and the pull button.
    void draw();
    // The end of a spin; nothing when no spin runs.
    void endDraw();
    // Removes the highlights; with values, highlights the matching reels.
    void commonEffect(const std::optional<SlotReels::Values>& values = std::nullopt);

    // What the reels show: the symbol on reel r's payline, the symbol of its cell k.
    int paylineSymbol(int reel) const { return cellSymbolOf(reel, 3); }
    int cellSymbolOf(int reel, int cell) const;
    bool highlighted(int reel) const;
    int stepsDone(int reel) const;
    int endsRun() const { return endsRun_; }
    long long pullPrice() const;

    int64_t type = 0;
    Json Data = Json::object();
    long long PerGoldCost = 0;
    bool IsRunning = false;
    Json CurGainData = Json::object();

protected:
    void onExit() override;

private:
    friend class PanelTabLayer;
    TankPullPaView() = default;
    bool buildPage();
    void initHead(const Json& data);
    void initList();
    void drawEffect(const SlotReels::Values& values);
    void stepDone(int reel, int k, int steps);
    void stopReels();
    bool free() const;
    bool tenTicked() const;

    engine::LayoutResult page_;
    std::array<engine::NodePtr, 3> reels_{};
    std::array<engine::Vec2, 3> ListPos{};
    std::array<std::array<int, 4>, 3> shown_{};
    std::array<int, 3> steps_{};
    std::array<bool, 3> done_{};
    std::vector<std::pair<engine::NodePtr, engine::NodePtr>> AniData;
    std::array<bool, 3> lit_{};
    int endsRun_ = 0;
};

#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class Button;
class LoadingBar;
class Text;
}  // namespace engine

// The gold tank draw (activity 35): two featured units, each with a piece
// bar and an assemble button. A draw (free, single or ten, priced by the
// server's record) yields rewards that are announced one by one, 1.2 s apart;
// each piece of a featured unit flies into its bar, which rises on arrival.
// All draw and assemble buttons stay off until 1.2 s after the last
// announcement. Opened from the open reply and slid up; its close slides down
// and reloads the centre.
class GoldTank : public EventWindow::Window {
public:
    using Json = engine::Json;
    static constexpr const char* kName = "GoldTank";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/gold_tank/ui_gold_tank_main.csb";
    static constexpr float kAnnounceSeconds = 1.2f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr int kAnnounceTag = 7035;
    static constexpr const char* kArriveSound = "res/sound/slot_piece.mp3";

    static void show(const engine::NodePtr& parent);
    static std::shared_ptr<GoldTank> build(const Json& reply);

    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }
    const Json& data() const { return data_; }
    void closeWindow() override;

    // count 0 free, 1 single, 10 ten.
    void draw(int count);
    void showResult(const Json& rewards);
    void install(const Json& record);
    void updateView();
    void updateBtn(bool enabled);

    // The picture of VIP level lv (clamped to 0..10).
    static std::string vipIcon(int64_t lv);

    bool isDrawing = false;

private:
    GoldTank() = default;
    bool buildPage();
    void setLeftTank(const Json& tank);
    void setRightTank(const Json& tank);
    void setTank(const std::string& side, const Json& tank, bool mirrored);
    void announce(const Json& reward);
    void updateForAct(int64_t templateId, int64_t count);
    void endDrawing();
    void showBar(const std::string& side, int64_t now, int64_t max);

    struct Binding {
        std::string side;  // "left" or "right"
        int64_t count = 0;
        int64_t max = 0;
        engine::Vec2 start{}, end{};
    };

    engine::LayoutResult page_;
    Json data_ = Json::object();
    std::map<int64_t, Binding> bindings_;  // by templateId
};

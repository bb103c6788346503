#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/util/RichDescript.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/troops/TroopsOpener.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace engine {
class Button;
class Widget;
}  // namespace engine

// The supply-line window: the ladder of stages the server keeps (which are
// open, which may be attacked today, the best stars of each), the attack
// through the troops window, a reset of the ladder bought with gold, and the
// sweep of the stages once won with three stars (VIP 4), one stage a reply
// with the screen blocked for 1.5 s between two. The window writes its count
// of attackable stages to `supplyTips` of the badge record.
//
// Its layout, with one row per stage, is built once and reused by every
// window, so one supply-line window is open at a time.
class SupplyLineView : public PanelTabLayer, public TroopsOpener {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "csd/SupplyLineLayer.csb";
    static constexpr const char* kAction = "SupplyAction";
    static constexpr int kSweepVip = 4;
    // Seconds the screen stays blocked after each swept stage.
    static constexpr float kSweepPause = 1.5f;

    struct Ui {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // ListView_line
        engine::NodePtr rowTemplate;             // Panel_line, out of the list
        // One row per stage of the table, in table order; the list shows as
        // many of them as the last reply has records.
        std::vector<std::shared_ptr<engine::Widget>> rows;
    };

    // Loads the layout and the stage rows once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();

    // Makes the window on the parent, adds it, hides the list and asks for
    // the state; `data` is not read.
    static void open(const engine::NodePtr& parent, const Json& data = Json());
    // The window with the kept layout in it, not added anywhere and asking nothing.
    static std::shared_ptr<SupplyLineView> create(const engine::NodePtr& parent = nullptr);

    std::string typeName() const override { return "SupplyLineView"; }

    // Asks for the state again (no wait layer); the reply redraws the window.
    void updateFromServer() override;
    // Draws a state reply ({missions, reset, cost}).
    void draw(const Json& state);
    void tapReset();
    void tapSweep();

    // What the last reply and the sweep left.
    int attackable() const { return attackable_; }
    bool sweeping() const { return sweepAt_.has_value(); }
    // The description of a stage record as its row's detail button shows it.
    static RichDescript stageDescript(const Json& record, int64_t playerLevel);
    // The sweep button's rule: some stage before the first locked one is
    // attackable and won with three stars.
    static bool canSweep(const Json& missions);

    void onExit() override;

private:
    SupplyLineView() = default;
    friend class PanelTabLayer;

    std::weak_ptr<SupplyLineView> weakSelf();
    void attach();
    void request(bool waitLayer);
    void drawRow(size_t index, const Json& record);
    void setSweepEnabled(bool on);
    void setRemain();
    void sendReset(long long price);
    // Walks on from `from`; sends the next sweep or ends the sweep.
    void sweepFrom(size_t from);
    void swept(size_t index, const Json& reply);
    void stopSweep();

    Json missions_ = Json::array();
    long long cost_ = 0;
    int attackable_ = 0;
    std::optional<size_t> sweepAt_;
    unsigned sweepRun_ = 0;  // a new number for every sweep; a stale step sees another
};

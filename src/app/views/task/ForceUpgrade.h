#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The combat-power guide: how far each of nine sources of combat power has
// come (the server measures; PlayerAction getCombatInfo) and a go button to
// the screen that raises it, through the task window's jump router.
class ForceUpgrade : public engine::Layer {
public:
    static constexpr const char* kName = "ForceUpgrade";
    static constexpr const char* kFrameLayout = "res/csd/public/PanelBgLarge.csb";
    static constexpr const char* kLayout = "res/csd/mainmap/ui_top/ui_force_upgrade_guide.csb";
    static constexpr int kDonationTarget = 30;

    // One row as the reply makes it.
    struct Row {
        std::string icon;  // empty: none
        std::string title;
        std::string description;
        double share = 0;  // a fraction
        std::string advice;
        int code = 0;
        bool on = false;
    };

    // The guide, its request sent (with the wait layer) and the window
    // registered as open; the caller adds it.
    static engine::NodePtr create();
    // The nine rows of a reply, by the player state now.
    static std::vector<Row> rowsOf(const engine::Json& reply);
    // A share as shown: p = share x 100 (lowered to 100 when capped), with two decimals and "%".
    static std::string percentText(double share, bool capped);

    std::string typeName() const override { return kName; }
    void dodata(const engine::Json& reply);
    void Fresh();
    const std::vector<Row>& rows() const { return rows_; }
    const engine::LayoutResult& content() const { return content_; }

private:
    ForceUpgrade() = default;
    void build();

    engine::LayoutResult frame_;
    engine::LayoutResult content_;
    engine::Json reply_;
    std::vector<Row> rows_;
};

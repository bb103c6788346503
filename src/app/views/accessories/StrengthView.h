#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/unit/AccessoryItem.h"
#include "engine/LayoutLoader.h"

// The strengthen page of the part upgrade window: the part's levels and
// bonus, the price in crystal, the success chance and the toolboxes the
// player puts into the attempt. The server rolls and charges; the page
// stores what the reply says.
class StrengthView : public std::enable_shared_from_this<StrengthView> {
public:
    static constexpr const char* kLayout = "csd/StrengthLayer.csb";
    static constexpr const char* kAction = "PartsAction";
    static constexpr int64_t kToolbox = 243;

    static std::shared_ptr<StrengthView> create(const PartPtr& part);
    engine::NodePtr root() const { return layout_.root; }
    const engine::LayoutResult& layout() const { return layout_; }

    // Redraws from the part and the store; the selection goes back to 0.
    void update();
    void destroy() {}

    void tapMinus();
    void tapPlus();
    // The count field's text after a typed character.
    void typed(const std::string& text);
    void tapStrength();

    int64_t owned() const { return owned_; }
    int64_t selected() const { return selected_; }
    bool coversPrice() const { return covers_; }
    // The chance shown now, a fraction.
    double chance() const;

private:
    StrengthView() = default;
    void drawChance();
    void replied(int64_t state);

    PartPtr part_;
    engine::LayoutResult layout_;
    int64_t owned_ = 0;
    int64_t selected_ = 0;
    bool covers_ = false;
};

#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The duty setting: three options acting as one choice. A tap chooses an
// option; the close button sends it, and the player record takes it once the
// server has saved it.
class ArmyGroupSetting : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/army_group/ui_army_group_duty_setting.csb";
    static constexpr int kOptions = 3;

    static std::shared_ptr<ArmyGroupSetting> show(const engine::NodePtr& parent);

    std::string typeName() const override { return "ArmyGroupSetting"; }
    void choose(int option);
    void close();
    // The option tapped since opening; 0 for none.
    int chosen() const { return chosen_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupSetting() = default;
    void build();
    void tickOnly(int option);

    engine::LayoutResult layout_;
    int chosen_ = 0;
    bool closing_ = false;
};

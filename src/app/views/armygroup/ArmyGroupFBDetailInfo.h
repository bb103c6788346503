#pragma once

#include <array>
#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

class ArmyGroupFBDetail;

// One dungeon mission waiting to be challenged: its enemy, its rewards and
// the two battle items that may go into the fight (bought for gold when none
// is owned). The challenge hands the mission and the items' use flags to the
// troops window, opened on the chapter window.
class ArmyGroupFBDetailInfo : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_copy_detail_info.csb";
    static constexpr int kSlots = 6;
    // The troops window's open type of a dungeon fight.
    static constexpr int kTroopsType = 6;

    // The mission record carries the chapter window's overview under "overview".
    static std::shared_ptr<ArmyGroupFBDetailInfo> show(const std::shared_ptr<ArmyGroupFBDetail>& chapter,
                                                       const std::shared_ptr<Json>& mission);

    std::string typeName() const override { return "ArmyGroupFBDetailInfo"; }
    // The use button of item 0 (the first) or 1 (the second).
    void tapUse(int item);
    void challenge();
    void close();
    // 0 not used, 1 used.
    int flag(int item) const { return item == 0 || item == 1 ? flags_[static_cast<size_t>(item)] : 0; }
    bool canChallenge() const;
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupFBDetailInfo() = default;
    void build();
    void drawItem(int item);
    void buy(int item);

    engine::LayoutResult layout_;
    std::weak_ptr<ArmyGroupFBDetail> chapter_;
    std::shared_ptr<Json> mission_;
    std::array<int, 2> flags_{0, 0};
    std::array<std::weak_ptr<engine::Node>, 2> itemRows_;
    bool closing_ = false;
};

#pragma once

#include <array>
#include <memory>

#include "app/unit/ArmyGroupData.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

class ArmyGroupInfo;

// The member card: one member's data, the own signature, mail and private
// chat to another member, and the four job-action slots that the rights table
// gives the viewer's job on the member's job. A successful job action
// refreshes the info tab, closes the card and shows its toast.
class ArmyGroupMemberInfo : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_member_info.csb";
    static constexpr int kMaxSignature = 30;

    // The card of the member record (with isSelf) over the parent; selfData is
    // the overview record, whose job is the viewer's.
    static std::shared_ptr<ArmyGroupMemberInfo> show(const engine::NodePtr& parent, const Json& record,
                                                     const ArmyGroupData::Record& selfData,
                                                     const std::shared_ptr<ArmyGroupInfo>& info);

    std::string typeName() const override { return "ArmyGroupMemberInfo"; }
    void close();

    const engine::LayoutResult& layout() const { return layout_; }
    const Json& record() const { return record_; }

private:
    ArmyGroupMemberInfo() = default;
    void build();
    void act(ArmyGroupData::Slot slot);
    void send(ArmyGroupData::Slot slot);
    void saveSignature();

    engine::LayoutResult layout_;
    Json record_;
    ArmyGroupData::Record selfData_;
    std::weak_ptr<ArmyGroupInfo> info_;
    bool closing_ = false;
};

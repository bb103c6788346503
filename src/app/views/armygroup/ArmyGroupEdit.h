#pragma once

#include <memory>

#include "app/unit/ArmyGroupData.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

class ArmyGroupInfo;

// The leader's edit pop-up: notice, declaration, join type and join
// condition. It works on the main window's overview record itself and writes
// it only after the server has saved.
class ArmyGroupEdit : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_edit.csb";

    static std::shared_ptr<ArmyGroupEdit> show(const engine::NodePtr& parent, const ArmyGroupData::Record& record,
                                               const std::shared_ptr<ArmyGroupInfo>& overview);

    std::string typeName() const override { return "ArmyGroupEdit"; }
    void save();
    void close();
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupEdit() = default;
    void build();
    void chooseType(int type);
    void tick(const char* box, const char* field, bool on);

    engine::LayoutResult layout_;
    ArmyGroupData::Record record_;
    std::weak_ptr<ArmyGroupInfo> overview_;
    int joinType_ = 1;
    bool closing_ = false;
};

#pragma once

#include <memory>

#include "app/unit/ArmyGroupData.h"
#include "engine/Node.h"

// The functions tab and the army-group list tab of the main window, so far
// only as far as this window needs them: each shows or hides its panel; the
// duty setting is the one function that opens, the others show the
// not-open-yet toast.
class ArmyGroupFunction {
public:
    static std::shared_ptr<ArmyGroupFunction> create(const engine::NodePtr& panel, const engine::NodePtr& content);
    void setTabVisible(bool visible, const ArmyGroupData::Record& record);

private:
    std::weak_ptr<engine::Node> panel_, content_;
};

class ArmyGroupList {
public:
    static std::shared_ptr<ArmyGroupList> create(const engine::NodePtr& panel);
    void setTabVisible(bool visible, const ArmyGroupData::Record& record);

private:
    std::weak_ptr<engine::Node> panel_;
};

#include "app/views/armygroup/ArmyGroupFunction.h"

#include <string>
#include <utility>

#include "app/views/armygroup/ArmyGroupSetting.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/NotOpenYet.h"

namespace {

// The function buttons that lead to windows not built yet, with those windows' names.
constexpr std::pair<const char*, const char*> kNotYet[] = {
    {"btn_store", "ArmyGroupStore"},   {"btn_tech", "ArmyGroupTechnology"}, {"btn_fb", "ArmyGroupFB"},
    {"btn_log", "ArmyGroupLog"},       {"btn_welfare", "ArmyGroupWelfare"},
};

}  // namespace

std::shared_ptr<ArmyGroupFunction> ArmyGroupFunction::create(const engine::NodePtr& panel, const engine::NodePtr& content) {
    auto tab = std::make_shared<ArmyGroupFunction>();
    tab->panel_ = panel;
    tab->content_ = content;
    if (!panel) return tab;
    for (const auto& [button, window] : kNotYet) {
        if (auto b = panel->seekNodeByName(button)) {
            std::string name = window;
            DialogUtil::addClickEvent(b, [name] { NotOpenYet::show(name); });
        }
    }
    if (auto setting = panel->seekNodeByName("btn_setting")) {
        std::weak_ptr<engine::Node> weak = content;
        DialogUtil::addClickEvent(setting, [weak] {
            if (auto c = weak.lock()) ArmyGroupSetting::show(c);
        });
    }
    return tab;
}

void ArmyGroupFunction::setTabVisible(bool visible, const ArmyGroupData::Record&) {
    if (auto p = panel_.lock()) p->setVisible(visible);
}

std::shared_ptr<ArmyGroupList> ArmyGroupList::create(const engine::NodePtr& panel) {
    auto tab = std::make_shared<ArmyGroupList>();
    tab->panel_ = panel;
    return tab;
}

void ArmyGroupList::setTabVisible(bool visible, const ArmyGroupData::Record&) {
    if (auto p = panel_.lock()) p->setVisible(visible);
}

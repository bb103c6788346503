/*
 * Shows a pop-up of check boxes that behave as one choice and saves the choice on closing. Opening
 * ticks the value the player record holds; taps only change the window's own state. Closing
 * without a tap slides the window out at once, while closing after one sends the option and waits
 * for the server's answer before the record changes and the window leaves.
 */
#include "app/views/armygroup/ArmyGroupSetting.h"

#include <string>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/ArmyGroupData.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupPopup.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/DescriptView.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"
#include "engine/Text.h"

std::shared_ptr<ArmyGroupSetting> ArmyGroupSetting::show(const engine::NodePtr& parent) {
    std::shared_ptr<ArmyGroupSetting> window(new ArmyGroupSetting());
    window->setName("ArmyGroupSetting");
    if (!ArmyGroupPopup::mount(window, window->layout_, kLayout, parent)) return nullptr;
    window->build();
    NodeTranslator::transUp(window);
    return window;
}

void ArmyGroupSetting::build() {
    if (auto title = layout_.find<engine::Text>("text_title")) title->setString(StringRes::text("army_group_setting"));
    const int64_t garrison =
        PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData() ? PlayerData::getInstanse()->basic().garrison : 0;
    // A stored 2 ticks the second box; 0 or a value above the option count ticks none. chosen_
    // stays 0 here, so a window closed untouched sends nothing.
    tickOnly(garrison >= 1 && garrison <= kOptions ? static_cast<int>(garrison) : 0);
    // The handlers hang on nodes inside this window, so a strong reference in them would keep the
    // window alive through its own children.
    std::weak_ptr<ArmyGroupSetting> weak = std::static_pointer_cast<ArmyGroupSetting>(shared_from_this());
    for (int option = 1; option <= kOptions; ++option) {
        if (auto box = layout_.find<engine::CheckBox>("cb_option_" + std::to_string(option))) {
            box->addEventListener([weak, option](engine::CheckBox*, engine::CheckBox::EventType) {
                MyAudio::playButtonEffect();
                if (auto w = weak.lock()) w->choose(option);
            });
        }
    }
    if (auto info = layout_.find("btn_info")) {
        DialogUtil::addClickEvent(info, [weak] {
            if (auto w = weak.lock()) DescriptView::open(w, StringTemp::Descript(StringRes::text("duty_setting_notice")));
        });
    }
    if (auto close = layout_.find("btn_close")) {
        DialogUtil::addClickEvent(close, [weak] {
            if (auto w = weak.lock()) w->close();
        });
    }
}

void ArmyGroupSetting::tickOnly(int option) {
    for (int i = 1; i <= kOptions; ++i) {
        if (auto box = layout_.find<engine::CheckBox>("cb_option_" + std::to_string(i))) box->setSelected(i == option);
    }
}

void ArmyGroupSetting::choose(int option) {
    if (option < 1 || option > kOptions) return;
    chosen_ = option;
    // Redrawing every box also ticks again the one just tapped, so tapping the current option
    // cannot leave it empty.
    tickOnly(option);
}

void ArmyGroupSetting::close() {
    if (closing_) return;
    std::weak_ptr<ArmyGroupSetting> weak = std::static_pointer_cast<ArmyGroupSetting>(shared_from_this());
    // Shared by both ways out. closing_ is set only when the slide starts, so a refused save
    // leaves the window open and close can be pressed again.
    auto slideOut = [weak] {
        auto w = weak.lock();
        if (!w) return;
        w->closing_ = true;
        std::weak_ptr<engine::Node> node = w;
        NodeTranslator::transDown(w, [node] {
            if (auto n = node.lock()) n->removeFromParent();
        });
    };
    if (chosen_ == 0) {
        slideOut();
        return;
    }
    // Copied so that the value stored on success is the one sent, even if another option is tapped
    // while the reply is pending.
    const int option = chosen_;
    Connect::sendMsg(ArmyGroupData::kAction, "setGarrison", engine::Json{{"garrison", option}},
                     [option, slideOut](const engine::Json& data) {
                         if (JsonRecord::getInt(data, "state") != 1) return;
                         if (PlayerData::hasInstance()) PlayerData::getInstanse()->setBasicField("garrison", option);
                         // Saved only now, so the toast waits for the server's word.
                         FlyWordPrompt::prompt(StringRes::text("save_success"));
                         slideOut();
                     });
}

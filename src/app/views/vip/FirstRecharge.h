#pragma once

#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

namespace engine {
class Button;
}

// The first recharge's fixed gift of four rewards (the client knows them):
// the bonus gold, items 33 and 64, and five of unit 17. A reward panel has
// the children "icon_item_1" to "icon_item_4", each with a text "text_desc".
// The window (activity 8, and the city's top-bar button) shows the gift; while
// firstPay is 1 opening it takes the gift from the server.
class FirstRecharge : public EventWindow::Window {
public:
    static constexpr int kActivityId = 8;
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/first_recharge_reward/"
        "ui_first_recharge_reward_main.csb";
    // Builds the window; the caller adds it to its parent. Null (logged) when
    // a layout is missing.
    static std::shared_ptr<FirstRecharge> create();
    std::string typeName() const override { return "FirstRecharge"; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::Button> rechargeButton() const;

    static constexpr int kRewards = 4;
    static constexpr const char* kGoldIcon = "res/pic/common/item/icon_item85.png";
    // The rotating light over the bonus gold, and its scale.
    static constexpr int kGlowEffect = 9;
    static constexpr float kGlowScale = 1.35f;

    // Fills the four reward children of the panel; a tap on an item or the
    // unit opens its detail pop-up on the main city.
    static void setAllItem(const engine::NodePtr& panel);
    // Picture, display name and count of reward 1 to 4 ("0" for the bonus
    // gold); the empty text for any other key.
    static std::string getIcon(int key);
    static std::string getName(int key);
    static std::string getNum(int key);
    // The pop-up of the gift taken, with the bonus gold of the reply.
    static void showGift(int64_t gold);

private:
    FirstRecharge() = default;
    bool build();
    void setTaken();

    engine::LayoutResult page_;
};

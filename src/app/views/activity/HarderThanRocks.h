#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// Hold the battlefield (activity 30): one page on the large panel with the
// period, description, info, the days with their rewards and claimed marks,
// and one claim button for the day the server marks claimable. Added to the
// activity centre without a slide; its close reloads the centre's list and
// removes it at once.
class HarderThanRocks : public EventWindow::Window {
public:
    static constexpr const char* kName = "HarderThanRocks";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/harder_than_rocks/ui_harder_than_rocks_main.csb";
    static constexpr const char* kAction = "HoldBattleFieldAction";
    static constexpr int kActivityId = 30;
    // Icon slots of a day row: icon_item_01 to icon_item_04.
    static constexpr size_t kSlots = 4;

    // Builds the window and sends the open request; the caller adds it.
    static std::shared_ptr<HarderThanRocks> create();

    std::string typeName() const override { return kName; }
    void claim();
    void openInfo();

    int64_t state() const { return state_; }
    const engine::Json& record() const { return record_; }
    std::shared_ptr<engine::ListView> dayList() const;
    std::shared_ptr<engine::Button> claimButton() const;
    const engine::LayoutResult& page() const { return page_; }

private:
    HarderThanRocks() = default;
    bool build();
    void onOpen(const engine::Json& reply);
    void buildPage();

    engine::LayoutResult page_;
    engine::Json record_;
    int64_t state_ = 0;
    bool opened_ = false;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The hidden treasure (activity 40): one page on the large panel with the
// period, description, the pieces with their counts and the combine button,
// two item descriptions, the rule, and a go button to the world map. Added to
// the activity centre without a slide; its close reloads the centre's list and
// removes it at once.
class HilddenTreasure : public EventWindow::Window {
public:
    static constexpr const char* kName = "HilddenTreasure";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/hildden_treasure_exploration/"
        "ui_hildden_treasure_exploration_main.csb";
    static constexpr const char* kAction = "ExploreTreasureAction";
    static constexpr int kActivityId = 40;
    // Piece slots of the header: icon_peace_01 to icon_peace_04.
    static constexpr size_t kSlots = 4;
    static constexpr engine::Color3B kComplete{255, 255, 255};
    static constexpr engine::Color3B kMissing{50, 50, 50};

    // Builds the window and sends the open request; the caller adds it.
    static std::shared_ptr<HilddenTreasure> create();

    std::string typeName() const override { return kName; }
    void combine();
    void go();
    // A tap on the piece in slot k (from 1).
    void showPiece(size_t slot);

    int64_t state() const { return state_; }
    std::shared_ptr<engine::ListView> pageList() const;
    // The header row's combine button; null before the open reply.
    std::shared_ptr<engine::Button> combineButton() const;
    const engine::LayoutResult& page() const { return page_; }

private:
    HilddenTreasure() = default;
    bool build();
    void onOpen(const engine::Json& reply);
    void buildPage();

    engine::LayoutResult page_;
    engine::Json record_;
    int64_t state_ = 0;
    bool opened_ = false;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/views/kit/EventWindow.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The level-up rewards (activity 3): one row per role level with up to three
// rewards (gold first), claimed once the server says the row is claimable,
// and the time left of the event counted down every 0.8 s.
class NewPlayerUpgrade : public EventWindow::Window {
public:
    static constexpr const char* kName = "NewPlayerUpgrade";
    static constexpr const char* kAction = "LvupActivityAction";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/new_player_upgrade_reward/"
        "ui_new_player_upgrade_reward_main.csb";
    static constexpr int kSlots = 3;
    static constexpr float kTickSeconds = 0.8f;

    // Asks for the rows; the reply builds the view, adds it to the parent and
    // slides it in. A failed request opens nothing.
    static void show(const engine::NodePtr& parent);
    // The view built from an OpenActivity reply, added to the parent and slid in.
    static std::shared_ptr<NewPlayerUpgrade> open(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::ListView> list() const;
    // Seconds left as counted down.
    double timeLeft() const { return time_; }
    // The row's reward text as the claim toast shows it.
    std::string rewardText(size_t row) const;
    // Claims the row (as its enabled button does).
    void claim(size_t row);

private:
    struct Row {
        int64_t lv = 0;
        int64_t state = 0;
        std::string text;
        std::shared_ptr<engine::Widget> node;
    };

    NewPlayerUpgrade() = default;
    bool build(const engine::Json& reply);
    void addRow(const engine::NodePtr& tmpl, const engine::Json& vo);
    void drawState(Row& row);
    void tick(double elapsed);

    engine::LayoutResult page_;
    std::vector<Row> rows_;
    double time_ = 0;
};

#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Button;
class Widget;
}  // namespace engine

class MilitaryExerciseView;

// The arena window's ranking tab: the top 100 on one page; last period's
// lucky ranks with their holders and gold, this period's lucky ranks and the
// time to the settlement on the other. Its rows are made once per run and
// refilled by every reply; a countdown that runs out asks again.
class MilitaryRankingView {
public:
    using Json = engine::Json;

    static constexpr size_t kTopRows = 100;
    static constexpr size_t kLuckyRows = 10;
    static constexpr int kTopPage = 1;
    static constexpr int kLuckyPage = 2;
    static constexpr const char* kCountdownTimer = "arenaRankCountdown";

    struct Ui {
        engine::NodePtr panel;
        std::shared_ptr<engine::Button> topButton, luckyButton;
        engine::NodePtr topPage, luckyPage, countdown;
        std::vector<std::shared_ptr<engine::Widget>> top, last, current;
    };

    static void uiLoad(const engine::NodePtr& panel);
    static const Ui* ui();
    static void resetForTests();

    static std::shared_ptr<MilitaryRankingView> create(const std::shared_ptr<MilitaryExerciseView>& window,
                                                       const engine::NodePtr& panel);

    // Asks for the ranking (with the wait layer).
    void initData();
    // Nothing: the countdown stops when the panel leaves the scene.
    void destroy() {}
    void selectPage(int page);
    int page() const { return page_; }
    double countdown() const { return countdown_; }

    // Fills the kept rows from a reply; runs without a tab too.
    static void fill(const Json& reply);

private:
    MilitaryRankingView() = default;
    void arrived(const Json& reply);
    void startCountdown(double seconds);

    std::weak_ptr<MilitaryRankingView> self_;
    int page_ = kTopPage;
    double countdown_ = 0;
};

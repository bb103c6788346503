#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// The merit ranking: the first 40 positions of the merit leaderboard.
class MilitaryRank : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/ranking/ui_ranking_military_exploit.csb";
    static constexpr int kMaxRows = 40;
    static constexpr int kRankType = 4;

    // The window, for the caller to add; it asks for the ranking at once.
    static std::shared_ptr<MilitaryRank> create();

    std::string typeName() const override { return "MilitaryRank"; }
    // Refills the list from the stored reply.
    void Fresh();
    std::shared_ptr<engine::ListView> list() const { return list_; }

private:
    MilitaryRank() = default;
    void init();

    engine::LayoutResult content_;
    std::shared_ptr<engine::ListView> list_;
    engine::NodePtr rowTemplate_;
    engine::Json reply_;
};

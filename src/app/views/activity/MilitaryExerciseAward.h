#pragma once

#include <functional>
#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ListView;
}

// The reward centre: the rewards the server holds for the player, each with
// the time it was made, collected one by one or all at once. Rebuilt after
// each single collection, closed after the last one or after collecting all.
// Each close refreshes the city's hints and runs the opener's rank refresh
// when it gave one (the arena's challenge view).
class MilitaryExerciseAward : public engine::Layer {
public:
    static constexpr const char* kName = "MilitaryExerciseAward";
    static constexpr const char* kLayout = "res/csd/operation_center/layer_military_exercise_award.csb";

    using Fn = std::function<void()>;

    // Asks for the reward list and adds the window to the parent with the reply.
    static void show(const engine::NodePtr& parent, Fn updateRank = {});

    std::string typeName() const override { return kName; }
    std::shared_ptr<engine::ListView> list() const;
    // The entries of the kept reply.
    const engine::Json& entries() const { return list_; }
    const engine::LayoutResult& layout() const { return layout_; }
    void collect(size_t index);
    void collectAll();
    void close();

private:
    MilitaryExerciseAward() = default;
    bool build(const engine::Json& reply);
    void redraw();

    engine::LayoutResult layout_;
    engine::NodePtr entryTemplate_;
    engine::Json list_ = engine::Json::array();
    Fn updateRank_;
};

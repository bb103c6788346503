#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
}

// The ennoble window: the four prestige purchases, each for crystal or gold;
// their buttons are on only while the player has made no ennoblement yet.
class Ennoble : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/public/Ennobled_Info.csb";

    // The window, for the caller to add.
    static std::shared_ptr<Ennoble> create();

    std::string typeName() const override { return "Ennoble"; }
    // Rebuilds the list from the player record; nothing without one.
    void Fresh();
    std::shared_ptr<engine::ListView> list() const { return list_; }

private:
    Ennoble() = default;
    void init();
    void ask(int id);

    engine::LayoutResult content_;
    std::shared_ptr<engine::ListView> list_;
    engine::NodePtr rowTemplate_;
};

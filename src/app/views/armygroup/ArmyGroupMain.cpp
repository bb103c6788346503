#include "app/views/armygroup/ArmyGroupMain.h"

namespace {

struct Kept {
    bool tried = false;
    std::unique_ptr<engine::LayoutResult> layout;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

void ArmyGroupMain::preload() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto layout = std::make_unique<engine::LayoutResult>(engine::LayoutLoader::load(kLayout));
    if (*layout) k.layout = std::move(layout);
}

const engine::LayoutResult* ArmyGroupMain::layout() { return kept().layout.get(); }

void ArmyGroupMain::resetForTests() { kept() = Kept{}; }

#include "app/views/mission/Mission.h"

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

void Mission::preLoad() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto layout = std::make_unique<engine::LayoutResult>(engine::LayoutLoader::load(kLayout));
    if (*layout) k.layout = std::move(layout);
}

const engine::LayoutResult* Mission::layout() { return kept().layout.get(); }

void Mission::resetForTests() { kept() = Kept{}; }

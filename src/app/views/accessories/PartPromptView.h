#pragma once

#include <functional>
#include <memory>

#include "app/unit/AccessoryItem.h"
#include "engine/LayoutLoader.h"
#include "engine/Widget.h"

namespace engine {
class Button;
}

// The detail popup of one owned part or fragment stack: fit or take off,
// compose, decompose, and the way to the upgrade window or the supply line.
// The opener's refresh runs after a change and when the player closes it.
class PartPromptView : public engine::Widget {
public:
    using Refresh = std::function<void()>;
    static constexpr const char* kLayout = "csd/public/PartPromptLayer.csb";
    static constexpr const char* kAction = "PartsAction";
    static constexpr float kFragmentCut = 90;  // the panel is this much shorter for a fragment

    // Refuses the universal fragment (toast); otherwise shows the popup on the opener.
    static std::shared_ptr<PartPromptView> open(const engine::NodePtr& opener, const PartPtr& entry, Refresh refresh,
                                                bool fromClassPage = false);

    std::string typeName() const override { return "PartPromptView"; }
    void update(const PartPtr& entry);
    // Hides and removes the popup; the refresh is not run.
    void close();

    void tapEquip();
    void tapDecompose();
    void tapUpgrade(int tab);
    void tapClose();

    const PartPtr& entry() const { return entry_; }
    const engine::LayoutResult& layout() const { return layout_; }
    int64_t universalCount() const { return universal_; }
    // The level a part's slot opens at; for a fragment, the level of its part's slot; 0 otherwise.
    static int requiredLevel(const PartEntry& entry);

private:
    PartPromptView() = default;
    bool build(const engine::NodePtr& opener, const PartPtr& entry, Refresh refresh, bool fromClassPage);
    void equipPart();
    void equipFragment();
    void compose(int wanneng);
    void refresh();
    std::weak_ptr<PartPromptView> weakSelf();

    engine::LayoutResult layout_;
    PartPtr entry_;
    Refresh refresh_;
    std::weak_ptr<engine::Node> opener_;
    bool fromClassPage_ = false;
    bool closing_ = false;
    int64_t universal_ = 0;
    engine::NodePtr badge_;
};

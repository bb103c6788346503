#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class PageView;
}

// The rank pages: one page per military rank with what it needs and gives,
// opened on the player's own rank.
class Military : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/public/Military.csb";
    static constexpr const char* kPagePool = "PlayerInfoMilitary";
    static constexpr float kArrowShift = 20;
    static constexpr float kArrowSeconds = 0.5f;

    // The window, for the caller to add.
    static std::shared_ptr<Military> create();

    std::string typeName() const override { return "Military"; }
    // Fills the pages; nothing without a player record.
    void Fresh();
    std::shared_ptr<engine::PageView> pages() const { return pages_; }
    const engine::LayoutResult& content() const { return content_; }

private:
    Military() = default;
    void init();
    void showPageName(long page);
    void pulse(const char* arrow, float firstShift);

    engine::LayoutResult content_;
    std::shared_ptr<engine::PageView> pages_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
}

// The help window: a column of category tabs and, for the category shown, a
// list of headings each followed by its rich text. Each category's list is
// filled the first time it is shown and kept.
class Help : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/help/ui_help_main.csb";

    // Builds the window on category 1, adds it to the parent (the city) and slides it up.
    static void show(const engine::NodePtr& scene);
    static std::shared_ptr<Help> create(const engine::NodePtr& parent);
    // Slides the window down, then removes it.
    void close();
    // Shows the category of the tab (1-based); nothing when it is shown already.
    void select(int tab);
    // Shows the category's list, filling it when still empty.
    void showDes(int category);

    std::string typeName() const override { return "Help"; }
    int shown() const { return shown_; }
    const engine::LayoutResult& layout() const { return layout_; }
    // The tabs and content lists, by category (index 0: category 1).
    const std::vector<engine::NodePtr>& tabs() const { return tabs_; }
    const std::vector<std::shared_ptr<engine::ListView>>& lists() const { return lists_; }

private:
    Help() = default;
    void init();

    engine::LayoutResult layout_;
    std::vector<engine::NodePtr> tabs_;
    std::vector<std::shared_ptr<engine::ListView>> lists_;
    engine::NodePtr heading_, text_;
    int shown_ = 0;
    bool closing_ = false;
};

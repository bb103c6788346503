#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// A tap-to-continue caption of the scripted first battle: a dark strip with
// the narrator's text (and, when asked, her portrait) over the battle, and a
// looping tap hint. A release anywhere on it removes it and then runs the
// callback (once), so the callback may open another caption or remove the
// battle.
class FirstBattleView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/startup/layer_openscene_intro.csb";
    static constexpr const char* kName = "FirstBattleView";
    static constexpr const char* kTapHint = "art/UI/effect/arrows;arrow;arrow";
    using Callback = std::function<void()>;

    // Adds the caption above the parent's other children. The narrator's
    // portrait is shown only when `portrait` is true.
    static std::shared_ptr<FirstBattleView> open(const engine::NodePtr& parent, std::string_view text,
                                                 Callback callback = {}, bool portrait = false);
    // Removes the caption, then runs the callback; nothing the second time.
    void close();

    std::string typeName() const override { return "FirstBattleView"; }
    const engine::LayoutResult& content() const { return content_; }

protected:
    FirstBattleView() = default;

private:
    engine::LayoutResult content_;
    Callback callback_;
    bool done_ = false;
};

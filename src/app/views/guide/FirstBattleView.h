#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// A tap-to-continue caption of the scripted first battle: a tap anywhere on
// it removes it and then runs the callback (once).
class FirstBattleView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/guide/FirstBattleLayer.csb";
    // Above the battle's own nodes.
    static constexpr int kZOrder = 300;
    using Callback = std::function<void()>;

    // The narrator's portrait is shown only when `portrait` is true.
    static std::shared_ptr<FirstBattleView> open(const engine::NodePtr& parent, std::string_view text,
                                                 Callback callback = {}, bool portrait = false);
    std::string typeName() const override { return "FirstBattleView"; }
    const engine::LayoutResult& content() const { return content_; }

protected:
    FirstBattleView() = default;

private:
    void dismiss();

    engine::LayoutResult content_;
    Callback callback_;
    bool done_ = false;
};

#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class CheckBox;
class TextField;
}  // namespace engine

// The register pop-up, and in bind mode the pop-up that turns a guest into a
// registered account.
class RegisterView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/RegisterLayer.csb";

    static std::shared_ptr<RegisterView> open(const engine::NodePtr& parent, bool isBind);
    std::string typeName() const override { return "RegisterView"; }
    void register_();
    // In bind mode a system menu opener is refreshed first.
    void close();

    const engine::LayoutResult& layout() const { return layout_; }
    bool isBind = false;

private:
    RegisterView() = default;
    void init();

    std::weak_ptr<engine::Node> Parent;
    engine::LayoutResult layout_;
    std::shared_ptr<engine::TextField> name_, password_, repeat_;
    std::shared_ptr<engine::CheckBox> agree_;
};

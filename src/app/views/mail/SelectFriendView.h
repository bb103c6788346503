#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
}

// The friend picker: the friend list, each row with a choose button that
// hands the name to the callback and closes the picker.
class SelectFriendView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/email/ui_email_address_list.csb";
    static constexpr int kZOrder = 50;
    using Chosen = std::function<void(const std::string& name)>;

    static std::shared_ptr<SelectFriendView> open(const engine::NodePtr& parent, Chosen callback);

    std::string typeName() const override { return "SelectFriendView"; }
    void fill(const engine::Json& friends);
    void choose(const std::string& name);
    void close();
    std::shared_ptr<engine::ListView> list() const;

private:
    SelectFriendView() = default;
    engine::LayoutResult ui_;
    engine::NodePtr rowTemplate_;
    Chosen callback_;
};

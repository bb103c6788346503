/*
 * Declares a card that `open` builds, fills and adds to a parent in one call; the private
 * constructor leaves no other way in for outside code. The card keeps its own copy of the record,
 * which its buttons read when tapped.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// The role card of a friend or a stranger: mail, private chat, add or remove.
class RoleInfoView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/friend/layer_friend_info.csb";
    static constexpr int kZOrder = 20;

    static std::shared_ptr<RoleInfoView> open(const engine::NodePtr& parent, const engine::Json& record, bool isFriend);

    std::string typeName() const override { return "RoleInfoView"; }
    void setBaseMsg(const engine::Json& record, bool isFriend);
    void mail();
    void chat();
    void add();
    void askRemove();
    void close();
    const engine::LayoutResult& ui() const { return ui_; }

private:
    RoleInfoView() = default;
    engine::LayoutResult ui_;
    engine::Json record_;
    // Weak, because the parent owns the card as a child.
    std::weak_ptr<engine::Node> parent_;
};

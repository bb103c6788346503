#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The chat window's pop-up with two pages: the chat block list (kept by the
// chat server, asked over the chat link) and the address book (the friend
// list, over the game link). Made new on every opening.
class ChatAddress : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/chat/layer_chat_address_management.csb";
    static constexpr int kZOrder = 20;
    static constexpr int kBlockPage = 1;
    static constexpr int kAddressPage = 2;

    // Builds the pop-up on page 1, asks for its list and adds it to the chat window.
    static std::shared_ptr<ChatAddress> open(const engine::NodePtr& chatWindow);

    std::string typeName() const override { return "ChatAddress"; }
    void setSelectedPage(int index);
    void freshBlock(const engine::Json& reply);
    void freshFriend(const engine::Json& reply);
    int selectedPage() const { return selectedPage_; }
    std::shared_ptr<engine::ListView> list(int page) const;
    const engine::LayoutResult& ui() const { return ui_; }

private:
    ChatAddress() = default;
    void build();
    void writeCount(const engine::Json& reply);
    std::shared_ptr<engine::Widget> rowFor(const std::string& name);
    void dropRow(int page, const std::weak_ptr<engine::Widget>& row);

    engine::LayoutResult ui_;
    engine::NodePtr rowTemplate_;
    int selectedPage_ = kBlockPage;
};

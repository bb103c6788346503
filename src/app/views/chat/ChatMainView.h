#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "app/util/ChatText.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class Button;
class ListView;
class TextField;
class Widget;
}  // namespace engine

// The chat window while one exists; the main city's full clean-up forgets it.
extern std::shared_ptr<engine::Node> gChatMainView;

// The chat window: world, army-group and private tabs, each a list of at
// most 30 lines, and the input that sends on the selected tab's channel. One
// window a session, made hidden on the main city; closing only hides it, so
// it keeps its lines and takes in new ones while closed.
class ChatMainView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "res/csd/chat/ui_chat_main.csb";
    static constexpr int kZOrder = 501;
    static constexpr size_t kMaxRows = 30;
    static constexpr float kTabContentHeight = 888;
    static constexpr float kPrivateContentHeight = 822;
    static constexpr float kContentSize = 28;
    static constexpr const char* kSystemIcon = "pic/chat/icon/icon_system.png";

    // The window, made on the main city (hidden) by the first call or the
    // first after it left the scene; null without a main city.
    static std::shared_ptr<ChatMainView> getInstanse();
    // The window if one exists, without making one.
    static std::shared_ptr<ChatMainView> current();

    // The display rules of a line: the icon by channel and army-group post,
    // the colour by channel and type.
    static std::string getIconFromChanelAndJog(int channel, int job);
    static engine::Color3B getColorFromChannel(int channel, int type);

    std::string typeName() const override { return "ChatMainView"; }

    void open();
    void close() override;
    void priveteChat(const std::string& name);
    void pushWords(const ChatLine& line);
    void nextLab();
    void selectLabel(int index);
    // The send button's work.
    void sendInput();

    bool isOpen() const { return isOpen_; }
    int CurLabIndex() const { return curLab_; }
    // The lines of a tab's list (1-3), oldest first, and their rows.
    const std::deque<ChatLine>& lines(int index) const;
    std::shared_ptr<engine::ListView> list(int index) const;
    std::shared_ptr<engine::TextField> input() const { return input_; }
    std::shared_ptr<engine::TextField> recipient() const { return to_; }

    void onEnter() override;
    void onExit() override;

private:
    friend class PanelTabLayer;
    ChatMainView() = default;
    void build();
    void onTab(int index);
    void pushWordsToList(const ChatLine& line, int index, bool worldCopy);
    void fillRow(const std::shared_ptr<engine::Widget>& row, const ChatLine& line, bool worldCopy);
    void tapRow(const ChatLine& line);
    void scrollToBottom(int index);

    engine::LayoutResult ui_;
    std::array<engine::NodePtr, 3> labels_{};
    std::array<std::shared_ptr<engine::ListView>, 3> lists_{};
    std::array<std::deque<ChatLine>, 3> lines_{};
    engine::NodePtr rowTemplate_;
    std::shared_ptr<engine::Button> nextLab_;
    std::shared_ptr<engine::TextField> input_;
    std::shared_ptr<engine::TextField> to_;
    bool isOpen_ = false;
    bool firstOpen_ = false;
    int curLab_ = 1;
};

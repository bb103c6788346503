#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class ListView;
class Text;
class Button;
}  // namespace engine

// The scrolling viewer of a long plain text (kind 1 the login notice, kind 2
// the user agreement). The text is typed out in chunks of 11 lines, one chunk
// every 0.05 s, each chunk one list item. One typing timer for all viewers:
// a new viewer stops the typing of the one before where it stands.
class TextPromptView : public engine::Layer {
public:
    static constexpr const char* kLayout = "updatecsd/layer_popout_announcement.csb";
    static constexpr size_t kLinesPerStep = 11;
    static constexpr float kStepSeconds = 0.05f;

    // Adds the viewer to the parent (logged and nothing without one).
    static void open(const engine::NodePtr& parent, int kind, const std::string& text);
    // Carriage returns and line feeds to lines: every line ends at a line
    // feed, so a text ending with one gives no extra line; empty lines stay.
    static std::vector<std::string> toTempEnter(const std::string& text);

    std::string typeName() const override { return "TextPromptView"; }
    void setTitileInfo(int kind);
    void setTextInfo(const std::string& text);
    // Stops the typing timer, whichever viewer it types for.
    static void endTime();
    void close();

    std::shared_ptr<engine::ListView> list() const { return list_; }
    bool typing() const;

private:
    TextPromptView() = default;
    void init(int kind, const std::string& text);
    // Appends the next chunk; false when all lines are in.
    bool step();

    engine::LayoutResult layout_;
    std::shared_ptr<engine::ListView> list_;
    std::shared_ptr<engine::Text> title_;
    std::shared_ptr<engine::Text> template_;
    std::shared_ptr<engine::Button> confirm_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

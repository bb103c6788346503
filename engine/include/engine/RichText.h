#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/TextMetrics.h"
#include "engine/Widget.h"

namespace engine {

// A piece of rich text. Colour and opacity tint what the element shows.
class RichElement {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };
    virtual ~RichElement() = default;
    Type getType() const { return type_; }
    int getTag() const { return tag_; }
    const Color3B& getColor() const { return color_; }
    uint8_t getOpacity() const { return opacity_; }
    virtual std::shared_ptr<RichElement> clone() const = 0;

protected:
    RichElement(Type type, int tag, const Color3B& color, uint8_t opacity)
        : type_(type), tag_(tag), color_(color), opacity_(opacity) {}
    Type type_;
    int tag_;
    Color3B color_;
    uint8_t opacity_;
};

class RichElementText : public RichElement {
public:
    static std::shared_ptr<RichElementText> create(int tag, const Color3B& color, uint8_t opacity,
                                                   const std::string& text, const std::string& fontName,
                                                   float fontSize);
    const std::string& getText() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    std::shared_ptr<RichElement> clone() const override;

private:
    RichElementText(int tag, const Color3B& c, uint8_t o, std::string text, std::string font, float size)
        : RichElement(Type::TEXT, tag, c, o), text_(std::move(text)), fontName_(std::move(font)), fontSize_(size) {}
    std::string text_;
    std::string fontName_;
    float fontSize_;
};

// An image by file or sprite frame name. Its size is the image's unless a
// width or height is given (a missing image without a size takes no room).
class RichElementImage : public RichElement {
public:
    static std::shared_ptr<RichElementImage> create(int tag, const Color3B& color, uint8_t opacity,
                                                    const std::string& filePath);
    const std::string& getFilePath() const { return filePath_; }
    void setWidth(float w) { width_ = w; }
    void setHeight(float h) { height_ = h; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }
    std::shared_ptr<RichElement> clone() const override;

private:
    RichElementImage(int tag, const Color3B& c, uint8_t o, std::string path)
        : RichElement(Type::IMAGE, tag, c, o), filePath_(std::move(path)) {}
    std::string filePath_;
    float width_ = -1;
    float height_ = -1;
};

// Any node, taking the room of its bounding box.
class RichElementCustomNode : public RichElement {
public:
    static std::shared_ptr<RichElementCustomNode> create(int tag, const Color3B& color, uint8_t opacity,
                                                         const NodePtr& node);
    const NodePtr& getCustomNode() const { return node_; }
    // A copy with a copy of the node.
    std::shared_ptr<RichElement> clone() const override;

private:
    RichElementCustomNode(int tag, const Color3B& c, uint8_t o, NodePtr node)
        : RichElement(Type::CUSTOM, tag, c, o), node_(std::move(node)) {}
    NodePtr node_;
};

class RichElementNewLine : public RichElement {
public:
    static std::shared_ptr<RichElementNewLine> create(int tag, const Color3B& color = {}, uint8_t opacity = 255);
    std::shared_ptr<RichElement> clone() const override;

private:
    RichElementNewLine(int tag, const Color3B& c, uint8_t o) : RichElement(Type::NEWLINE, tag, c, o) {}
};

// One laid-out line of a RichText: its bottom edge (y up, in the RichText's
// space), height (the tallest piece; an empty line takes the line height of
// the last text font size), width and the nodes shown on it.
struct RichTextLine {
    float y = 0;
    float height = 0;
    float width = 0;
    std::vector<NodePtr> nodes;
    std::string text;  // the text pieces of the line
};

// Text, images and nodes flowing in lines. With the size ignored (the
// default) nothing wraps except at new lines and "\n", and the content size
// is the widest line by the lines' height; with a custom size
// (ignoreContentAdaptWithSize(false) and setContentSize) lines wrap at its
// width, and the height is the custom height, or the lines' height when the
// custom height is 0. The lines' height is the sum of the line heights plus
// the vertical space between each two lines. Lines stack from the top; the
// pieces of a line sit on its bottom edge. Text is wrapped with TextMetrics.
// Every change lays the lines out again at once; formatText() does it on
// demand. The RichText's children are the pieces it shows.
class RichText : public Widget {
public:
    static std::shared_ptr<RichText> create();
    std::string typeName() const override { return "RichText"; }
    // The text pieces, lines joined by "\n".
    std::optional<std::string> textContent() const override;

    void pushBackElement(const std::shared_ptr<RichElement>& element);
    // An index past the end appends; a negative one is logged and ignored.
    void insertElement(const std::shared_ptr<RichElement>& element, long index);
    // Out of range indexes are logged and ignored.
    void removeElement(long index);
    void removeElement(const std::shared_ptr<RichElement>& element);
    void removeAllElements();
    const std::vector<std::shared_ptr<RichElement>>& getElements() const { return elements_; }

    // Space between two lines.
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return verticalSpace_; }
    // Same as setVerticalSpace.
    void setLineInterval(float space) { setVerticalSpace(space); }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    // The line height of empty lines before any text element.
    void setDefaultFontSize(float size);
    float getDefaultFontSize() const { return defaultFontSize_; }

    // Lays the elements out into lines and sets the content size.
    void formatText();
    const std::vector<RichTextLine>& getLines() const;
    // The lines' extent: the widest line by the lines' height.
    Size getTextSize() const;

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return textSize_; }
    void onEnter() override;

protected:
    RichText();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void ensureFormatted() const;

    std::vector<std::shared_ptr<RichElement>> elements_;
    float verticalSpace_ = 0;
    float defaultFontSize_ = 20;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    mutable bool dirty_ = false;
    std::vector<RichTextLine> lines_;
    Size textSize_;
};

}  // namespace engine

/*
 * Lays a list of text, image, custom node and line break elements out as lines of child nodes.
 * Changes to the list or the layout settings end in formatText, which rebuilds the children,
 * lines_ and textSize_ from elements_. Copying only sets dirty_, and the readers and onEnter then
 * call ensureFormatted to lay out before they go on. Custom nodes belong to their elements and are
 * used again in each layout, while labels and sprites are made anew.
 */
#include "engine/RichText.h"

#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

// --- elements ---

std::shared_ptr<RichElementText> RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                                         const std::string& text, const std::string& fontName,
                                                         float fontSize) {
    // A font size that is zero, negative or NaN becomes 1.
    return std::shared_ptr<RichElementText>(
        new RichElementText(tag, color, opacity, TextMetrics::sanitize(text), fontName, fontSize > 0 ? fontSize : 1));
}

std::shared_ptr<RichElement> RichElementText::clone() const {
    return std::shared_ptr<RichElementText>(new RichElementText(*this));
}

std::shared_ptr<RichElementImage> RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                                           const std::string& filePath) {
    return std::shared_ptr<RichElementImage>(new RichElementImage(tag, color, opacity, filePath));
}

std::shared_ptr<RichElement> RichElementImage::clone() const {
    return std::shared_ptr<RichElementImage>(new RichElementImage(*this));
}

std::shared_ptr<RichElementCustomNode> RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                                     const NodePtr& node) {
    return std::shared_ptr<RichElementCustomNode>(new RichElementCustomNode(tag, color, opacity, node));
}

// The node is cloned too, because a node can have only one parent and both texts will add theirs
// as a child. A missing node stays null.
std::shared_ptr<RichElement> RichElementCustomNode::clone() const {
    return std::shared_ptr<RichElementCustomNode>(
        new RichElementCustomNode(tag_, color_, opacity_, node_ ? node_->clone() : nullptr));
}

std::shared_ptr<RichElementNewLine> RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    return std::shared_ptr<RichElementNewLine>(new RichElementNewLine(tag, color, opacity));
}

std::shared_ptr<RichElement> RichElementNewLine::clone() const {
    return std::shared_ptr<RichElementNewLine>(new RichElementNewLine(*this));
}

// --- rich text ---

RichText::RichText() { Widget::ignoreContentAdaptWithSize(true); }

std::shared_ptr<RichText> RichText::create() { return std::shared_ptr<RichText>(new RichText()); }

void RichText::pushBackElement(const std::shared_ptr<RichElement>& element) {
    insertElement(element, static_cast<long>(elements_.size()));
}

// An index past the end appends: 10 in a list of three becomes 3. Negative indexes and unusable
// custom nodes are logged and leave the list as it was.
void RichText::insertElement(const std::shared_ptr<RichElement>& element, long index) {
    if (!element) {
        log("RichText::insertElement: no element given");
        return;
    }
    if (index < 0) {
        logf("RichText::insertElement: index {} is negative", index);
        return;
    }
    if (element->getType() == RichElement::Type::CUSTOM) {
        auto* custom = static_cast<RichElementCustomNode*>(element.get());
        if (!custom->getCustomNode()) {
            log("RichText::insertElement: a custom element without a node");
            return;
        }
        // formatText will add the node as a child, so it must be free. This also refuses a node
        // that an earlier element has already brought into a text.
        if (custom->getCustomNode()->getParent()) {
            logf("RichText::insertElement: the custom node \"{}\" already has a parent",
                 custom->getCustomNode()->getName());
            return;
        }
    }
    size_t at = std::min(static_cast<size_t>(index), elements_.size());
    elements_.insert(elements_.begin() + static_cast<long>(at), element);
    formatText();
}

void RichText::removeElement(long index) {
    if (index < 0 || static_cast<size_t>(index) >= elements_.size()) {
        logf("RichText::removeElement: index {} is out of range (0..{})", index,
             static_cast<long>(elements_.size()) - 1);
        return;
    }
    // The erase comes before the layout: formatText no longer finds a custom node of this element
    // in elements_ and removes it like any other old piece.
    elements_.erase(elements_.begin() + index);
    formatText();
}

// Removes the first match only, if the same element was inserted more than once; an element that
// is not in the list is ignored without a log.
void RichText::removeElement(const std::shared_ptr<RichElement>& element) {
    auto it = std::find(elements_.begin(), elements_.end(), element);
    if (it == elements_.end()) return;
    removeElement(static_cast<long>(it - elements_.begin()));
}

void RichText::removeAllElements() {
    elements_.clear();
    formatText();
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    formatText();
}

void RichText::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    formatText();
}

void RichText::setDefaultFontSize(float size) {
    // A size that is not positive keeps the former one.
    if (size > 0) defaultFontSize_ = size;
    formatText();
}

void RichText::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    formatText();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    formatText();
}

void RichText::onEnter() {
    // The pieces must be children before the base class handles entering.
    ensureFormatted();
    Widget::onEnter();
}

void RichText::ensureFormatted() const {
    // The layout is a cache of the elements, so const readers may rebuild it.
    if (dirty_) const_cast<RichText*>(this)->formatText();
}

const std::vector<RichTextLine>& RichText::getLines() const {
    ensureFormatted();
    return lines_;
}

Size RichText::getTextSize() const {
    ensureFormatted();
    return textSize_;
}

// Lines broken by wrapping are also joined with a newline here. Images and custom nodes add no
// text.
std::optional<std::string> RichText::textContent() const {
    ensureFormatted();
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += "\n";
        out += lines_[i].text;
    }
    return out;
}

// Works in three passes: it takes the old children off, fills local lines from the elements, then
// measures these and places their nodes from the top down. dirty_ is cleared first so that a
// reader called on the way does not start a second layout.
void RichText::formatText() {
    dirty_ = false;
    // The pieces of the last layout go; custom nodes are kept for reuse.
    std::vector<NodePtr> old = Node::getChildren();
    // Goes over a copy, since removeChild changes the live child list.
    for (auto& c : old) {
        bool custom = std::any_of(elements_.begin(), elements_.end(), [&](const auto& e) {
            return e->getType() == RichElement::Type::CUSTOM &&
                   static_cast<RichElementCustomNode*>(e.get())->getCustomNode() == c;
        });
        Node::removeChild(c, !custom);
    }
    lines_.clear();

    // Lines wrap only with a fixed size whose width is above 0. Otherwise only line breaks, in the
    // text or as elements, end a line.
    const bool wrap = !isIgnoreContentAdaptWithSize() && getCustomSize().width > 0;
    const float wrapWidth = wrap ? getCustomSize().width : 0;
    // Follows the text elements below, so a blank line after large text is as high as that text.
    // Before the first text it comes from the default size.
    float emptyLineHeight = TextMetrics::lineHeight(defaultFontSize_);

    struct Piece {
        NodePtr node;
        float width, height;
        Vec2 anchorOffset;  // the node's position relative to its box's bottom left
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float height = 0;
        std::string text;
    };
    std::vector<Line> lines(1);
    // Closes the current line. One without pieces or height would take no room, so it gets the
    // height of an empty line first.
    auto newLine = [&] {
        if (lines.back().pieces.empty() && lines.back().height == 0) lines.back().height = emptyLineHeight;
        lines.emplace_back();
    };
    // Pieces stand side by side: widths add up, and the tallest piece sets the line's height.
    auto add = [&](Piece p, const std::string& text) {
        Line& l = lines.back();
        l.width += p.width;
        l.height = std::max(l.height, p.height);
        l.text += text;
        l.pieces.push_back(std::move(p));
    };

    for (const auto& e : elements_) {
        switch (e->getType()) {
            case RichElement::Type::TEXT: {
                auto* t = static_cast<RichElementText*>(e.get());
                // The width already used goes in, so the text can continue behind the pieces on
                // the current line.
                TextLayout tl = TextMetrics::layout(t->getText(), t->getFontSize(), wrapWidth, lines.back().width);
                emptyLineHeight = tl.lineHeight > 0 ? tl.lineHeight : TextMetrics::lineHeight(t->getFontSize());
                for (size_t k = 0; k < tl.lines.size(); ++k) {
                    // The first line of the text joins the current line; each later one starts its
                    // own. After an image, "a\nb" puts "a" beside the image and "b" below.
                    if (k > 0) newLine();
                    const TextLine& tline = tl.lines[k];
                    if (tline.text.empty()) {
                        // An empty line of the text itself ("\n\n") has the text's height.
                        if (k > 0) lines.back().height = std::max(lines.back().height, tl.lineHeight);
                        continue;
                    }
                    // The test is case-sensitive: a name ending in ".TTF" is taken as a system
                    // font.
                    bool ttf = t->getFontName().size() > 4 &&
                               t->getFontName().compare(t->getFontName().size() - 4, 4, ".ttf") == 0;
                    auto label = ttf ? Label::createWithTTF(tline.text, t->getFontName(), t->getFontSize())
                                     : Label::createWithSystemFont(tline.text, t->getFontName(), t->getFontSize());
                    label->setAnchorPoint({0, 0});
                    label->setColor(t->getColor());
                    label->setOpacity(t->getOpacity());
                    add({label, tline.width, tl.lineHeight, {0, 0}}, tline.text);
                }
                break;
            }
            case RichElement::Type::IMAGE: {
                auto* im = static_cast<RichElementImage*>(e.get());
                auto sprite = Sprite::create(im->getFilePath());
                Size tex = sprite->getContentSize();
                // A negative width or height stands for the texture's own. Width 32 for a texture
                // 64 wide gives a scale of 0.5.
                float w = im->getWidth() >= 0 ? im->getWidth() : tex.width;
                float h = im->getHeight() >= 0 ? im->getHeight() : tex.height;
                sprite->setAnchorPoint({0, 0});
                if (tex.width > 0 && tex.height > 0) {
                    sprite->setScaleX(w / tex.width);
                    sprite->setScaleY(h / tex.height);
                } else {
                    // A texture without a size cannot be scaled by division, so the box size is
                    // set directly.
                    sprite->setContentSize({w, h});
                }
                sprite->setColor(im->getColor());
                sprite->setOpacity(im->getOpacity());
                // An image too wide for any line stays on an empty one instead of leaving a blank
                // line above it. With a wrap width of 200 and 150 used, a width of 50 still fits
                // and 60 moves down.
                if (wrap && !lines.back().pieces.empty() && lines.back().width + w > wrapWidth) newLine();
                add({sprite, w, h, {0, 0}}, "");
                break;
            }
            case RichElement::Type::CUSTOM: {
                auto* cn = static_cast<RichElementCustomNode*>(e.get());
                const NodePtr& node = cn->getCustomNode();
                if (!node) break;
                Size cs = node->getContentSize();
                // The absolute scale keeps the box width positive for a mirrored node.
                float w = cs.width * std::fabs(node->getScaleX());
                float h = cs.height * std::fabs(node->getScaleY());
                const Vec2& ap = node->getAnchorPoint();
                if (wrap && !lines.back().pieces.empty() && lines.back().width + w > wrapWidth) newLine();
                // The node keeps its own anchor, so its position is moved into the box: anchor
                // 0.5, 0.5 in a box of 40 by 20 adds 20 and 10.
                add({node, w, h, {ap.x * w, ap.y * h}}, "");
                break;
            }
            case RichElement::Type::NEWLINE:
                newLine();
                break;
        }
    }
    // A last line with nothing on it and not asked for by a new line is not a line.
    if (lines.size() == 1 && lines.back().pieces.empty() && lines.back().height == 0) lines.clear();
    // An empty last line that is still here follows a line break and needs a height to count.
    if (!lines.empty() && lines.back().pieces.empty() && lines.back().height == 0)
        lines.back().height = emptyLineHeight;

    float widest = 0, total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        widest = std::max(widest, lines[i].width);
        total += lines[i].height;
        // The space goes between lines only: heights 20 and 30 with a space of 5 make 55.
        if (i > 0) total += verticalSpace_;
    }
    textSize_ = {widest, total};
    // textSize_ stays the measured size, while a fixed width or height replaces that side of the
    // node's own size.
    Size size = textSize_;
    if (!isIgnoreContentAdaptWithSize()) {
        const Size& custom = getCustomSize();
        if (custom.width > 0) size.width = custom.width;
        if (custom.height > 0) size.height = custom.height;
    }
    // Calls the Node version because this class's setContentSize would call formatText again
    // without end.
    Node::setContentSize(size);

    // Lines hang from the top edge, with y growing upwards. Two lines of 30 without extra space in
    // a height of 40 get y 10 and -20, so text that is too tall runs out at the bottom.
    float top = size.height;
    for (auto& l : lines) {
        RichTextLine out;
        out.height = l.height;
        out.width = l.width;
        out.y = top - l.height;
        out.text = l.text;
        top = out.y - verticalSpace_;
        float x = TextMetrics::alignX(l.width, size.width, hAlign_);
        for (auto& p : l.pieces) {
            p.node->setPosition(x + p.anchorOffset.x, out.y + p.anchorOffset.y);
            // Passing the node's own z order keeps the one a custom node was given.
            Node::addChild(p.node, p.node->getLocalZOrder());
            out.nodes.push_back(p.node);
            x += p.width;
        }
        lines_.push_back(std::move(out));
    }
}

NodePtr RichText::createCloneInstance() const { return create(); }

void RichText::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<RichText*>(&target)) {
        t->elements_.clear();
        // Elements are cloned so that the copy has its own custom nodes. The fields are written
        // directly, which avoids a layout for each of them.
        for (const auto& e : elements_) t->elements_.push_back(e->clone());
        t->verticalSpace_ = verticalSpace_;
        t->defaultFontSize_ = defaultFontSize_;
        t->hAlign_ = hAlign_;
        // The copied pieces that come with the children are replaced at the next use.
        t->dirty_ = true;
    }
}

}  // namespace engine

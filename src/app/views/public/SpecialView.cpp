/*
 * Lays rich text out inside a widget and wraps button state and touch listeners.
 * addRichTextDefault builds a one-line descript and hands it to addRichText, which makes one
 * RichText child per line, stacks them upwards and resizes the widget to fit. The functions keep
 * nothing between calls; the result lives on the widget passed in.
 */
#include "app/views/public/SpecialView.h"

#include <algorithm>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/showShader.h"
#include "engine/Button.h"
#include "engine/RichText.h"
#include "engine/Text.h"

namespace SpecialView {

std::string fontName() { return g_language == StringRes::kSimplifiedChinese ? std::string() : "fonts/arial.ttf"; }

namespace {

// Values other than 2 and 3 fall back to LEFT.
engine::TextHAlignment alignmentOf(int gravity) {
    switch (gravity) {
        case 2:
            return engine::TextHAlignment::CENTER;
        case 3:
            return engine::TextHAlignment::RIGHT;
        default:
            return engine::TextHAlignment::LEFT;
    }
}

}  // namespace

void addRichText(const engine::NodePtr& widget, const RichDescript& descript, float interval) {
    if (!widget) return;
    widget->removeAllChildren();
    const float width = widget->getContentSize().width;
    const std::string font = fontName();
    float y = 0;
    float gap = 0;
    // Walks from the last line to the first because y grows upwards from the widget's bottom edge.
    for (auto line = descript.lines.rbegin(); line != descript.lines.rend(); ++line) {
        auto rich = engine::RichText::create();
        // Turns off sizing to the content, so the width set here holds and long text wraps at it.
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize({width, 10});
        int tag = 0;
        for (const auto& run : line->runs) {
            if (run.type == "image") {
                rich->pushBackElement(engine::RichElementImage::create(tag++, run.color, 255, run.str));
            } else if (run.type == "node") {
                // A run without a node is skipped and uses up no tag.
                if (run.node)
                    rich->pushBackElement(engine::RichElementCustomNode::create(tag++, run.color, 255, run.node));
            } else {
                rich->pushBackElement(engine::RichElementText::create(tag++, run.color, 255, run.str, font, run.size));
            }
        }
        if (line->gravity) rich->setHorizontalAlignment(alignmentOf(*line->gravity));
        // Height 0 lets the wrapped lines decide it.
        rich->setContentSize({width, 0});
        // Forces the layout now, as the text size and the wrapped lines are read straight after.
        rich->formatText();
        const float h = rich->getTextSize().height;
        rich->setContentSize({width, h});
        rich->setAnchorPoint({0.5f, 0.5f});
        // A wrapped entry is raised by its extra lines, so its last line
        // stands where a one-line entry would and nothing overlaps.
        const auto& wrapped = rich->getLines();
        // With three wrapped lines of 20, h is 60 and extra is 40, so the centre goes to y + 27
        // and the bottom edge to y - 3. A single line of 20 has its centre at y + 7 and the same
        // bottom edge.
        const float extra = wrapped.empty() ? 0 : std::max(0.0f, h - wrapped.back().height);
        rich->setPosition({width / 2, y + 7 + extra / 2});
        gap = line->intervalEnabled ? 0 : interval;
        y += h + gap;
        widget->addChild(rich);
    }
    // The gap added above the top line is taken off again: two lines of 20 with a gap of 5 bring y
    // to 50 and the height to 45. No lines give a height of 0.
    widget->setContentSize({width, y - gap});
}

void addRichTextDefault(const engine::NodePtr& widget, const std::string& first, const std::string& second) {
    if (!widget) return;
    // The widget's own string would otherwise be drawn together with the runs.
    if (auto text = std::dynamic_pointer_cast<engine::Text>(widget); text && !text->getString().empty()) {
        text->setString("");
    }
    RichDescript d;
    RichLine line;
    line.runs.push_back({first, CommonColor::White, 20, "", nullptr});
    line.runs.push_back({second, CommonColor::Green, 20, "", nullptr});
    d.lines.push_back(std::move(line));
    addRichText(widget, d, 0);
}

void setEnabled(const std::shared_ptr<engine::Button>& button, bool enable, bool keepLook) {
    Common::setButtonEnabled(button, enable, keepLook);
}

void registerEvent(const std::shared_ptr<engine::Widget>& widget, engine::TouchEventType type,
                   std::function<void(engine::Widget*, engine::TouchEventType)> handler) {
    if (!widget) return;
    widget->addTouchEventListener([type, handler = std::move(handler)](engine::Widget* w, engine::TouchEventType ev) {
        if (ev != type) return;
        // Reached only when the registered type matched, so a listener for another type than ENDED
        // stays silent.
        if (ev == engine::TouchEventType::ENDED) MyAudio::playButtonEffect();
        if (handler) handler(w, ev);
    });
}

}  // namespace SpecialView

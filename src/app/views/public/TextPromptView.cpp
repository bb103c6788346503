/*
 * Shows a titled text that appears piece by piece. open attaches a new view and calls init, which
 * finds the widgets and ends in setTextInfo; that splits the text into lines, shows the first
 * piece and lets a repeating timer call step for the rest. One module-wide pointer names the view
 * that is typing, and endTime uses it to stop the timer when the text runs out, a new text starts
 * or the typing view closes.
 */
#include "app/views/public/TextPromptView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

// schedule and unschedule must use the same key, or the timer could not be stopped.
constexpr const char* kTimerKey = "TextPromptView.typing";

// The one typing timer of the module: the viewer it runs on.
std::weak_ptr<TextPromptView>& typingView() {
    // Weak, so that it does not keep a closed view alive.
    static std::weak_ptr<TextPromptView> view;
    return view;
}

}  // namespace

void TextPromptView::open(const engine::NodePtr& parent, int kind, const std::string& text) {
    if (!parent) {
        engine::log("TextPromptView: open without a parent");
        return;
    }
    // A shared_ptr must own the view before init runs, since init calls shared_from_this; the
    // constructor could not do that work.
    std::shared_ptr<TextPromptView> view(new TextPromptView());
    parent->addChild(view);
    view->init(kind, text);
}

// Splits at \n, \r or the pair \r\n, which counts as one break: "a\r\n\nb" gives "a", "" and "b".
// A break at the very end adds no further line.
std::vector<std::string> TextPromptView::toTempEnter(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is cleared before reuse.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}

void TextPromptView::init(int kind, const std::string& text) {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) return;
    auto bg = layout_.find("panel_mask/panel_bg");
    if (bg) {
        list_ = engine::LayoutLoader::find<engine::ListView>(bg, "listview_announcement", kLayout);
        title_ = engine::LayoutLoader::find<engine::Text>(bg, "title_announcement", kLayout);
        template_ = engine::LayoutLoader::find<engine::Text>(bg, "text_announcement", kLayout);
        confirm_ = engine::LayoutLoader::find<engine::Button>(bg, "btn_confirm", kLayout);
    }
    if (template_) template_->setVisible(false);
    // The button belongs to this view, so a strong pointer in its listener would keep the view
    // alive for good.
    std::weak_ptr<TextPromptView> weak = std::static_pointer_cast<TextPromptView>(shared_from_this());
    if (confirm_) {
        DialogUtil::onTouchEnded(confirm_, [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    addChild(layout_.root);
    setTitileInfo(kind);
    setTextInfo(text);
}

void TextPromptView::setTitileInfo(int kind) {
    if (title_) title_->setString(StringRes::text("text_prompt_" + std::to_string(kind)));
}

void TextPromptView::setTextInfo(const std::string& text) {
    // Stops whichever view is typing, which may be another one.
    endTime();
    // The added break gives even an empty text one blank line, so step has something to show.
    lines_ = toTempEnter(text + "\n");
    next_ = 0;
    if (!list_ || !template_) return;
    // The first piece appears without waiting; when it was the whole text, no timer is started.
    if (!step()) return;
    typingView() = std::static_pointer_cast<TextPromptView>(shared_from_this());
    std::weak_ptr<TextPromptView> weak = typingView();
    schedule(
        [weak](float) {
            // Holding the view through the call keeps it alive while step works on it.
            auto self = weak.lock();
            if (self && !self->step()) endTime();
        },
        kStepSeconds, kTimerKey);
}

// Appends one list item and returns whether lines remain. Were kLinesPerStep 2, five lines would
// take three calls, returning true, true and false.
bool TextPromptView::step() {
    if (next_ >= lines_.size()) return false;
    RichDescript chunk;
    for (size_t n = 0; n < kLinesPerStep && next_ < lines_.size(); ++n, ++next_) {
        RichLine line;
        const std::string& s = lines_[next_];
        // A blank line is written as one space, so its run is not an empty string.
        line.runs.push_back({s.empty() ? " " : s, CommonColor::White, 24, "", nullptr});
        chunk.lines.push_back(std::move(line));
    }
    auto item = std::dynamic_pointer_cast<engine::Text>(template_->clone());
    if (!item) return false;
    item->setString("");
    item->setVisible(true);
    // Sets the item's final height, so it comes before the list takes the item.
    SpecialView::addRichText(item, chunk, 0);
    list_->pushBackCustomItem(item);
    return next_ < lines_.size();
}

bool TextPromptView::typing() const {
    auto v = typingView().lock();
    return v.get() == this;
}

void TextPromptView::endTime() {
    // Must come before the reset, because this pointer is the only way to the view that runs the
    // timer.
    if (auto v = typingView().lock()) v->unschedule(kTimerKey);
    typingView().reset();
}

void TextPromptView::close() {
    // Ends the timer only if it is this view's own, so closing one view leaves another typing.
    if (typing()) endTime();
    removeFromParent();
}

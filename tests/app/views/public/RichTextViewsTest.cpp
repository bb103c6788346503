/*
 * Checks the views that turn text into stacked rich-text rows, from the shared builder up to the
 * windows that use it. SpecialView::addRichText lays out a RichDescript inside a widget and sets
 * the widget's height; DescriptView fits its background around such a block, and TextPromptView
 * adds long texts chunk by chunk on a timer. DescriptCfg holds ready-made descriptions, and two
 * SpecialView helpers for buttons are tested along the way. Rows are built from the bottom up, so
 * index 0 in most checks is the last line of the text.
 */
#include <gtest/gtest.h>

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/TextPromptView.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/RichText.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

class RichTextViewsTest : public UiKitFixture {
protected:
    // Gives each line a single white run and sets no interval, so the spacing passed to the view
    // applies unless a test sets its own.
    static RichDescript lines(int count, float size = 24) {
        RichDescript d;
        for (int i = 0; i < count; ++i) {
            RichLine l;
            l.runs.push_back({"line " + std::to_string(i), {255, 255, 255}, size, "", nullptr});
            d.lines.push_back(l);
        }
        return d;
    }
    // The height of 10 is a throwaway value that addRichText replaces, while the width is kept and
    // centres the rows.
    engine::NodePtr target(float width = 400) {
        auto w = engine::Layout::create();
        w->setContentSize({width, 10});
        return w;
    }
    // The rich-text children, bottom line first (the order they are built in).
    static std::vector<std::shared_ptr<engine::RichText>> rows(const engine::NodePtr& w) {
        std::vector<std::shared_ptr<engine::RichText>> out;
        // The cast filters out children that are not rich text, so a count of rows is not
        // disturbed by other nodes.
        for (auto& c : w->getChildren())
            if (auto r = std::dynamic_pointer_cast<engine::RichText>(c)) out.push_back(r);
        return out;
    }
};

TEST_F(RichTextViewsTest, LinesStackBottomUpWithGapsBetweenButNotAboveTheTop) {
    auto w = target();
    SpecialView::addRichText(w, lines(3), 25);
    auto r = rows(w);
    ASSERT_EQ(r.size(), 3u);
    float sum = 0;
    for (auto& row : r) sum += row->getContentSize().height;
    // Without this, rows of zero height would let the height checks below pass on the gaps alone.
    EXPECT_GT(sum, 0);
    // Three lines have two gaps: 2 * 25 = 50. A third gap above the top line would give 75.
    EXPECT_FLOAT_EQ(w->getContentSize().height, sum + 50);
    EXPECT_FLOAT_EQ(w->getContentSize().width, 400);
    // the bottom line's centre sits 7 above the bottom edge
    EXPECT_FLOAT_EQ(r[0]->getPositionY(), 7);
    // Half of the target's width of 400.
    EXPECT_FLOAT_EQ(r[0]->getPositionX(), 200);
    EXPECT_FLOAT_EQ(r[1]->getPositionY(), 7 + r[0]->getContentSize().height + 25);
    // again: the children are replaced, not added to
    SpecialView::addRichText(w, lines(2), 0);
    // A count of 5 here would mean the three old rows had been left in place.
    EXPECT_EQ(rows(w).size(), 2u);
}

TEST_F(RichTextViewsTest, IntervalEnabledJoinsALineToTheOneBefore) {
    auto w = target();
    auto d = lines(3);
    // The flag acts on the gap between this line and the one above it in the text. Lines one and
    // two therefore touch, while line three keeps its distance.
    d.lines[1].intervalEnabled = true;
    SpecialView::addRichText(w, d, 25);
    auto r = rows(w);  // r[0] bottom (third line), r[2] top (first line)
    ASSERT_EQ(r.size(), 3u);
    const float h0 = r[0]->getContentSize().height, h1 = r[1]->getContentSize().height;
    EXPECT_FLOAT_EQ(r[1]->getPositionY(), 7 + h0 + 25);       // third 25 below the second
    EXPECT_FLOAT_EQ(r[2]->getPositionY(), 7 + h0 + 25 + h1);  // first two touch
    // One gap of 25 is left out of two, so the height has to follow the flag as well as the
    // positions do.
    EXPECT_FLOAT_EQ(w->getContentSize().height, h0 + h1 + r[2]->getContentSize().height + 25);
}

TEST_F(RichTextViewsTest, RunsOfEveryKindAndTheDefaultLine) {
    auto w = target();
    RichDescript d;
    RichLine l;
    l.gravity = 2;
    // The string before the size is the kind of run: "image" takes the first field as a path,
    // "node" takes the last field as a ready node, and an empty kind is plain text.
    l.runs.push_back({"pic/common/icon.png", {255, 255, 255}, 24, "image", nullptr});
    auto custom = engine::Node::create();
    // Taller than the text beside it, so the widget's height shows whether the line grows with its
    // tallest run.
    custom->setContentSize({50, 100});
    l.runs.push_back({"", {255, 255, 255}, 24, "node", custom});
    l.runs.push_back({"text", {255, 0, 0}, 20, "", nullptr});
    d.lines.push_back(l);
    SpecialView::addRichText(w, d);
    auto r = rows(w);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0]->getElements().size(), 3u);
    EXPECT_EQ(r[0]->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_GE(w->getContentSize().height, 100);

    // Goes into the same widget, so the three-run line must be gone and a single line with two
    // runs must take its place.
    SpecialView::addRichTextDefault(w, "120", "+30");
    r = rows(w);
    ASSERT_EQ(r.size(), 1u);
    auto first = std::dynamic_pointer_cast<engine::RichElementText>(r[0]->getElements()[0]);
    auto second = std::dynamic_pointer_cast<engine::RichElementText>(r[0]->getElements()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getText(), "120");
    EXPECT_EQ(second->getText(), "+30");
    EXPECT_EQ(first->getFontSize(), 20);
    // The second run gets its own green without the caller passing a colour.
    EXPECT_EQ(second->getColor(), (engine::Color3B{53, 226, 143}));
}

TEST_F(RichTextViewsTest, SetEnabledGreysUnlessTheLookIsKept) {
    auto a = engine::Button::create("a.png");
    auto b = engine::Button::create("b.png");
    SpecialView::setEnabled(a, false);
    // The third argument keeps the normal look. It changes the grey shading alone; the button is
    // as unusable as the other one.
    SpecialView::setEnabled(b, false, true);
    for (auto& btn : {a, b}) {
        EXPECT_FALSE(btn->isTouchEnabled());
        EXPECT_FALSE(btn->isEnabled());
        EXPECT_FALSE(btn->isBright());
    }
    EXPECT_TRUE(showShader::isDisabledLookGray(*a));
    EXPECT_FALSE(showShader::isDisabledLookGray(*b));
    SpecialView::setEnabled(a, true);
    EXPECT_TRUE(a->isTouchEnabled() && a->isEnabled() && a->isBright());
}

TEST_F(RichTextViewsTest, RegisterEventCallsOnlyForItsTypeAfterTheSound) {
    auto btn = engine::Button::create("a.png");
    btn->setContentSize({100, 100});
    btn->setPosition({320, 568});
    btn->setTouchEnabled(true);
    scene()->addChild(btn, 10);
    std::vector<int> calls;
    SpecialView::registerEvent(btn, engine::TouchEventType::ENDED, [&](engine::Widget*, engine::TouchEventType) {
        // Notes how many times the button sound has played by the time the handler runs. The first
        // tap gives 1 only if the sound came first, and the muted second tap leaves the total at
        // 1. Two entries for two taps also show that the handler ran once per tap, for the ended
        // touch.
        calls.push_back(effectsPlayed(std::string(MusicAndEffect::btnEffect)));
    });
    // Switched after the handler was registered, so the setting has to be read at each tap, not at
    // registration.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    tap(btn);
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, false);
    tap(btn);
    // the sound came before the handler, and only while effects were on
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST_F(RichTextViewsTest, DescriptViewUsesItsOwnIntervalAndFitsTheBackground) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(DescriptView::kLayout, {"Panel_back", "Panel_rich", "Panel_image"}),
              std::vector<std::string>{});
    auto d = lines(3);
    // The description's own interval wins over the 20 passed to open(); the second view, whose
    // description has none, falls back to that 20.
    d.interval = 50;
    auto view = DescriptView::open(scene(), d, 20);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->interval(), 50);
    // A fresh copy of the layout gives the sizes before the view stretched its panels.
    auto loaded = engine::LayoutLoader::load(DescriptView::kLayout);
    const auto richLoaded = loaded.find("Panel_rich")->getContentSize();
    const auto imageLoaded = loaded.find("Panel_image")->getContentSize();
    auto rich = view->layout().find("Panel_rich");
    auto image = view->layout().find("Panel_image");
    EXPECT_FLOAT_EQ(image->getContentSize().width, imageLoaded.width);
    // The background keeps the margin it had around the text in the layout: the new text height
    // plus the old difference between the two panels.
    EXPECT_FLOAT_EQ(image->getContentSize().height,
                    rich->getContentSize().height + imageLoaded.height - richLoaded.height);
    auto second = DescriptView::open(scene(), lines(1), 20);
    EXPECT_EQ(second->interval(), 20);
    // Gives the second view time to settle before it is tapped.
    advance(0.3);
    tap(view->layout().find("Panel_back"));  // the top one takes the tap
    advance(0.3);
    EXPECT_FALSE(second->getParent());
    EXPECT_TRUE(view->getParent());
    tap(view->layout().find("Panel_back"));
    advance(0.3);
    EXPECT_FALSE(view->getParent());
}

TEST_F(RichTextViewsTest, DescriptCfgEntriesHaveTheirTextsColoursAndIntervals) {
    auto t = DescriptCfg::get();
    for (const char* name : {"Exchange", "SkillInfo", "SupplyLine", "MailWarning", "ActiveDes", "AGStore_props_rule",
                             "AGStore_gem_rule", "WarStore_Info", "Tank_Pull_Pa", "Month_Card_Des"}) {
        SCOPED_TRACE(name);
        // Has to be fatal and come before t[name], because operator[] on a standard map would
        // quietly insert an empty entry and the loop over its lines would check nothing.
        ASSERT_TRUE(t.count(name));
        for (auto& line : t[name].lines) {
            ASSERT_EQ(line.runs.size(), 1u);
            EXPECT_EQ(line.runs[0].size, 24);
            EXPECT_FALSE(line.runs[0].str.empty());
        }
    }
    EXPECT_EQ(t["SupplyLine"].lines.size(), 6u);
    EXPECT_EQ(t["SkillInfo"].lines.size(), 6u);
    // No interval set, so the spacing is left to whoever shows the entry.
    EXPECT_FALSE(t["Exchange"].interval);
    EXPECT_EQ(t["ActiveDes"].interval, 25);
    EXPECT_EQ(t["ActiveDes"].lines[1].runs[0].color, (engine::Color3B{160, 229, 255}));
    EXPECT_EQ(t["MailWarning"].lines[0].runs[0].color, (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(DescriptCfg::findTabs("Search_Labels_Descript").size(), 3u);
    // An unknown name gives an empty description instead of an error.
    EXPECT_TRUE(DescriptCfg::find("NoSuchEntry").lines.empty());
    // Nothing logged up to here may mention StringRes; the offending line is printed with the
    // failure.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("StringRes"), std::string::npos) << line;
}

class TextPromptViewTest : public RichTextViewsTest {
protected:
    // Numbers lines from 1, leaves the fifth empty and puts no break after the last, so text(n) is
    // exactly n lines.
    static std::string text(int lines) {
        std::string s;
        for (int i = 1; i <= lines; ++i) s += (i == 5 ? "" : "line " + std::to_string(i)) + (i < lines ? "\n" : "");
        return s;
    }
    // Finds the viewer among the parent's children and returns the first one, so a parent should
    // hold one viewer at a time for a clear result.
    std::shared_ptr<TextPromptView> viewOn(const engine::NodePtr& parent) {
        for (auto& c : parent->getChildren())
            if (auto v = std::dynamic_pointer_cast<TextPromptView>(c)) return v;
        return nullptr;
    }
    // Each list item holds one typed chunk, so the rows are summed over the items.
    static size_t shownLines(const std::shared_ptr<TextPromptView>& v) {
        size_t n = 0;
        for (auto& item : v->list()->getItems()) n += rows(item).size();
        return n;
    }
};

TEST_F(TextPromptViewTest, LayoutHasTheNodesTheViewerUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  TextPromptView::kLayout,
                  {"panel_mask/panel_bg/listview_announcement", "panel_mask/panel_bg/title_announcement",
                   "panel_mask/panel_bg/text_announcement", "panel_mask/panel_bg/btn_confirm"}),
              std::vector<std::string>{});
}

TEST_F(TextPromptViewTest, TypesElevenLinesAChunkEveryFiftiethOfASecond) {
    TextPromptView::open(scene(), 1, text(25));
    auto v = viewOn(scene());
    ASSERT_TRUE(v && v->list());
    // The first chunk is there as soon as the view opens, before any time has passed.
    EXPECT_EQ(shownLines(v), 11u);
    EXPECT_TRUE(v->typing());
    advance(0.05);
    EXPECT_EQ(shownLines(v), 22u);
    advance(0.05);
    EXPECT_EQ(shownLines(v), 25u);
    // 25 lines make chunks of 11, 11 and 3, and typing ends with the last of them.
    EXPECT_EQ(v->list()->getItemCount(), 3u);
    EXPECT_FALSE(v->typing());
    // the empty fifth line shows as a blank line of the same height
    auto first = rows(v->list()->getItems()[0]);  // bottom line first
    // With 11 rows counted from the bottom, line n sits at index 11 - n: the empty line five at 6
    // and line four at 7.
    EXPECT_EQ(first[11 - 5]->getContentSize().height, first[11 - 4]->getContentSize().height);
}

TEST_F(TextPromptViewTest, LineBreaksTitlesAndASecondViewerStopsTheFirst) {
    // Each of the three kinds of line break splits once, a pair of carriage return and line feed
    // included. A break at the very end adds no entry here, although the viewer below shows one
    // more blank line for it.
    EXPECT_EQ(TextPromptView::toTempEnter("a\r\nb\rc\n\nd\n"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    // Separate parents let viewOn tell the two viewers apart.
    auto p1 = engine::Node::create(), p2 = engine::Node::create();
    scene()->addChild(p1);
    scene()->addChild(p2);
    TextPromptView::open(p1, 2, "a\nb\n");
    auto one = viewOn(p1);
    ASSERT_TRUE(one);
    EXPECT_EQ(shownLines(one), 3u);  // the final line break gives one blank line more
    auto title = std::dynamic_pointer_cast<engine::Text>(one->getChildren()[0]->seekNodeByName("title_announcement"));
    ASSERT_TRUE(title);
    // The number given to open(), here 2, selects the title's text key.
    EXPECT_EQ(title->getString(), *StringRes::get("text_prompt_2"));
    tap(one->getChildren()[0]->seekNodeByName("btn_confirm"));
    // No time is advanced: the button removes this view at once, which also leaves p1 free for the
    // next viewer.
    EXPECT_FALSE(one->getParent());

    TextPromptView::open(p1, 1, text(30));
    auto a = viewOn(p1);
    TextPromptView::open(p2, 1, text(30));  // while the first still types
    auto b = viewOn(p2);
    // Long enough for the 30 lines to finish as 11, 11 and 8. The first viewer stays at its
    // opening 11, which shows that opening another viewer ends its typing even on a different
    // parent.
    advance(0.2);
    EXPECT_EQ(shownLines(a), 11u);
    EXPECT_EQ(shownLines(b), 30u);
}

}  // namespace

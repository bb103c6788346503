// The assistant on a city built against the devserver: its menus, a
// walkthrough carried by a reply and a tabbed window, an abandoning tap, the
// step hooks and the table's holes over the controls they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/cfg/StringRes.h"
#include "app/data/AssistantData.h"
#include "app/scenes/CityFixture.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/guide/AssistantStepView.h"
#include "app/views/guide/AssistantView.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/ScrollView.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the assistant on a real city scene and finds its menus and overlays among the city's direct
// children. Tests that name a step directly call handle(), which skips the menus.
class AssistantGuideTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        AssistantGuide::load();
        // The assistant's state is static and would carry over from an earlier test, so each test
        // begins and ends with over().
        AssistantGuide::over();
    }
    void TearDown() override {
        AssistantGuide::over();
        CityFixture::TearDown();
    }
    std::shared_ptr<WorldScene> city_;
    std::shared_ptr<WorldScene> enterCity() {
        city_ = enter();
        // Entering the city leaves requests open; the tests go on only when no wait layer is left.
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        EXPECT_FALSE(NoviceGuide::getState().value_or(false)) << "the assistant listens only without the guide";
        return city_;
    }
    // Goes through all children without stopping at the first match, so when an old and a new menu
    // stand together the later child is returned. Null when there is none.
    std::shared_ptr<AssistantView> menu() {
        std::shared_ptr<AssistantView> found;
        for (const auto& c : city_->getChildren()) {
            if (auto v = std::dynamic_pointer_cast<AssistantView>(c)) found = v;
        }
        return found;
    }
    // Counts the menus, which menu() cannot tell: it would hide an old one left beneath a new one.
    int menus() {
        int n = 0;
        for (const auto& c : city_->getChildren()) n += std::dynamic_pointer_cast<AssistantView>(c) != nullptr;
        return n;
    }
    Strings captions(const std::shared_ptr<AssistantView>& m) {
        Strings out;
        for (const auto& item : m->items()) {
            auto b = std::dynamic_pointer_cast<engine::Button>(item);
            out.push_back(b ? b->getTitleText() : "<none>");
        }
        return out;
    }
    // The step overlay on the city, if any.
    std::shared_ptr<AssistantStepView> overlay() {
        for (const auto& c : city_->getChildren()) {
            if (auto v = std::dynamic_pointer_cast<AssistantStepView>(c)) return v;
        }
        return nullptr;
    }
    // The node a row's target names, on the city.
    engine::NodePtr targetOf(const std::string& target) {
        // The part before the bar chooses the panel and the rest is the path in it:
        // "bottom|Button_1" looks for Button_1 in the bottom panel. Without a bar npos + 1 wraps
        // to 0 and both parts are the whole target. An unknown panel gives null, which the caller
        // must check.
        const auto bar = target.find('|');
        const std::string where = target.substr(0, bar), path = target.substr(bar + 1);
        if (where == "top") return city_->topUI().find(path);
        if (where == "bottom") return city_->BottomUI().find(path);
        if (where == "middle") return city_->MiddleUI().find(path);
        return nullptr;
    }
};

TEST_F(AssistantGuideTest, MenusGoFromTopicsToWalkthroughsAndBack) {
    enterCity();
    AssistantGuide::start();
    EXPECT_TRUE(AssistantGuide::isRunning());
    advance(0.3);  // the pop-in blocks input
    auto topics = menu();
    ASSERT_NE(topics, nullptr);
    EXPECT_EQ(UiKitFixture::textNamed(topics, "text_title"), StringRes::text("little_assistant"));
    EXPECT_EQ(captions(topics), (Strings{StringRes::text("secretarytitle_1"), StringRes::text("secretarytitle_2"),
                                         StringRes::text("secretarytitle_3"), StringRes::text("secretarytitle_4")}));
    // Three to a row: the fourth topic starts the second row, below the first.
    const auto first = topics->items()[0]->getWorldBoundingBox(), fourth = topics->items()[3]->getWorldBoundingBox();
    // Equal left edges put the fourth item in the first column. With y growing upwards, a top edge
    // lower than the first item's bottom edge means the row below.
    EXPECT_NEAR(fourth.minX(), first.minX(), 0.5);
    EXPECT_LT(fourth.maxY(), first.minY());

    tap(topics->items()[1]);
    // Time for the topic menu to leave and the next one to appear; the further 0.3 s lets its
    // pop-in finish before it is tapped.
    advance(0.25);
    auto walks = menu();
    advance(0.3);
    ASSERT_NE(walks, nullptr);
    EXPECT_EQ(menus(), 1) << "the topic menu went first";
    EXPECT_EQ(walks->type(), AssistantView::kWalkthroughs);
    EXPECT_EQ(UiKitFixture::textNamed(walks, "text_title"), StringRes::text("secretarytitle_2"));
    EXPECT_EQ(captions(walks), (Strings{StringRes::text("secretaryname_7"), StringRes::text("secretaryname_8"),
                                        StringRes::text("secretaryname_9"), StringRes::text("secretaryname_10")}));

    // The portrait goes back to the topics; from the topics it only closes.
    tap(walks->layout().find("icon_women"));
    advance(0.25);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->type(), AssistantView::kTopics);
    advance(0.3);
    tap(menu()->layout().find("icon_women"));
    advance(0.25);
    EXPECT_EQ(menus(), 0);
    EXPECT_TRUE(AssistantGuide::isRunning()) << "closing without a choice keeps the flag";

    // A tap on the mask beside the panel closes too, and nothing starts.
    AssistantGuide::start();
    advance(0.3);
    tapAt({320, 40});
    // Longer than the 1 s block before a step is laid, so an overlay started by mistake would be
    // visible by now.
    advance(1.5);
    EXPECT_EQ(menus(), 0);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(AssistantGuideTest, AWalkthroughItemWithoutARowDoesNothingAfterTheMenuCloses) {
    enterCity();
    AssistantGuide::start();
    // Opened by hand with a step id that has no row. start() has opened a topic menu too, but
    // menu() takes the later child, so the tap goes to this one.
    AssistantView::open(city_, "t", AssistantView::kWalkthroughs, {4242});
    advance(0.3);
    tap(menu()->items()[0]);
    advance(1.5);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(AssistantGuide::curId());
}

TEST_F(AssistantGuideTest, WalkthroughFiveGoesOnWithTheOutskirtsReplyAndEndsWithAnyTabbedWindow) {
    enterCity();
    AssistantGuide::start();
    advance(0.3);
    tap(menu()->items()[0]);
    advance(0.25);
    // The first topic's menu, which holds six walkthroughs.
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(menu()->items().size(), 6u);
    advance(0.3);
    tap(menu()->items()[2]);  // the third walkthrough: step 5
    advance(0.25);
    EXPECT_EQ(menus(), 0);
    EXPECT_FALSE(AssistantGuide::curId()) << "the overlay waits for the 1 s block";
    advance(1.0);
    // curId() is empty while no step is laid, and an empty value never equals a number, so this
    // also checks that a step exists.
    ASSERT_EQ(AssistantGuide::curId(), 5);
    auto five = overlay();
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->getLocalZOrder(), 20);
    const auto hole = five->targetRect();
    // A hole of 150 by 120 around (73, 70) spans x from -2 to 148 and y from 10 to 130, so it
    // reaches slightly past the left edge of the screen.
    EXPECT_NEAR((hole.minX() + hole.maxX()) / 2, 73, 0.5);
    EXPECT_NEAR((hole.minY() + hole.maxY()) / 2, 70, 0.5);
    EXPECT_NEAR(hole.size.width, 150, 0.5);
    EXPECT_NEAR(hole.size.height, 120, 0.5);

    // The tap in the hole works the page switch beneath; its reply ends the step.
    auto outskirtsView = city_->OutSideBg().find<engine::ScrollView>("ScrollView_1");
    ASSERT_NE(outskirtsView, nullptr);
    // Counted before the tap, because only the one request that the tap adds matters.
    const size_t asked = requestsOf("InterfaceAction", "changeOutskirtsInterface").size();
    tap(city_->BottomUI().find("Button_1"));
    // The reply comes from the devserver, so the test pumps until the step has ended instead of
    // advancing a fixed time.
    ASSERT_TRUE(pumpUntil([] { return !AssistantGuide::curId(); }, 600));
    EXPECT_EQ(requestsOf("InterfaceAction", "changeOutskirtsInterface").size(), asked + 1);
    EXPECT_EQ(overlay(), nullptr) << "the step's overlay goes with its end";
    EXPECT_EQ(city_->BgPage, WorldScene::kOutsidePage);
    // Step 6 scrolls the outskirts to their left top corner over 1 s and is
    // laid when the block ends.
    outskirtsView->jumpToPercentBothDirection({100, 100});
    const engine::Vec2 start = outskirtsView->getInnerContainerPosition();
    const engine::Size inner = outskirtsView->getInnerContainerSize(), view = outskirtsView->getContentSize();
    // The container's position is its lower left corner. Its top edge meets the view's top when y
    // is the view height minus the inner height: a view of 1000 over a content of 1500 gives -500.
    const engine::Vec2 corner{0, view.height - inner.height};
    advance(0.5);
    EXPECT_FALSE(AssistantGuide::curId());
    // 0.5 + 0.55 is 1.05 s, just past the block, so the step is missing at the first check and
    // laid at the second.
    advance(0.55);
    ASSERT_EQ(AssistantGuide::curId(), 6);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_NEAR(outskirtsView->getInnerContainerPosition().x, corner.x, 1.0);
    EXPECT_NEAR(outskirtsView->getInnerContainerPosition().y, corner.y, 1.0);
    EXPECT_GT(std::abs(start.x - corner.x) + std::abs(start.y - corner.y), 10.0) << "it did move";

    // Any tabbed window ends the walkthrough; the flag stays until it is abandoned.
    auto window = PanelTabLayer::create(city_, {"T", Strings{"a", "b"}});
    city_->addChild(window);
    EXPECT_FALSE(AssistantGuide::curId());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(AssistantGuide::isRunning());
    // Waits past another block to show that no following step was queued when the window ended
    // this one.
    advance(1.5);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(AssistantGuideTest, ATapOutsideTheHoleAbandonsAndNoLaterEventStartsAStep) {
    enterCity();
    AssistantGuide::start();
    // Starts step 10 directly, without going through the menus.
    AssistantGuide::handle(10);  // the resource bar, ended by the resource window
    advance(1.05);
    ASSERT_NE(overlay(), nullptr);
    tapAt({320, 500});
    EXPECT_EQ(overlay(), nullptr) << "removed at once";
    EXPECT_FALSE(AssistantGuide::isRunning());
    EXPECT_FALSE(AssistantGuide::curId());
    // The very event that would end step 10 and lead to the next; after the abandoning tap it must
    // have no effect.
    NoviceGuide::complete("ResInfo", "0");
    advance(1.5);
    EXPECT_EQ(overlay(), nullptr);

    // A narrator message is dismissed by any tap, which ends the walkthrough too.
    AssistantGuide::start();
    AssistantGuide::handle(11);
    advance(1.05);
    ASSERT_NE(overlay(), nullptr);
    tapAt({320, 568});
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(AssistantGuide::isRunning());
}

TEST_F(AssistantGuideTest, TheGuidesEventSinkCarriesAStepToTheNextAndTheCleanUpStopsIt) {
    enterCity();
    AssistantGuide::start();
    AssistantGuide::handle(10);
    advance(1.05);
    // Both halves of the pair have to match the step's row: the right name with the value "1"
    // leaves step 10 in place.
    NoviceGuide::complete("ResInfo", "1");  // another pair: nothing
    EXPECT_EQ(AssistantGuide::curId(), 10);
    NoviceGuide::complete("ResInfo", "0");
    EXPECT_FALSE(AssistantGuide::curId());
    // The next step waits for a block of its own, so curId() is empty in between and then gives
    // 11.
    advance(1.05);
    EXPECT_EQ(AssistantGuide::curId(), 11);
    // The session clean-up forgets it; an event then does nothing.
    RegisterCleanUp::handle();
    EXPECT_FALSE(AssistantGuide::isRunning());
    EXPECT_FALSE(AssistantGuide::curId());
    AssistantGuide::handle(12);
    // Step 12 is already scheduled here and not yet laid, so the clean-up has to stop the pending
    // start as well as a visible step.
    RegisterCleanUp::handle();  // during the block: the step is not laid
    advance(1.5);
    EXPECT_FALSE(AssistantGuide::curId());
}

TEST_F(AssistantGuideTest, HooksTwentyNineAndThirtyOpenTheirWindowsBeforeTheBlock) {
    enterCity();
    AssistantGuide::start();
    // Each round starts a step and looks for its window without advancing time, which proves that
    // the window opens before the overlay's block.
    for (const auto& [step, window] : {std::pair{29, "ChatMainView"}, std::pair{30, "Ranks"}}) {
        SCOPED_TRACE(step);
        AssistantGuide::handle(step);
        if (step == 29) {
            auto chat = ChatMainView::current();
            ASSERT_NE(chat, nullptr) << "asked at once";
            EXPECT_TRUE(chat->isOpen() && chat->isVisible());
        } else {
            EXPECT_NE(city_->getChildByName(window), nullptr) << "asked at once";
        }
        EXPECT_EQ(overlay(), nullptr);
        advance(1.05);
        auto v = overlay();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getLocalZOrder(), 20);
        // Takes the overlay away, since the next round expects none right after its own handle().
        AssistantGuide::endStep();
    }
}

TEST_F(AssistantGuideTest, EveryWalkthroughHasRowsEndsAndPointsAtAControlOfTheCity) {
    enterCity();
    city_->resetBottomList();
    // Step ids met so far over all topics, so that a step shared by two walkthroughs, or a chain
    // running back into itself, fails.
    std::set<int> seen;
    for (const auto& topic : assistantdata::rows()) {
        for (int first : topic.events) {
            SCOPED_TRACE(first);
            int id = first;
            // Follows next up to 10 steps. A chain of exactly 10 ends with id 0 and passes; a
            // longer one leaves id above 0 and fails the check after the loop.
            for (int guard = 0; id > 0 && guard < 10; ++guard) {
                const auto* row = assistantstepdata::get(id);
                ASSERT_NE(row, nullptr) << id;
                EXPECT_TRUE(seen.insert(id).second) << "step " << id << " in two walkthroughs";
                // Only the first row of a walkthrough has a name of its own, the one a menu can
                // show; the rows after it must hold "0".
                EXPECT_EQ(row->name == "0", id != first) << id;
                if (row->type == assistantstepdata::kNarrator) {
                    EXPECT_EQ(row->next, 0) << "a narrator ends its walkthrough, any tap dismisses it";
                    EXPECT_LT(row->pos.x, 0);
                }
                id = row->next;
            }
            EXPECT_EQ(id, 0) << "the chain ends";
        }
    }
    // Looks at the ids themselves, so a missing row is found even if no walkthrough leads to it.
    for (int id = 1; id <= 39; ++id) EXPECT_NE(assistantstepdata::get(id), nullptr) << id;
    // From step 10 on, every hole stands on a control of the city's head-up display.
    for (const auto& row : assistantstepdata::rows()) {
        if (row.id < 10 || row.type != assistantstepdata::kHole) continue;
        SCOPED_TRACE(row.id);
        ASSERT_FALSE(row.target.empty());
        auto node = targetOf(row.target);
        ASSERT_NE(node, nullptr) << row.target;
        const auto box = node->getWorldBoundingBox();
        // A row's pos is the middle of the hole while Rect takes the lower left corner: (73, 70)
        // with 150 by 120 gives the corner (-2, 10).
        const engine::Rect hole(row.pos.x - row.width / 2, row.pos.y - row.height / 2, row.width, row.height);
        EXPECT_TRUE(hole.containsPoint({(box.minX() + box.maxX()) / 2, (box.minY() + box.maxY()) / 2}))
            << row.target << " at " << (box.minX() + box.maxX()) / 2 << "," << (box.minY() + box.maxY()) / 2;
        // Width of the overlap: the smaller right edge minus the larger left edge. A hole from -2
        // to 148 over a control from 20 to 140 gives 120; the result is negative when they lie
        // apart.
        const float w = std::min(hole.maxX(), box.maxX()) - std::max(hole.minX(), box.minX());
        const float h = std::min(hole.maxY(), box.maxY()) - std::max(hole.minY(), box.minY());
        // Negative sides are raised to 0 first, since two of them would multiply to a positive
        // area. The overlap must cover more than half of the control, so touching it is not
        // enough.
        EXPECT_GT(std::max(0.0f, w) * std::max(0.0f, h), 0.5f * box.size.width * box.size.height) << row.target;
    }
}

}  // namespace

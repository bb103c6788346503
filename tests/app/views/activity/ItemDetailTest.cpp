// The item detail pop-up: what it shows of its record, and closing only once
// its opening pulse has ended.
#include "app/views/activity/ItemDetail.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/support/UiKitFixture.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Both helpers search the scene afresh on each call, so a test sees the pop-up vanish as soon as
// it is removed and holds no stale pointer to it.
class ItemDetailTest : public UiKitFixture {
protected:
    engine::NodePtr popup() { return scene()->getChildByName("ItemDetail"); }
    // Gives null when the pop-up is gone, and also when the node is missing or is not an image.
    // The tests dereference the result directly, so they assert that the pop-up exists first.
    std::shared_ptr<engine::ImageView> image(const char* name) {
        auto p = popup();
        return p ? std::dynamic_pointer_cast<engine::ImageView>(p->seekNodeByName(name)) : nullptr;
    }
};

TEST_F(ItemDetailTest, TheLayoutHasEveryNodeThePopUpFills) {
    // Comparing the list of missing names with an empty one makes a failure print which nodes the
    // layout lacks.
    EXPECT_EQ(engine::LayoutLoader::missingNames(ItemDetail::kLayout,
                                                 {"panel_mask", "panel_bg", "icon_bg", "icon_item", "icon_origional",
                                                  "text_title", "text_count", "text_extra", "text_desc"}),
              std::vector<std::string>{});
}

TEST_F(ItemDetailTest, ShowsThePictureTitleAmountAndDescriptionAboveEverything) {
    scene()->addChild(engine::Node::create(), 500);
    ItemDetail::show(scene(), Json{{"icon", "res/pic/common/item/icon_item85.png"},
                                   {"title", "Gold"},
                                   {"titleColor", {255, 0, 0}},
                                   {"des", "Buys speed-ups."},
                                   {"count", 250},
                                   {"extra", "Bound"}});
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 201);
    EXPECT_EQ(textNamed(popup(), "text_title"), "Gold");
    // The cast is needed to read the colour. The record gives it as red, green and blue, so {255,
    // 0, 0} must come back with r at 255 and g at 0.
    auto title = std::dynamic_pointer_cast<engine::Text>(popup()->seekNodeByName("text_title"));
    EXPECT_EQ(title->getTextColor().r, 255);
    EXPECT_EQ(title->getTextColor().g, 0);
    EXPECT_EQ(textNamed(popup(), "text_desc"), "Buys speed-ups.");
    EXPECT_EQ(textNamed(popup(), "text_extra"), "Bound");
    // The amount is put through the "count" string's template, so the expected text is built the
    // same way instead of being a bare 250.
    EXPECT_EQ(textNamed(popup(), "text_count"), TextTemplate::format(StringRes::text("count"), {250}));
    EXPECT_EQ(image("icon_item")->getImage().name(), "res/pic/common/item/icon_item85.png");
    // Two image nodes share the job of showing the picture, one at a time. Without the "origional"
    // flag it is icon_item, and icon_origional stays hidden.
    EXPECT_TRUE(image("icon_item")->isVisible());
    EXPECT_FALSE(image("icon_origional")->isVisible());
    EXPECT_FALSE(image("icon_bg")->isVisible()) << "no frame asked for";
}

TEST_F(ItemDetailTest, AFrameGoesBehindThePictureAndTheOwnSizeShowsTheOtherImage) {
    // The flag swaps the visible image node, and iconScale is checked on that node. The record has
    // no "extra", which must leave an empty text and not the layout's own wording.
    ItemDetail::show(scene(), Json{{"icon", "res/pic/common/item/icon_item91.png"},
                                   {"bg", "res/pic/common/item/icon_item90.png"},
                                   {"origional", true},
                                   {"iconScale", 0.5},
                                   {"count", 1}});
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(image("icon_bg")->isVisible());
    EXPECT_EQ(image("icon_bg")->getImage().name(), "res/pic/common/item/icon_item90.png");
    EXPECT_FALSE(image("icon_item")->isVisible());
    EXPECT_TRUE(image("icon_origional")->isVisible());
    EXPECT_FLOAT_EQ(image("icon_origional")->getScale(), 0.5f);
    EXPECT_EQ(textNamed(popup(), "text_extra"), "");
}

TEST_F(ItemDetailTest, TheMaskClosesItOnlyOnceTheOpeningPulseHasEnded) {
    ItemDetail::show(scene(), Json{{"icon", "res/pic/common/item/icon_item85.png"}, {"count", 3}});
    ASSERT_NE(popup(), nullptr);
    // The pulse takes 0.25 s; taps on the mask before then do nothing.
    advance(0.1);
    tapAt({20, 20});
    tapAt({20, 20});
    // This brings the time to 0.6 s, well past the pulse. Had an early tap been remembered and
    // acted on later, the pop-up would be gone by now.
    advance(0.5);
    ASSERT_NE(popup(), nullptr) << "closed while it was opening";
    // The panel lies over the mask, so this tap must not reach the mask. Waiting again gives a
    // wrongly started closing pulse time to finish and show up in the check.
    tapAt({320, 568});  // on the panel
    advance(0.5);
    ASSERT_NE(popup(), nullptr) << "a tap on the panel closes nothing";
    // The same point that was ignored during the opening now works. The node stays in the scene
    // while the closing pulse runs, and is removed once time has advanced.
    tapAt({20, 20});
    EXPECT_NE(popup(), nullptr) << "the closing pulse plays first";
    advance(0.5);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(ItemDetailTest, NoParentOpensNothingWithALogLine) {
    // With a null parent there is no scene node to inspect, so the log line is the evidence that
    // the call returned in an orderly way.
    ItemDetail::show(nullptr, Json::object());
    EXPECT_TRUE(logContains("ItemDetail: no parent"));
}

}  // namespace

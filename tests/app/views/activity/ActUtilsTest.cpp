// The reward icons: what each reward kind shows, the framed whole part with
// its full-size count label, fragments, the count label's names, data-only
// records, the tap that opens the detail, and the one-line text.
#include "app/views/activity/ActUtils.h"

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/ItemDetail.h"
#include "engine/ImageView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

constexpr int kPurpleWholePart = 12;  // part type 4, quality 3
constexpr int kFragment = 129;        // part type 5

// The baseId and num form of a reward. The Kessa calls are also given records with templateId and
// count instead.
Json reward(int type, int id, int num) { return {{"type", type}, {"baseId", id}, {"num", num}}; }

class ActUtilsTest : public ActivityFixture {
protected:
    // An icon of 100 x 100 at (200, 300) in a cell, with a count label named `label` at (80, 10).
    std::shared_ptr<engine::ImageView> icon(const char* label = "num_desc") {
        // Each call makes a new cell and points the member at it, so cell belongs to the latest
        // icon only.
        cell = engine::Node::create();
        scene()->addChild(cell);
        auto i = engine::ImageView::create();
        // Keeps the size set below from giving way to the picture's own size. The frame width and
        // the label offset in the tests count on 100.
        i->ignoreContentAdaptWithSize(false);
        i->setContentSize({100, 100});
        i->setPosition({200, 300});
        cell->addChild(i);
        // A null name builds an icon without any count label.
        if (label) {
            auto t = engine::Text::create("", "", 20);
            t->setName(label);
            t->setPosition({80, 10});
            i->addChild(t);
        }
        return i;
    }
    // The marker keeps a node that is no Text apart from a Text with an empty string.
    static std::string label(const engine::NodePtr& n) {
        auto t = engine::nodeCast<engine::Text>(n);
        return t ? t->getString() : "<none>";
    }
    engine::NodePtr cell;
};

// Expected values come from the same tables and string ids the game uses, so a changed table row
// does not break the test.
TEST_F(ActUtilsTest, EachRewardKindShowsItsPictureTitleAndDescription) {
    const gItem::Row* item = gItem::get(1);
    const Tank::Row* unit = Tank::get(1);
    const parts::Row* part = parts::get(kFragment);
    ASSERT_TRUE(item && unit && part);
    struct Case {
        int type;
        int id;
        std::string icon, title, des;
    };
    // Items and units store string ids, and a unit's description is also formatted with its load.
    // Parts hold their texts directly. Kinds without a row of their own use baseId 0 and fixed
    // string ids.
    const Case cases[] = {
        {1, 1, item->icon, StringRes::text(item->name), StringRes::text(item->desc)},
        {2, 1, unit->icon, StringRes::text(unit->name), StringRes::format(unit->dec, unit->load)},
        {3, 0, ResIconCfg::path("prestige"), StringRes::text("prestige"), StringRes::text("Task_Description_115")},
        {4, 0, ResIconCfg::path("gold"), StringRes::text("coin"), StringRes::text("golddes")},
        {5, kFragment, part->icon, part->name, part->decript},
        {6, 0, ResIconCfg::path("honor"), StringRes::text("rank_title_3"), StringRes::text("help_des29")},
        {7, 0, ResIconCfg::path("ferrum"), StringRes::text("iron_ore"), StringRes::text("iron_ore")},
        {8, 0, ResIconCfg::path("oil"), StringRes::text("oil"), StringRes::text("oil")},
        {9, 0, ResIconCfg::path("lead"), StringRes::text("vanadium"), StringRes::text("vanadium")},
        {10, 0, ResIconCfg::path("titanium"), StringRes::text("titanium"), StringRes::text("titanium")},
        {11, 0, ResIconCfg::path("crystal"), StringRes::text("crystal"), StringRes::text("crystal")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.type));
        // Without this check, an empty expected path would match an icon that was never set.
        EXPECT_FALSE(c.icon.empty());
        auto i = icon();
        const Json info = ActUtils::initSignItem(i, reward(c.type, c.id, 7));
        EXPECT_EQ(info["icon"], c.icon);
        EXPECT_EQ(info["title"], c.title);
        EXPECT_EQ(info["des"], c.des);
        EXPECT_EQ(info["count"], 7);
        EXPECT_EQ(i->getImage().name(), c.icon);
        // Takes this round's icon off the scene before the next one is added.
        cell->removeFromParent();
    }
    // describe gives the record straight from the reward, with no icon involved.
    EXPECT_TRUE(ActUtils::describe(reward(2, 1, 1)).contains("titleColor")) << "units carry their grade's colour";
}

// The icon shrinks to 0.75 and a child would shrink with it, so the label is moved to the cell,
// where it keeps its size.
TEST_F(ActUtilsTest, AWholePartIsScaledIntoItsQualityFrameAndItsLabelKeepsItsFullSize) {
    const parts::Row* part = parts::get(kPurpleWholePart);
    ASSERT_TRUE(part && part->type == 4 && part->que == 3);
    auto i = icon();
    // Fetched before the call, because afterwards the label is no longer a child of the icon and a
    // lookup there would miss it.
    auto count = i->getChildByName("num_desc");
    const Json info = ActUtils::initSignItem(i, reward(5, kPurpleWholePart, 2));
    EXPECT_FLOAT_EQ(i->getScale(), 0.75f);
    EXPECT_EQ(info["bg"], std::string(PartsQualityCfg::get(3)->icon));
    auto frame = cell->getChildByName(ActUtils::kFrameName);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize().width, 100);
    EXPECT_EQ(frame->getPosition(), (engine::Vec2{200, 300}));
    // Frame, icon and label end up as siblings in the cell, so their local order decides what
    // covers what: frame, then icon, then label.
    EXPECT_LT(frame->getLocalZOrder(), i->getLocalZOrder());
    // The label left the icon for the cell: at the icon's place less half its size, plus its own offset.
    EXPECT_EQ(count->getParent(), cell.get());
    // This gives (230, 260). Half of the unscaled 100 is taken off; half of the scaled 75 would
    // put the label elsewhere.
    EXPECT_EQ(count->getPosition(), (engine::Vec2{200 - 50 + 80, 300 - 50 + 10}));
    EXPECT_EQ(label(count), "x2");
    EXPECT_GT(count->getLocalZOrder(), i->getLocalZOrder());
}

// Scale and frame depend on the part being whole, but the label's move applies to both sorts of
// part.
TEST_F(ActUtilsTest, AFragmentIsNotScaledNorFramedButItsLabelStillMovesOut) {
    auto i = icon();
    // Held from before the call for the same reason as with a whole part: the label changes its
    // parent.
    auto count = i->getChildByName("num_desc");
    const Json info = ActUtils::initSignItem(i, reward(5, kFragment, 9));
    EXPECT_FLOAT_EQ(i->getScale(), 1.0f);
    EXPECT_FALSE(info.contains("bg"));
    EXPECT_EQ(cell->getChildByName(ActUtils::kFrameName), nullptr);
    EXPECT_EQ(count->getParent(), cell.get());
}

// For kinds other than parts the label stays inside the icon, so it can be looked up there after
// the call.
TEST_F(ActUtilsTest, TheCountLabelIsFoundByItsStandardNameOrByTextNodeName) {
    auto i = icon("num_info");
    // "num_info" is passed along in the reward itself, through textNodeName.
    ActUtils::initSignItem(i, Json{{"type", 4}, {"baseId", 0}, {"num", 30}, {"textNodeName", "num_info"}});
    EXPECT_EQ(label(i->getChildByName("num_info")), "x30");

    auto k = icon("text_num");
    // Here the record names no label, so "text_num" has to be found without help.
    ActUtils::initSignItemKessa(k, Json{{"type", 8}, {"templateId", 0}, {"count", 5000}});
    EXPECT_EQ(label(k->getChildByName("text_num")), "x5000");

    // An icon without a label is valid input: the picture is still set and there is simply no
    // count to write.
    auto bare = icon(nullptr);
    ActUtils::initSignItem(bare, reward(4, 0, 1));
    EXPECT_EQ(bare->getImage().name(), ResIconCfg::path("gold")) << "only the picture and the tap";
}

// With the first option set to true the icon may be null, since only the record is wanted.
TEST_F(ActUtilsTest, ADataOnlyCallReturnsTheRecordAndTouchesNoWidget) {
    const Json info = ActUtils::initSignItem(nullptr, reward(5, kPurpleWholePart, 1), {true, ""});
    EXPECT_EQ(info["bg"], std::string(PartsQualityCfg::get(3)->icon));
    auto i = icon();
    // The same reward on a real icon would normally give scale 0.75 and a frame, so scale 1 and no
    // frame show that the icon was left alone.
    ActUtils::initSignItem(i, reward(5, kPurpleWholePart, 1), {true, ""});
    EXPECT_FLOAT_EQ(i->getScale(), 1.0f);
    EXPECT_EQ(cell->getChildByName(ActUtils::kFrameName), nullptr);
}

// The detail is looked up on the scene and not in the icon's cell, because the fixture makes that
// scene the city.
TEST_F(ActUtilsTest, ATapOnTheIconOpensTheDetailOnTheCity) {
    auto i = icon();
    ActUtils::initSignItem(i, reward(4, 0, 250));
    tap(i);
    auto detail = scene()->getChildByName(ItemDetail::kName);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textNamed(detail, "text_title"), StringRes::text("coin"));
}

// One list may mix both key forms: the first entry uses baseId and num, the second templateId and
// count.
TEST_F(ActUtilsTest, TheOneLineTextJoinsNameAndAmountWithNothingBetweenAndSkipsOtherKinds) {
    EXPECT_EQ(ActUtils::getItemStrKessa(Json::array({reward(4, 0, 100), Json{{"type", 8}, {"templateId", 0}, {"count", 5000}}})),
              StringRes::text("coin") + "x100" + StringRes::text("oil") + "x5000");
    // Kinds 16 and 12 add neither name nor amount, so a list of only such kinds gives an empty
    // string, just as an empty list does.
    EXPECT_EQ(ActUtils::getItemStrKessa(Json::array({reward(16, 0, 5), reward(12, 0, 9)})), "");
    EXPECT_EQ(ActUtils::getItemStrKessa(Json::array()), "");
}

}  // namespace

// The part upgrade window against the devserver: the demo role's parts, a
// strengthen with each reply state and a reform with and without the keep box.
#include <gtest/gtest.h>

#include <atomic>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/AccessoryItem.h"
#include "app/net/Connect.h"
#include "app/views/accessories/AddAttributeView.h"
#include "app/views/accessories/RemakeView.h"
#include "app/views/accessories/StrengthView.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/Parts.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/TextField.h"

namespace {

// The demo role: level 23, VIP 3 (0.1 added to the chance), 80000 crystal;
// part 7002 is template 5 (blue, slot 1) at strengthen 2 and reform 1; 3
// toolboxes, 6 restore drawings, 40 blueprints, 60 minerals, 300 drills,
// 20000 components.
class AddAttributeFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
        devserver::installPartsHandlers(server(), [r = roll] { return r->load(); });
        bool loaded = false;
        Connect::sendMsg("PartsAction", "openPartsState", Json(), [&loaded](const Json& state) {
            AccessoryItem::instance().initAll(state);
            loaded = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return loaded; }));
    }
    void TearDown() override {
        if (window) window->removeFromParent();
        window.reset();
        city.reset();
        AccessoryItem::instance().clear();
        clearGameTables();
        CityFixture::TearDown();
    }
    void open(int64_t id, int tab) {
        part = AccessoryItem::instance().getById(id);
        ASSERT_NE(part, nullptr);
        window = AddAttributeView::open(
            city, part, [this] { ++closed; }, tab);
        ASSERT_NE(window, nullptr);
    }
    std::string pageText(const engine::LayoutResult& page, const char* name) { return textNamed(page.root, name); }
    void setCrystal(int64_t crystal) {
        server().world().patchPlayerInfo(10001, {{"crystal", crystal}});
        pd()->setBasicField("crystal", crystal);
    }
    // Waits for the reply of a request just sent: the toast it ends with.
    bool replied(size_t toastsBefore) {
        return pumpUntil([&] { return toasts().size() > toastsBefore; });
    }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<AddAttributeView> window;
    PartPtr part;
    int closed = 0;
    std::shared_ptr<std::atomic<double>> roll = std::make_shared<std::atomic<double>>(0.5);
};

TEST_F(AddAttributeFlowTest, StrengthenStatesUpdateCrystalAndToolboxesAndResetTheSelection) {
    setCrystal(500000);
    // VIP 0: no VIP bonus, so the chance of this part stays below 1.
    server().world().patchPlayerInfo(10001, {{"vipLv", 0}});
    pd()->setBasicField("vipLv", 0);
    open(7002, AddAttributeView::kStrengthTab);
    auto& page = *window->strengthPage();
    EXPECT_TRUE(page.root()->isVisible());
    EXPECT_FALSE(window->remakePage()->root()->isVisible());
    EXPECT_EQ(page.owned(), 3);
    EXPECT_EQ(pageText(page.layout(), "Text_own_count"), "3");
    // Level 2 of a blue part: (1 - 0.045) x 0.95 = 0.90725.
    EXPECT_EQ(pageText(page.layout(), "Text_chance"), StringRes::format("succ_scale", "90.725"));
    EXPECT_EQ(pageText(page.layout(), "Text_crystal"), StringRes::format("ownAndneed_crystal", "500.0K", "44.0K"));

    tap(page.layout().find("Button_plus"));
    tap(page.layout().find("Button_plus"));
    EXPECT_EQ(page.selected(), 2);
    EXPECT_EQ(pageText(page.layout(), "Text_chance"), StringRes::format("succ_scale", "100"));
    // Typing: above the owned count puts the selection back; a count within it selects it.
    page.typed("5");
    EXPECT_EQ(page.selected(), 2);
    EXPECT_EQ(page.layout().find<engine::TextField>("TextField_count")->getString(), "2");
    page.typed("1");
    EXPECT_EQ(page.selected(), 1);
    page.typed("x");
    EXPECT_EQ(page.selected(), 1);

    struct Step {
        const char* name;
        double roll;
        int plus;                        // toolboxes added before the attempt
        std::optional<int> forcedState;  // a reply state the devserver does not send by itself
        std::string toast;
        int64_t strLv, crystal, boxes;
    };
    const Step steps[] = {
        // One toolbox selected by typing: 0.95725 misses 0.9999.
        {"a failed roll", 0.9999, 0, std::nullopt, StringRes::text("fail_strength"), 2, 456000, 2},
        {"a won roll", 0.0, 1, std::nullopt, StringRes::text("succ_strength"), 3, 412000, 1},
        {"state 2", 0.0, 0, 2, StringRes::text("text_world00034"), 3, 4321, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        roll->store(s.roll);
        if (s.forcedState) {
            server().setHandler("PartsAction", "strengthenParts", [state = *s.forcedState](const auto&) {
                return devserver::Reply::ok({{"state", state}, {"crystal", 4321}, {"boxCount", 0}});
            });
        }
        for (int k = 0; k < s.plus; ++k) tap(page.layout().find("Button_plus"));
        const size_t before = toasts().size();
        tap(page.layout().find("Button_strength"));
        ASSERT_TRUE(replied(before));
        EXPECT_EQ(toasts().back(), s.toast);
        EXPECT_EQ(part->strLv, s.strLv);
        EXPECT_EQ(pd()->basic().crystal, s.crystal);
        EXPECT_EQ(AccessoryItem::instance().countOf(243), s.boxes);
        EXPECT_EQ(page.owned(), s.boxes);
        EXPECT_EQ(page.selected(), 0);
    }

    // A part at the player's level is refused before anything is sent.
    pd()->setBasicField("lv", 3);
    const size_t before = toasts().size();
    tap(page.layout().find("Button_strength"));
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(toasts().back(), StringRes::text("rolelv_unenough_str"));
    // With no toolbox the plus button shows the toolbox's card and selects nothing.
    tap(page.layout().find("Button_plus"));
    EXPECT_EQ(page.selected(), 0);
    EXPECT_NE(PromptView::currentPage(), nullptr);

    window->close();
    EXPECT_EQ(closed, 1);
}

TEST_F(AddAttributeFlowTest, NotEnoughCrystalIsRefusedAndTheMaximumHidesTheButton) {
    setCrystal(1000);
    open(7002, AddAttributeView::kStrengthTab);
    auto& page = *window->strengthPage();
    EXPECT_FALSE(page.coversPrice());
    const size_t before = toasts().size();
    tap(page.layout().find("Button_strength"));
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(toasts().back(), StringRes::text("crystal_unenougth"));
    part->strLv = part->data->strengthlv;
    page.update();
    EXPECT_FALSE(page.layout().find("Button_strength")->isVisible());
    EXPECT_TRUE(page.layout().find("Text_isMaxLv")->isVisible());
}

TEST_F(AddAttributeFlowTest, ReformShowsTheLossKeepsWithDrawingsAndStoresTheReply) {
    open(7002, AddAttributeView::kReformTab);
    auto& page = *window->remakePage();
    EXPECT_TRUE(page.root()->isVisible());
    // Strengthen 2 lost unless kept: 0.1 - 2 x 0.0125 = 7.5 %.
    EXPECT_EQ(pageText(page.layout(), "Text_strength_add"), "  ↓ -2");
    EXPECT_EQ(pageText(page.layout(), "Text_reform_add"), "  ↑ +1");
    EXPECT_EQ(pageText(page.layout(), "Text_attr_add_1"), "  ↑ +7.5%");
    EXPECT_EQ(pageText(page.layout(), "Text_own_count"), StringRes::format("own_count", 6));
    EXPECT_EQ(textNamed(page.layout().find("Image_blueprint"), "Text_need"), StringRes::format("ownAndneed", 40, 20));
    tap(page.layout().find("CheckBox_keep"));
    EXPECT_TRUE(page.keep());
    EXPECT_EQ(pageText(page.layout(), "Text_strength_add"), "  ");
    EXPECT_EQ(pageText(page.layout(), "Text_attr_add_1"), "  ↑ +10%");

    tap(page.layout().find("Button_reform"));
    ASSERT_TRUE(pumpUntil([&] { return part->relv == 2; }));
    EXPECT_EQ(part->strLv, 2);
    auto& store = AccessoryItem::instance();
    EXPECT_EQ(std::vector<int64_t>(
                  {store.countOf(238), store.countOf(239), store.countOf(240), store.countOf(241), store.countOf(242)}),
              std::vector<int64_t>({20, 20, 100, 10000, 1}));
    // The refresh unticks the box; with one drawing it cannot be ticked again.
    EXPECT_FALSE(page.keep());
    tap(page.layout().find("CheckBox_keep"));
    EXPECT_FALSE(page.keep());
    EXPECT_FALSE(page.layout().find<engine::CheckBox>("CheckBox_keep")->isSelected());

    // Without the box the reply's lower strengthen level is stored as it comes.
    store.getByDataId(238)->count = 1000;
    store.getByDataId(239)->count = 1000;
    store.getByDataId(240)->count = 1000;
    store.getByDataId(241)->count = 100000;
    server().world().patchInterface(
        10001,
        {{"partsState",
          {{"partsVOs",
            Json::array({{{"id", 7002}, {"templateId", 5}, {"eq", false}, {"strLv", 2}, {"relv", 2}, {"count", 1}},
                         {{"id", 7201}, {"templateId", 238}, {"count", 1000}},
                         {{"id", 7202}, {"templateId", 239}, {"count", 1000}},
                         {{"id", 7203}, {"templateId", 240}, {"count", 1000}},
                         {{"id", 7204}, {"templateId", 241}, {"count", 100000}}})},
           {"crystalVO", Json::object()}}}});
    page.update();
    tap(page.layout().find("Button_reform"));
    ASSERT_TRUE(pumpUntil([&] { return part->relv == 3; }));
    EXPECT_EQ(part->strLv, 0);
}

TEST_F(AddAttributeFlowTest, ShortMaterialsAndTheLevelAreToastedInOrder) {
    auto& store = AccessoryItem::instance();
    // Part 7002 needs 20 blueprints, 40 minerals, 200 drills and 10000 components.
    store.getByDataId(239)->count = 39;
    store.getByDataId(241)->count = 9999;
    open(7002, AddAttributeView::kReformTab);
    auto& page = *window->remakePage();
    EXPECT_FALSE(page.coversPrice());
    const std::string want =
        parts::get(239)->name + "," + parts::get(241)->name + "," + StringRes::text("re_cost_unenough");
    size_t before = toasts().size();
    tap(page.layout().find("Button_reform"));
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(toasts().back(), want);
    // The keep box takes 5 restore drawings: 4 are not enough.
    for (const auto& [drawings, ticks] : {std::pair{4, false}, std::pair{5, true}}) {
        store.getByDataId(242)->count = drawings;
        page.update();
        tap(page.layout().find("CheckBox_keep"));
        EXPECT_EQ(page.keep(), ticks) << drawings;
    }
    pd()->setBasicField("lv", 1);
    before = toasts().size();
    tap(page.layout().find("Button_reform"));
    ASSERT_EQ(toasts().size(), before + 1);
    EXPECT_EQ(toasts().back(), StringRes::text("rolelv_unenough_re"));
    EXPECT_EQ(part->relv, 1);
}

}  // namespace

// The science centre's research against the devserver: a research started,
// sped up and the next level finished at once, from the tap to the state the
// replies leave on both sides.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/net/ReplyCache.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceStudyView.h"
#include "engine/Button.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// The demo role: science centre 9 (its upgrade running), VIP 3, prestige 4,
// 1,860 gold with 5 free, crystal 80,000, oil 150,000, lead 60,000.
class ResearchFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        ScienceStudyView::resetForTests();
        Singleton::clear();
    }
    void TearDown() override {
        city.reset();
        ScienceStudyView::resetForTests();
        Singleton::clear();
        clearGameTables();
        CityFixture::TearDown();
    }
    void settle() {
        pumpUntil([this] { return waitLayers() == 0 && !PromptView::currentPage(); }, 300);
    }

    // The science centre's window as the map's tap opens it, on the research tab.
    std::shared_ptr<PanelTabLayer> openResearch() {
        Buildings::enter(&building(5), city);
        std::shared_ptr<PanelTabLayer> window;
        for (const auto& c : city->getChildren()) {
            if (auto w = std::dynamic_pointer_cast<PanelTabLayer>(c); w && w->getChildByName("ScienceStudyView")) {
                window = w;
            }
        }
        EXPECT_NE(window, nullptr);
        if (window) window->setTabSelect(2);
        return window;
    }
    static WidgetPtr row(size_t i) {
        const auto& items = ScienceStudyView::ui()->list->getItems();
        return i < items.size() ? items[i] : nullptr;
    }
    static std::string name(size_t i) { return textNamed(row(i), "Text_name"); }
    void tapRow(size_t i, const char* button) {
        auto b = row(i) ? engine::nodeCast<engine::Button>(row(i)->seekNodeByName(button)) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled() && b->isBright()) << button;
        tap(b);
    }
    // The role's stored technology of a type.
    Json stored(int type) {
        const Json body = server().world().interfaceOf(10001).value_or(Json::object());
        for (const auto& t : body.value("technologies", Json::array())) {
            if (t.value("type", 0) == type) return t;
        }
        return Json();
    }
    size_t sentToServer(const char* method) { return requestsOf("TechnologyAction", method).size(); }

    std::shared_ptr<WorldScene> city;
};

TEST_F(ResearchFlowTest, AResearchStartedSpedUpAndTheNextLevelFinishedAtOnce) {
    city = enter();
    settle();
    openResearch();
    ASSERT_TRUE(pumpUntil([&] { return name(0) == "铅矿开采0级"; }));
    EXPECT_EQ(sentToServer("getTechnologyList"), 1u);
    const BasicData before = pd()->basic();

    // Level 1 with the centre at 9: 125 s; its resources go when it starts.
    tapRow(0, "Button_build");
    ASSERT_TRUE(pumpUntil([&] { return name(0) == "铅矿开采0级->1级"; }));
    EXPECT_EQ(requestsOf("TechnologyAction", "techLvUp").back().data, (Json{{"type", 1}}));
    EXPECT_EQ(stored(1)["state"], 1);
    EXPECT_EQ(pd()->basic().crystal, before.crystal - 19);
    EXPECT_EQ(pd()->basic().oil, before.oil - 114);
    EXPECT_EQ(pd()->basic().lead, before.lead - 76);
    EXPECT_EQ(textNamed(row(0), "Text_gold"), "0") << "3 gold, within the free 5";

    // Free: sent without a question, and the toast names the technology.
    settle();
    tapRow(0, "Button_at_once");
    ASSERT_TRUE(pumpUntil([&] { return name(0) == "铅矿开采1级"; }));
    EXPECT_EQ(stored(1)["lv"], 1);
    EXPECT_EQ(toasts().back(), "铅矿开采研究完成");
    EXPECT_EQ(pd()->basic().gold, before.gold);

    // Level 2 at once: 352 s are 6 gold, asked first; its resources go too.
    settle();
    EXPECT_EQ(textNamed(row(0), "Text_gold"), "6");
    tapRow(0, "Button_at_once");
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr);
    tap(page->findByPath("panel_mask/panel_bg/btn_confirm"));
    ASSERT_TRUE(pumpUntil([&] { return name(0) == "铅矿开采2级"; }));
    EXPECT_EQ(stored(1)["lv"], 2);
    EXPECT_EQ(stored(1)["state"], 2);
    EXPECT_EQ(pd()->basic().gold, before.gold - 6);
    EXPECT_EQ(pd()->basic().crystal, before.crystal - 19 - 146);
    EXPECT_EQ(pd()->basic().oil, before.oil - 114 - 859);
    EXPECT_EQ(server().world().playerInfo(10001)->value("gold", 0), before.gold - 6);
}

TEST_F(ResearchFlowTest, AQueueFilledOnTheServerAnswersWithoutStartingAndTheTabStaysAsItWas) {
    // The client's list is stale: it knows of no research, the server's queue
    // (VIP 3: three) is full.
    Json body = *server().world().interfaceOf(10001);
    body["technologies"] = Json::array();
    for (int type : {2, 3, 4}) {
        body["technologies"].push_back({{"type", type},
                                        {"lv", 0},
                                        {"state", type == 2 ? 1 : 0},
                                        {"totalTime", 100},
                                        {"remainTime", 100},
                                        {"order", type}});
    }
    city = enter();
    settle();
    Singleton::set(
        ScienceStudyView::kAction, ScienceStudyView::kListMethod,
        {{"techs", Json::array({{{"type", 1}, {"lv", 0}, {"state", 2}, {"remainTime", 125}, {"totalTime", 125}}})}});
    server().world().setInterface(10001, body);
    openResearch();
    const auto shownBefore = toasts();
    tapRow(0, "Button_build");
    ASSERT_TRUE(pumpUntil([&] { return sentToServer("techLvUp") == 1 && waitLayers() == 0; }));
    pumpUntil([] { return false; }, 15);
    EXPECT_EQ(name(0), "铅矿开采0级");
    EXPECT_TRUE(stored(1).is_null() || stored(1)["state"] == 2) << stored(1);
    EXPECT_EQ(toasts(), shownBefore);
}

}  // namespace

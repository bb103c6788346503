#include "app/views/kit/CityView.h"

#include <gtest/gtest.h>

#include "app/support/UiKitFixture.h"

// The windows' city interface, as the screens' registry fills it: a scene
// standing in for the city (as window tests use) parents windows and gets
// the base reload, but has no pages to switch.
class CityViewTest : public UiKitFixture {
protected:
    void TearDown() override {
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }
};

TEST_F(CityViewTest, AStandInSceneGetsTheBaseReloadButNoPages) {
    gWorldScene = scene();
    EXPECT_EQ(CityView::scene(), scene());
    EXPECT_EQ(CityView::city(), nullptr);
    EXPECT_EQ(CityView::page(), CityView::kNoPage);
    CityView::showPage(CityView::kOutsidePage);
    CityView::toField();
    EXPECT_TRUE(sent.empty());

    for (bool wait : {true, false}) {
        sent.clear();
        CityView::reloadBase(wait);
        ASSERT_EQ(sent.size(), 1u) << wait;
        EXPECT_EQ(sent[0].action, "InterfaceAction");
        EXPECT_EQ(sent[0].method, "loadInterface");
        EXPECT_EQ(sent[0].isShowUI, wait);
    }
}

TEST_F(CityViewTest, WithoutACityNothingIsAsked) {
    gWorldScene.reset();
    EXPECT_EQ(CityView::scene(), nullptr);
    CityView::reloadBase();
    CityView::showPage(CityView::kBasePage);
    EXPECT_TRUE(sent.empty());
}

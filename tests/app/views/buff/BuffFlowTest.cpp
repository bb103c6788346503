// The buff and warehouse windows in the city against the devserver: opened by
// their city buttons, an item bought and used, and the city refreshed when
// the buff window goes.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/util/StringTemp.h"
#include "app/views/buff/BuffInfo.h"
#include "app/views/buff/ResInfo.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

class BuffFlowTest : public CityWindowFixture {};

TEST_F(BuffFlowTest, TheBuffButtonOpensTheServersListAndABoughtItemLengthensItsBuff) {
    tap(city->MiddleUI().find("Button_L1"));
    ASSERT_TRUE(pumpUntil([this] { return windowOnCity<BuffInfo>() != nullptr; }));
    auto window = windowOnCity<BuffInfo>();
    advance(0.4);
    settle();
    // The running iron-ore boost first, the army group's territory-war buff last.
    const auto rows = window->rowBuffs();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), 2);
    EXPECT_EQ(rows.back(), 10);
    EXPECT_EQ(textAt(window->rowOf(10), "text_time"), "已激活");

    tap(window->rowOf(2));
    advance(0.3);
    auto list = window->listView();
    auto panel = list->getItem(list->getIndex(window->rowOf(2)) + 1);
    ASSERT_EQ(panel->getName(), "content_dtl");
    auto plain = panel->getChildren()[0];  // the iron-ore boost, 18 gold
    tap(plain->seekNodeByName("btn_buy"));
    ASSERT_NE(PromptView::currentPage(), nullptr);
    tap(PromptView::currentPage()->findByPath("Button_ok"));
    ASSERT_TRUE(pumpUntil([this] { return requestsOf("BuffAction", "openBuff").size() == 2; }));
    settle();
    EXPECT_EQ(server().world().playerInfo(10001)->value("gold", 0), 1860 - 18);
    EXPECT_EQ(pd()->basic().gold, 1860 - 18);
    EXPECT_EQ(window->rowBuffs(), rows);
    // A day more than the 1800 s it had (less the moments the test has run).
    const std::string shown = textAt(window->rowOf(2), "text_time");
    EXPECT_EQ(shown.substr(0, 4), "1d0h") << shown;

    const size_t shortcuts = requestsOf("InterfaceAction", "getShortcutInfo").size();
    const size_t tips = requestsOf("InterfaceAction", "getGametips").size();
    tap(window->findByPath("node_bg/btn_close"));
    advance(0.4);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        return requestsOf("InterfaceAction", "getShortcutInfo").size() == shortcuts + 1 &&
               requestsOf("InterfaceAction", "getGametips").size() == tips + 1;
    }));
}

TEST_F(BuffFlowTest, TheResourceButtonOpensTheWarehouseOnTheRecordAndAUseReloadsIt) {
    tap(city->topUI().find("Button_1"));
    auto window = windowOnCity<ResInfo>();
    ASSERT_NE(window, nullptr);
    advance(0.4);
    auto list = window->listView();
    ASSERT_EQ(list->getItemCount(), 6u);
    EXPECT_EQ(textAt(list->getItem(1)->getChildByName("barBg"), "text_time"), "80.0K/200.0K");

    // A getPlayerInfo brings the record's items in line with the server's bag.
    bool applied = false;
    Connect::sendMsg(
        "PlayerAction", "getPlayerInfo", Json::object(),
        [&applied](const Json& info) {
            PlayerData::getInstanse()->applyPlayerInfo(info);
            applied = true;
        },
        false);
    // The reply itself, not only its arrival at the server: a slow run reads it frames later.
    ASSERT_TRUE(pumpUntil([&applied] { return applied; }));
    settle();
    window->expandIndex(1);  // crystal
    advance(0.3);
    auto pack = list->getItem(2)->getChildren()[1];  // 10K crystal, one held
    EXPECT_EQ(textAt(pack, "text_num"), "拥有：1");
    tap(pack->seekNodeByName("btn_use"));
    ASSERT_TRUE(pumpUntil([this] { return requestsOf("PlayerAction", "getPlayerInfo").size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return pd()->basic().crystal == 90000; }));
    EXPECT_EQ(textAt(list->getItem(1)->getChildByName("barBg"), "text_time"), "90.0K/200.0K");
    EXPECT_EQ(textAt(pack, "text_num"), "拥有：0");

    ResInfo::close();
    advance(0.4);
    EXPECT_EQ(window->getParent(), nullptr);
}

}  // namespace

// A button the game turns off is drawn grey on screen: the player window's
// command level-up, off while the commander stands at the player's level.

#include <cstdlib>
#include <memory>

#include "WindowFixture.h"
#include "app/NotificationNode.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/ScreenHooks.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/ScreenRegistry.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"

namespace {

class WindowDisabledLookTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the steps below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        auto& files = engine::FileUtils::getInstance();
        files.addSearchPath("res/");
        files.addSearchPath("src/");
        director().setNotificationNode(notification::create());
        // Statics outlive a test, so what an earlier one left is cleared here and again in
        // TearDown.
        StringRes::reset();
        PromptView::CurrentView.reset();
        PlayerData::Relese();
        registerScreenHooks();
        Connect::setSink([](const Connect::Request&) {});
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
        ViewManager::reset();
        gWorldScene = scene();
    }
    void TearDown() override {
        // The window leaves the scene before the managers and the player data are reset.
        if (playerWindow_) playerWindow_->removeFromParent();
        playerWindow_.reset();
        gWorldScene.reset();
        ViewManager::reset();
        Connect::setSink({});
        Connect::closeLoad();
        ScreenHooks::reset();
        PlayerData::Relese();
        PromptView::CurrentView.reset();
        StringRes::reset();
        WindowFixture::TearDown();
    }
    // Per hundred of the button's pixels beside its title (the middle rows,
    // the left and right fifths inside the rounded ends) that are grey.
    static int greyShare(const Picture& pic, const SDL_Rect& r) {
        int grey = 0, all = 0;
        // In a 160 x 40 button this covers rows 10 to 29 and columns 10 to 32 and 128 to 149, so
        // 900 pixels.
        for (int y = r.y + r.h / 4; y < r.y + r.h * 3 / 4; ++y) {
            for (int x = r.x + r.w / 16; x < r.x + r.w * 15 / 16; ++x) {
                if (x > r.x + r.w / 5 && x < r.x + r.w * 4 / 5) continue;
                const uint32_t p = pic.at(x, y);
                ++all;
                // Grey means neighbouring channels at most 3 apart, so black and white count too:
                // (100, 103, 106) is grey, (100, 104, 104) is not.
                grey += std::abs(Picture::red(p) - Picture::green(p)) <= 3 &&
                        std::abs(Picture::green(p) - Picture::blue(p)) <= 3;
            }
        }
        return all ? grey * 100 / all : 0;
    }
    // Opens the player window anew for a level 10 player with the given commander level and
    // returns its button, or null when the window or its section is not found. The data is set
    // before the window is created, and the previous window is taken down first.
    std::shared_ptr<engine::Button> levelUpButton(int commandLv) {
        engine::Json record{{"name", "Rommel"},    {"lv", 10},      {"exp", 10},
                            {"expMax", 100},       {"energy", 50},  {"commandLv", commandLv},
                            {"commandBookId", 43}, {"prestige", 1}, {"preMax", 100},
                            {"armyCount", 40}};
        PlayerData::getInstanse()->basicData = record;
        if (playerWindow_) playerWindow_->removeFromParent();
        playerWindow_ = PlayerInfo::create(scene(), 0);
        scene()->addChild(playerWindow_);
        advance(1);  // past the window's opening
        auto info = std::dynamic_pointer_cast<PlayerInfo>(playerWindow_);
        auto command = info ? info->section(3) : nullptr;
        return command ? engine::nodeCast<engine::Button>(command->seekNodeByName("upCommandLv")) : nullptr;
    }
    engine::NodePtr playerWindow_;
};

TEST_F(WindowDisabledLookTest, ThePlayerWindowsLevelUpIsGreyWhileItIsOff) {
    struct Case {
        int commandLv;
        bool on;
    };
    // Both sides of the limit at player level 10: 9 is still below it, 10 has reached it.
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        auto button = levelUpButton(c.commandLv);
        ASSERT_NE(button, nullptr);
        // The state is checked before the picture, so a wrong rule is told apart from wrong
        // drawing.
        ASSERT_EQ(button->isEnabled(), c.on) << "commander level " << c.commandLv << ", player level 10";
        const Picture pic = shoot();
        const SDL_Rect r = pixelBox(*button);
        // An empty rectangle has a grey share of 0 and would pass the check for a coloured button,
        // so the width is tested first.
        ASSERT_GT(r.w, 20);
        const int share = greyShare(pic, r);
        if (c.on) {
            EXPECT_LT(share, 20) << "on: the button keeps its colours";
        } else {
            EXPECT_GT(share, 90) << "off: the button's image is drawn grey";
        }
    }
}

}  // namespace

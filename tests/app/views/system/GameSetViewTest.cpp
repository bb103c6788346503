// The settings window: its rows from the store and the player record, the
// switches' taps, the first start and the music that stays paused.
#include <gtest/gtest.h>

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/system/GameSetCfg.h"
#include "app/views/system/GameSetView.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/UserDefault.h"

namespace {

// Opens the settings window on the fixture's scene and reads it back through its list rows, each
// found by its key as node name. Device switches are checked against the shared UserDefault store,
// server switches against the player record and the requests collected in sent. Music is checked
// on the shared Audio instance. Tests that need a window keep it in the window member, which the
// row helpers read, so it must be set before they are called.
class GameSetViewTest : public UiKitFixture {
protected:
    void TearDown() override {
        GameSetView::close(scene());
        UiKitFixture::TearDown();
    }
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
    engine::Audio& audio() { return engine::Audio::getInstance(); }
    engine::NodePtr window;
    std::shared_ptr<engine::ListView> list() {
        return engine::nodeCast<engine::ListView>(window->seekNodeByName("ListView_set"));
    }
    // The result is null when no row bears the key, so callers that use it directly rely on the
    // window having been opened with that row.
    std::shared_ptr<engine::Button> switchOf(const std::string& key) {
        auto l = list();
        for (const auto& item : l->getItems()) {
            if (item->getName() == key) return engine::nodeCast<engine::Button>(item->seekNodeByName("Button_state"));
        }
        return nullptr;
    }
    // Bright and captioned "on", or dim and captioned "off"; anything else fails.
    bool shownOn(const std::string& key) {
        auto b = switchOf(key);
        // EXPECT_NE records the failure but does not stop the helper, so the next line has to
        // return before the null button is used.
        EXPECT_NE(b, nullptr) << key;
        if (!b) return false;
        EXPECT_EQ(b->getTitleText(), StringRes::text(b->isBright() ? "open" : "close")) << key;
        return b->isBright();
    }
};

TEST_F(GameSetViewTest, TheLayoutHasEveryNodeTheCodeUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(GameSetView::kLayout,
                                                 {"Button_close", "ListView_set", "Image_item", "Text_title",
                                                  "Button_state"}),
              std::vector<std::string>{});
}

TEST_F(GameSetViewTest, AtFirstStartEveryDeviceSwitchIsOnAndTheServerSwitchesFollowTheRecord) {
    GameSetView::defaultSet();
    setPlayerRecord({{"autoDef", 1}, {"useGoldConfirm", 0}});
    window = GameSetView::open(scene());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(list()->getItemCount(), 7u);
    const std::vector<std::string> order = {"gamenotice", "mainlinenotice", "musiccontrol", "effectcontrol",
                                            "buildingname", "autotroops", "useGoldConfirm"};
    // One index walks three sequences together: the expected keys, the window's items and
    // GameSetCfg::rows(). A row moved in the table alone therefore fails here.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(list()->getItem(static_cast<long>(i))->getName(), order[i]);
        EXPECT_EQ(UiKitFixture::textNamed(list()->getItem(static_cast<long>(i)), "Text_title"),
                  StringRes::text(GameSetCfg::rows()[i].title));
    }
    // The first five keys are the device switches. The last two follow the record set above:
    // autoDef 1 shows on, useGoldConfirm 0 shows off.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(shownOn(order[i])) << order[i];
    EXPECT_TRUE(shownOn("autotroops"));
    EXPECT_FALSE(shownOn("useGoldConfirm"));

    // Rows are rebuilt from the record each time the window opens.
    PlayerData::getInstanse()->setBasicField("autoDef", 0);
    // Both fields now hold the opposite of their first values, so a window that kept its old rows
    // would fail both checks below.
    PlayerData::getInstanse()->setBasicField("useGoldConfirm", 1);
    GameSetView::close(scene());
    EXPECT_EQ(scene()->getChildByName(GameSetView::kWindowName), nullptr);
    window = GameSetView::open(scene());
    EXPECT_FALSE(shownOn("autotroops"));
    EXPECT_TRUE(shownOn("useGoldConfirm"));
    // A value other than 1 reads as off.
    PlayerData::getInstanse()->setBasicField("autoDef", 2);
    // Here the window stays open: update() alone has to bring the changed field onto the existing
    // switch.
    GameSetView::update();
    EXPECT_FALSE(shownOn("autotroops"));
}

TEST_F(GameSetViewTest, ServerSwitchesAreSetLocallyAndSentWithoutTheWaitLayer) {
    // The two fields start at opposite values, so the taps cover both directions: autoDef goes 0
    // to 1 and useGoldConfirm 1 to 0.
    setPlayerRecord({{"autoDef", 0}, {"useGoldConfirm", 1}});
    window = GameSetView::open(scene());
    tap(switchOf("autotroops"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "PlayerAction");
    EXPECT_EQ(sent[0].method, "setAutoDef");
    EXPECT_EQ(sent[0].data, (engine::Json{{"autoDef", 1}}));
    EXPECT_FALSE(sent[0].isShowUI);
    // The request's callback has not been run, so the 1 can only have been written by the tap
    // itself.
    EXPECT_EQ(PlayerData::getInstanse()->basic().autoDef, 1) << "before any reply";
    EXPECT_TRUE(shownOn("autotroops"));

    tap(switchOf("useGoldConfirm"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "setUseGoldConfirm");
    EXPECT_EQ(sent[1].data, (engine::Json{{"useGoldConfirm", 0}}));
    EXPECT_FALSE(sent[1].isShowUI);
    EXPECT_EQ(PlayerData::getInstanse()->basic().useGoldConfirm, 0);
    EXPECT_FALSE(shownOn("useGoldConfirm"));
}

TEST_F(GameSetViewTest, DeviceSwitchesAreStoredAndMusicFollowsItsSwitch) {
    store().setBoolForKey("buildingname", true);
    store().setBoolForKey("musiccontrol", true);
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    window = GameSetView::open(scene());
    tap(switchOf("buildingname"));
    // The fallback passed is true, so a false result proves that the tap stored a value under the
    // key.
    EXPECT_FALSE(store().getBoolForKey("buildingname", true));
    EXPECT_FALSE(shownOn("buildingname"));
    EXPECT_TRUE(sent.empty());
    tap(switchOf("musiccontrol"));
    EXPECT_FALSE(store().getBoolForKey("musiccontrol", true));
    EXPECT_FALSE(audio().isMusicPlaying());
    tap(switchOf("musiccontrol"));
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(GameSetViewTest, MusicStoredOffStaysPausedAtTheNextStartAndAfterTheForeground) {
    store().setStringForKey("account", "player1");
    // The off value has to be in the store before defaultSet() and PlayBgMusic(), since the test
    // is about music started with the switch already off.
    store().setBoolForKey("musiccontrol", false);
    GameSetView::defaultSet();  // as the login scene does; it also listens for the foreground
    MyAudio::PlayBgMusic(MusicAndEffect::loginMusic);
    EXPECT_FALSE(audio().isMusicPlaying());
    // Resuming the engine's audio directly goes round the stored switch. The foreground event that
    // follows must therefore pause the music again.
    audio().resumeMusic();  // the platform resumes it on its own
    director().dispatchForeground(true);
    EXPECT_FALSE(audio().isMusicPlaying());
}

}  // namespace

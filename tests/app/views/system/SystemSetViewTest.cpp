// The system menu: who may bind, the switch-account question, the settings
// and the feature guide opened from it.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/support/FakeSdkBridge.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/guide/GuideList.h"
#include "app/views/login/RegisterView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/system/GameSetView.h"
#include "app/views/system/SystemSetView.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

// Drives the system menu by tapping its buttons and looks at what appears: a window among the
// menu's children, a dialog, or a node on the scene. Whether binding is offered depends on the
// account type in SecureStore and on the SDK bridge, so both are reset around each test. The menu
// is opened after these are set, and a change made while it is open shows once the bind window
// closes.
class SystemSetViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        SDKPlatform::reset();
        SecureStore::resetForTests();
        setPlayerRecord({{"playerId", 10001}, {"lv", 5}});
    }
    void TearDown() override {
        PromptView::destroyLast();
        SDKPlatform::reset();
        UiKitFixture::TearDown();
        SecureStore::resetForTests();
    }
    std::shared_ptr<engine::Button> button(const std::shared_ptr<SystemSetView>& m, const char* name) {
        return m->layout().find<engine::Button>(name);
    }
    // The bind window is recognised by its type among the menu's direct children. Null means that
    // none is open, which the guest test uses as its negative result.
    static std::shared_ptr<RegisterView> bindWindow(const std::shared_ptr<SystemSetView>& menu) {
        for (const auto& ch : menu->getChildren()) {
            if (auto r = std::dynamic_pointer_cast<RegisterView>(ch)) return r;
        }
        return nullptr;
    }
    void channelBuild() {
        SDKPlatform::setBridgeFactory([] {
            auto b = std::make_unique<FakeSdkBridge>();
            b->selfProgram = false;
            return b;
        });
        // The factory is installed first, so that the reload can take up a bridge whose
        // selfProgram is false.
        SDKPlatform::reload();
    }
};

TEST_F(SystemSetViewTest, TheLayoutHasEveryNodeTheCodeUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(SystemSetView::kLayout,
                                                 {"Button_close", "Button_bind", "Button_changeuse",
                                                  "Button_serverlist", "Button_game_set", "btn_guide", "Text_id"}),
              std::vector<std::string>{});
}

TEST_F(SystemSetViewTest, OnlyAGuestOfOurOwnLoginMayBind) {
    struct Case {
        const char* type;
        bool channel;
        // Type "" and type "0" both count as a guest and may bind, while "1" may not. The last row
        // has the guest type "" again but on a channel build, and there binding is refused.
        bool bind;
    } cases[] = {{"", false, true}, {"0", false, true}, {"1", false, false}, {"", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("type '") + c.type + (c.channel ? "' channel" : "' own"));
        // Without this reset, the bridge installed by a channel case would carry over into a case
        // added after it.
        SDKPlatform::reset();
        if (c.channel) channelBuild();
        SecureStore::set("type", c.type);
        auto menu = SystemSetView::open(scene());
        ASSERT_NE(menu, nullptr);
        auto bind = button(menu, "Button_bind");
        ASSERT_NE(bind, nullptr);
        EXPECT_EQ(bind->isTouchEnabled(), c.bind);
        EXPECT_EQ(bind->isBright(), c.bind);
        EXPECT_NE(UiKitFixture::textNamed(menu, "Text_id").find("10001"), std::string::npos);
        // The tap is made in the disabled cases too, to show that a greyed button also opens no
        // window.
        tap(bind);
        EXPECT_EQ(bindWindow(menu) != nullptr, c.bind);
        menu->removeFromParent();
    }
}

TEST_F(SystemSetViewTest, ABindWindowClosingRefreshesTheMenuSoABoundAccountFindsBindDisabled) {
    auto menu = SystemSetView::open(scene());
    ASSERT_TRUE(button(menu, "Button_bind")->isTouchEnabled());
    tap(button(menu, "Button_bind"));
    auto window = bindWindow(menu);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isBind);
    // The type changes while the bind window is still open, so the disabled button below comes
    // from the refresh made on closing.
    SecureStore::set("type", "1");  // what a successful bind stores
    window->close();
    EXPECT_FALSE(button(menu, "Button_bind")->isTouchEnabled());
}

TEST_F(SystemSetViewTest, AGuestIsAskedBeforeSwitchingAccount) {
    // SetUp has cleared the store and no type is set here, so the menu sees a guest.
    auto menu = SystemSetView::open(scene());
    tap(button(menu, "Button_changeuse"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("changeIDprompt_1"));
}

TEST_F(SystemSetViewTest, TheSettingsOpenOnTheMenuAndTheGuideListOnItsParent) {
    auto menu = SystemSetView::open(scene());
    tap(button(menu, "Button_game_set"));
    EXPECT_NE(menu->getChildByName(GameSetView::kWindowName), nullptr);
    GameSetView::close(menu);
    tap(button(menu, "btn_guide"));
    // The local shared pointer keeps the menu alive after it leaves the scene, so its missing
    // parent can still be checked.
    EXPECT_EQ(menu->getParent(), nullptr) << "the menu closes";
    EXPECT_NE(scene()->getChildByName("GuideList"), nullptr);
}

}  // namespace

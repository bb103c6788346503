/*
 * Runs the real application object from start-up and follows the update scene from the entrance
 * request, through the app ("apk") and resource ("zip") version checks, to either the login
 * hand-over or a dialog. The fixture points the two entrance globals at an in-process server.
 * Tests replace single replies on it, then step frames until a wanted state is reached and read
 * the server's request records, the dialogs and the client globals. Those globals and singletons
 * outlive a test, so they are reset around each one, and tests that start the application several
 * times drop the old one between cases. A last test outside the fixture checks how the settings
 * file fills the entrance URLs.
 */
#include "app/scenes/UpdateScene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/IPConfig.h"
#include "app/IncludeList.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/MyApp.h"
#include "app/NotificationNode.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Prompt_1.h"
#include "app/support/UiKitFixture.h"
#include "app/util/Common.h"
#include "app/net/ResultPrompts.h"
#include "app/net/ConnectHttp.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SDKPlatform.h"
#include "app/net/ReplyCache.h"
#include "app/net/statistics.h"
#include "app/views/guide/NoviceGuide.h"
#include "devserver/DevServer.h"
#include "devserver/Patch.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"

namespace {

using devserver::HttpRecord;
using devserver::HttpReply;
using devserver::HttpRequest;
using Strings = std::vector<std::string>;

// The client from start-up on: the application object runs (search paths
// with the update folder first, the update scene entered) against a devserver
// on loopback. The login scene is a stand-in that records how it was entered.
class UpdateSceneTest : public UiKitFixture {
protected:
    // The server is started before its URL is read, and both entrances get the same working URL. A
    // test that wants an entrance to fail overwrites one or both globals before calling start(),
    // because the scene begins asking as soon as the application runs.
    void SetUp() override {
        UiKitFixture::SetUp();
        SDKPlatform::reset();
        IncludeList::reset();
        RegisterCleanUp::reset();
        NoviceGuide::reset();
        devserver::Options o;
        o.log = [](std::string_view) {};
        server = std::make_unique<devserver::DevServer>(o);
        server->start();
        g_EntranceIp = server->entranceUrl();
        g_EntranceHttp = server->entranceUrl();
        platform::HttpClient::getInstance().setBlockingPollMs(20);
        // No package is really downloaded. The hook notes the requested URL and keeps the
        // callback, so a test can play the downloader and report progress by hand. It captures the
        // fixture, which is why TearDown replaces it with an empty one.
        Common::setApkDownloader([this](const std::string& url, Common::ApkCallback cb) {
            apkUrls.push_back(url);
            apkCallback = std::move(cb);
        });
    }
    // Pending requests are cancelled first, while the application and the server still exist.
    // Everything below that is process-wide state that a later test would otherwise inherit, such
    // as the URLs taken from the entrance reply and the exchange switch, whose resting value is 1.
    void TearDown() override {
        platform::HttpClient::getInstance().cancelAll();
        platform::HttpClient::getInstance().setBlockingPollMs(0);
        Common::setApkDownloader({});
        Common::setDeviceInfo(Common::desktopDevice());
        myApp.reset();
        server.reset();
        NotificationNode.reset();
        IPConfig::reset();
        g_UpdateUrl.clear();
        g_LoginConnect.clear();
        g_Statics.clear();
        gPayUrlPath.clear();
        g_PayOrder.clear();
        g_Gonggao.clear();
        gExchange_btn = 1;
        IS_BATTLING = false;
        IncludeList::reset();
        RegisterCleanUp::reset();
        NoviceGuide::reset();
        SDKPlatform::reset();
        Common::load();
        Singleton::clear();
        clearGameTables();
        gPrompt_1.clear();
        gLittleUi.reset();
        UiKitFixture::TearDown();
    }

    // Runs the application: the update scene is entered and starts asking.
    void start() {
        // The new application is constructed before the assignment releases an old one, so tests
        // that start repeatedly call myApp.reset() first to keep two from existing at once.
        myApp = std::make_unique<MyApp>();
        // Registered before run(), so that the hand-over finds this scene. It returns an empty
        // scene, which keeps the login's own work out of these tests.
        myApp->registerScene("LoginScene", [this](const Json& args) {
            loginArgs.push_back(args);
            return engine::Scene::create();
        });
        myApp->run();
        // One frame brings the update scene up, so updateScene() can be used directly after
        // start().
        frame();
    }
    std::shared_ptr<UpdateScene> updateScene() {
        // Gives null once another scene is running, so callers that may be past the hand-over have
        // to check the result.
        return std::dynamic_pointer_cast<UpdateScene>(director().getRunningScene());
    }
    // The check of myApp lets this be asked before the first start and between two starts.
    bool atLogin() { return myApp && myApp->runningSceneName() == "LoginScene"; }
    // The messages of the update scene's dialogs, oldest first.
    Strings dialogTexts() {
        // The list is also empty when the update scene is not running. An empty result therefore
        // does not prove that the scene is still waiting, and tests combine it with atLogin().
        Strings out;
        if (auto s = updateScene()) {
            for (const auto& d : s->dialogs()) out.push_back(textNamed(d, "text_remind_content"));
        }
        return out;
    }
    void tapDialog(const char* button, size_t index = 0) {
        // The ASSERT macros leave only this helper, not the calling test. The index counts from
        // the oldest dialog, and the button is looked up inside that dialog because the dialogs
        // share their button names.
        auto s = updateScene();
        ASSERT_NE(s, nullptr);
        auto list = s->dialogs();
        ASSERT_GT(list.size(), index);
        tap(list[index]->seekNodeByName(button));
    }
    // The frame count bounds the wait. Callers assert the result, so a state that never comes
    // fails the test instead of hanging it.
    bool pumpUntil(const std::function<bool()>& done, int frames = 900) { return runFramesUntil(done, frames); }
    bool pumpUntilDialog() {
        return pumpUntil([this] { return !dialogTexts().empty(); });
    }
    std::vector<HttpRecord> requestsTo(const std::string& path) {
        // Paths are compared whole and without a leading slash. The records are copied, so they
        // can be changed freely and stay valid after the server clears its own.
        std::vector<HttpRecord> out;
        for (auto& r : server->httpRequests()) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    std::vector<HttpRecord> versionChecks(const std::string& type) {
        std::vector<HttpRecord> out;
        for (auto& r : requestsTo("version.php")) {
            // A request without a type field reads as an empty string here, since operator[] adds
            // the missing entry. That changes only the copy made by requestsTo().
            if (r.fields["type"] == type) out.push_back(r);
        }
        return out;
    }
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
    // Looks the key up at the time of the call, so the same key can give another text after a
    // patched table has been loaded.
    static std::string text(const char* key) { return StringRes::text(key); }

    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<MyApp> myApp;
    std::vector<Json> loginArgs;
    Strings apkUrls;
    Common::ApkCallback apkCallback;
};

}  // namespace

TEST_F(UpdateSceneTest, LayoutsHaveTheNodesTheSceneUses) {
    // The comparison is with an empty list instead of a count, so a failure prints the names that
    // are missing.
    EXPECT_EQ(engine::LayoutLoader::missingNames(UpdateScene::kLayout,
                                                 {"text_version", "progressbar_updating", "text_updating"}),
              Strings{});
    // These names are paths from the root of the dialog layout, so moving a node to another parent
    // counts as missing too.
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            UpdateScene::kDialogLayout, {"panel_mask/panel_bg/text_remind", "panel_mask/panel_bg/text_remind_content",
                                         "panel_mask/panel_bg/btn_confirm", "panel_mask/panel_bg/btn_cancel"}),
        Strings{});
    for (const char* key : {"force_update_desc", "jieya_wait", "downloading", "updating", "text_reconnect", "notice",
                            "exit_notice", "update_desc", "ok", "cancel"}) {
        EXPECT_TRUE(StringRes::has(key)) << key;
    }
}

TEST_F(UpdateSceneTest, PatchSizeTexts) {
    // Sizes round up to whole units: 500000 / 1024 is 488.3 and gives 489K. Exactly 1048576 bytes
    // still reads 1024K, and one byte more switches to megabytes and rounds up to 2M. Negative
    // sizes read 0K. The largest 64-bit value must still round up to 8796093022208M, so adding the
    // divisor before dividing would overflow.
    const struct {
        long long bytes;
        const char* text;
    } cases[] = {{0, "0K"},          {1, "1K"},       {500000, "489K"},
                 {1048576, "1024K"}, {1048577, "2M"}, {2097152, "2M"},
                 {2097153, "3M"},    {-5, "0K"},      {9223372036854775807LL, "8796093022208M"}};
    for (const auto& c : cases) EXPECT_EQ(UpdateScene::sizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(UpdateSceneTest, WithNothingToUpdateTheVersionIsDefaultedShownSentAndLoginFollows) {
    // An empty stored version is replaced by "1". In the second case an unencoded "&" would end
    // the version field early and turn "x=1" into a field of its own.
    const struct {
        std::string stored, expected;
    } cases[] = {
        {"", "1"},
        // Query values go out encoded: the server reads the text as it was stored.
        {"3 beta&x=1", "3 beta&x=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        server->clearRecords();
        loginArgs.clear();
        // Written before start(), because the scene reads the stored version when it is entered.
        store().setStringForKey(UpdateScene::kVersionKey, c.stored);
        start();
        // The default is written back to the store at once, not only after the server has
        // answered.
        EXPECT_EQ(store().getStringForKey(UpdateScene::kVersionKey), c.expected);
        EXPECT_EQ(textNamed(updateScene(), "text_version"), "V1.2.7(" + c.expected + ")");
        EXPECT_FALSE(updateScene()->seekNodeByName("progressbar_updating")->isVisible());
        EXPECT_FALSE(updateScene()->seekNodeByName("text_updating")->isVisible());
        ASSERT_TRUE(pumpUntil([this] { return atLogin(); }));

        // The two checks send different versions: the app check sends that of the installed
        // application, the resource check the stored one. Each must go out exactly once.
        auto apk = versionChecks("apk");
        ASSERT_EQ(apk.size(), 1u);
        EXPECT_EQ(apk[0].fields["channel_id"], "998");
        EXPECT_EQ(apk[0].fields["version"], "1.2.7");
        auto zip = versionChecks("zip");
        ASSERT_EQ(zip.size(), 1u);
        EXPECT_EQ(zip[0].fields["channel_id"], "998");
        EXPECT_EQ(zip[0].fields["version"], c.expected);
        // Login is entered once, with a single argument that is true.
        EXPECT_EQ(loginArgs, std::vector<Json>{Json::array({true})});
        // The entrance reply is stored for the whole client.
        const std::string base = server->httpBase();
        EXPECT_EQ(g_UpdateUrl, base + "/");
        EXPECT_EQ(g_LoginConnect, base + "/login.do");
        EXPECT_EQ(g_Statics, base + "/count.php");
        EXPECT_EQ(gPayUrlPath, base + "/pay/");
        EXPECT_EQ(g_PayOrder, base + "/pay/interface.php?act=create_order_sn");
        EXPECT_EQ(g_Gonggao, base + "/notice.php");
        EXPECT_TRUE(IncludeList::hasRun());
        // Both resets belong to the next case: the old application must be gone before another
        // starts, and hasRun() must be false again so that the next hand-over has to set it.
        myApp.reset();
        IncludeList::reset();
    }
}

TEST_F(UpdateSceneTest, TheSecondEntranceAnswersWhenTheFirstFailsOrTimesOut) {
    // The reply is held back for a minute of real time, far beyond the scene's own limit, so only
    // the time-out can end this request.
    server->setHttpHandler("mbx_assist/slow/getDomains.php", "", [](const HttpRequest&) {
        HttpReply r = HttpReply::json(Json::object());
        r.delay = std::chrono::milliseconds(60000);  // cut short when the server stops
        return r;
    });
    const struct {
        const char* name;
        std::string first;
        bool slow;
    } cases[] = {
        {"fails", devserver::failingEntranceUrl(*server), false},
        {"times out", server->httpBase() + "/mbx_assist/slow/getDomains.php", true},
        {"not a JSON object", server->httpBase() + "/notice.php", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRecords();
        clearLog();
        loginArgs.clear();
        // Only the first entrance is replaced. The second keeps the working URL from SetUp, whose
        // path is mbx_assist/getDomains.php.
        g_EntranceIp = c.first;
        start();
        if (c.slow) {
            // The request must have reached the server before the clock is moved, or the case
            // would not test a server that accepts and then stays silent.
            ASSERT_TRUE(server->waitForHttp("mbx_assist/slow/getDomains.php"));
            // The blocking poll is off only while the clock is stepped across the limit. It is put
            // back afterwards for the request to the second entrance.
            platform::HttpClient::getInstance().setBlockingPollMs(0);
            // The first entrance is given 5 s: still waited for at 4.7 s, given up by 5.1 s.
            advance(4.7);
            // The entrances are asked one after the other, not together: while the first is still
            // within its time, the second must have seen nothing.
            EXPECT_TRUE(requestsTo("mbx_assist/getDomains.php").empty());
            EXPECT_FALSE(logContains("timed out"));
            advance(0.4);
            EXPECT_TRUE(logContains("timed out")) << "no time-out of the first entrance by 5.1 s";
            platform::HttpClient::getInstance().setBlockingPollMs(20);
        }
        // Either outcome ends the wait, so an unexpected dialog shows up at once in the next check
        // instead of using up all the frames.
        ASSERT_TRUE(pumpUntil([this] { return atLogin() || !dialogTexts().empty(); }));
        EXPECT_TRUE(atLogin());
        EXPECT_EQ(requestsTo("mbx_assist/getDomains.php").size(), 1u);
        myApp.reset();
        IncludeList::reset();
    }
}

TEST_F(UpdateSceneTest, BothEntrancesFailingGiveOneRetryDialogWhoseConfirmStartsAfresh) {
    // The two URLs fail on different paths, so the records below can tell which entrance was
    // asked.
    g_EntranceIp = devserver::failingEntranceUrl(*server);
    g_EntranceHttp = server->httpBase() + "/mbx_assist/missing/getDomains.php";
    start();
    ASSERT_TRUE(pumpUntilDialog());
    // Six seconds pass the 5 s limit of both requests, so a time-out left running after its
    // request had already failed would show itself here.
    advance(6);  // no late time-out adds another
    EXPECT_EQ(dialogTexts(), Strings{text("text_reconnect")});
    EXPECT_EQ(requestsTo("mbx_assist/down/getDomains.php").size(), 1u);
    EXPECT_EQ(requestsTo("mbx_assist/missing/getDomains.php").size(), 1u);
    EXPECT_TRUE(versionChecks("apk").empty());

    // Holding the old scene keeps its address in use, so the comparison with the new one below
    // cannot be fooled by reused memory.
    auto first = updateScene();
    tapDialog("btn_confirm");
    // The dialog goes at once on confirm, while the new scene arrives with the next frame.
    EXPECT_TRUE(first->dialogs().empty());
    frame();
    auto second = updateScene();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The records were not cleared, so the count of 2 is the request of the first scene plus that
    // of the second.
    ASSERT_TRUE(pumpUntil([this] { return requestsTo("mbx_assist/down/getDomains.php").size() == 2; }));
    ASSERT_TRUE(pumpUntilDialog());
    EXPECT_EQ(dialogTexts().size(), 1u);

    tapDialog("btn_cancel");
    EXPECT_TRUE(director().isEnding());
}

TEST_F(UpdateSceneTest, AFailedVersionCheckGivesTheRetryDialog) {
    // Each case breaks one of the two checks in its own way. A reply without is_update must count
    // as a failure and not as "no update". The dropped reply carries a body that would mean "no
    // update", so a cut connection has to be noticed even when its contents look good.
    const struct {
        const char* name;
        std::string type;
        HttpReply reply;
    } cases[] = {
        {"app check status 500", "apk",
         [] {
             auto r = HttpReply::text("down");
             r.status = 500;
             return r;
         }()},
        {"app check not JSON", "apk", HttpReply::text("<html>")},
        {"app check without is_update", "apk", HttpReply::json({{"download_url", "x"}})},
        {"resource check status 404", "zip", HttpReply::status404()},
        {"resource check cut short", "zip",
         [] {
             auto r = HttpReply::json({{"is_update", 0}});
             r.drop = true;
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the handler of the previous case first, so that the one fetched below is the
        // server's own and not the last case's wrapper.
        server->restoreDefaults();
        auto builtIn = server->defaultHttpHandler("version.php", "");
        // Only the check named by the case gets the bad reply. The other goes to the built-in
        // handler, which lets the resource cases get past the app check. The case and the handler
        // are captured by value, because the server keeps this function beyond the loop body.
        server->setHttpHandler("version.php", "", [c, builtIn](const HttpRequest& r) {
            auto it = r.fields.find("type");
            return it != r.fields.end() && it->second == c.type ? c.reply : builtIn(r);
        });
        start();
        ASSERT_TRUE(pumpUntil([this] { return atLogin() || !dialogTexts().empty(); }));
        EXPECT_FALSE(atLogin());
        EXPECT_EQ(dialogTexts(), Strings{text("text_reconnect")});
        myApp.reset();
    }
}

TEST_F(UpdateSceneTest, TheExchangeSwitchIsCopiedFromTheAppCheck) {
    const struct {
        Json reply;
        int expected;
    } cases[] = {
        {{{"is_update", 0}, {"exchange_btn", 0}}, 0},
        {{{"is_update", 0}, {"exchange_btn", 1}}, 1},
        {{{"is_update", 0}}, 1},  // absent keeps the entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        // No case expects 7, so a value left untouched would be noticed. The last case ends at 1
        // although its reply has no switch, which shows that the client sets 1 itself before the
        // reply is read.
        gExchange_btn = 7;
        server->world().setVersionReply("apk", c.reply);
        start();
        ASSERT_TRUE(pumpUntil([this] { return atLogin(); }));
        EXPECT_EQ(gExchange_btn, c.expected);
        myApp.reset();
        IncludeList::reset();
    }
}

TEST_F(UpdateSceneTest, AForcedUpdateShowsItsDialogAndTheDownloadProgress) {
    const std::string apk = server->httpBase() + "/download/tank.apk";
    // The value 2 forces the update just as 1 does in the next test. The exchange switch is sent
    // along to show that it is copied even when the update stops the normal path.
    server->world().setVersionReply("apk", {{"is_update", 2}, {"download_url", apk}, {"exchange_btn", 0}});
    start();
    ASSERT_TRUE(pumpUntilDialog());
    EXPECT_EQ(dialogTexts(), Strings{text("force_update_desc")});
    EXPECT_EQ(gExchange_btn, 0);
    tapDialog("btn_confirm");
    EXPECT_TRUE(dialogTexts().empty());
    ASSERT_EQ(apkUrls, Strings{apk});
    ASSERT_TRUE(apkCallback);

    auto scene = updateScene();
    auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(scene->seekNodeByName("progressbar_updating"));
    auto label = scene->seekNodeByName("text_updating");
    ASSERT_NE(bar, nullptr);
    // The percentage may come as a number or as numeric text. At 100 the label changes from the
    // percentage to the jieya_wait text, while the bar stays visible and full.
    const struct {
        Json report;
        float percent;
        std::string text;
    } reports[] = {
        {40, 40, text("downloading") + "...40%"},
        {"65", 65, text("downloading") + "...65%"},
        {100, 100, text("jieya_wait")},
    };
    for (const auto& r : reports) {
        apkCallback(r.report);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(label->isVisible());
        EXPECT_FLOAT_EQ(bar->getPercent(), r.percent);
        EXPECT_EQ(textNamed(scene, "text_updating"), r.text);
    }
    // A null report must neither reset the bar nor bring back the percentage text.
    apkCallback(Json());  // no percent: nothing changes
    EXPECT_EQ(textNamed(scene, "text_updating"), text("jieya_wait"));

    // Final: no resource check, no login.
    advance(1);
    EXPECT_TRUE(versionChecks("zip").empty());
    EXPECT_FALSE(atLogin());
    EXPECT_EQ(updateScene(), scene);
}

TEST_F(UpdateSceneTest, CancellingTheForcedUpdateQuits) {
    // The URL is never fetched: cancelling has to end the application without reaching the
    // download hook.
    server->world().setVersionReply("apk", {{"is_update", 1}, {"download_url", "http://127.0.0.1:1/a.apk"}});
    start();
    ASSERT_TRUE(pumpUntilDialog());
    tapDialog("btn_cancel");
    EXPECT_TRUE(director().isEnding());
    EXPECT_TRUE(apkUrls.empty());
}

TEST_F(UpdateSceneTest, AForcedUpdateOnTheInternetQuitsWhenTheDownloadCallsBack) {
    // The entrance reply is held back so that no version check can run and add a dialog of its own
    // while the test opens the forced update directly.
    server->setHttpHandler("mbx_assist/getDomains.php", "", [](const HttpRequest&) {
        auto r = HttpReply::json(Json::object());
        r.delay = std::chrono::milliseconds(60000);
        return r;
    });
    start();
    // With true as the first argument, the callback itself ends the application, even with a null
    // report. In the forced update that came from the version check, the same null report changes
    // nothing.
    updateScene()->doforceUpdate(true, "http://example.invalid/a.apk");
    tapDialog("btn_confirm");
    ASSERT_EQ(apkUrls, Strings{"http://example.invalid/a.apk"});
    EXPECT_FALSE(director().isEnding());
    apkCallback(Json());
    EXPECT_TRUE(director().isEnding());
}

TEST_F(UpdateSceneTest, APatchIsOfferedAppliedReloadedAndRecordedForTheNextStart) {
    const devserver::PatchArchive patch = devserver::buildPatch();
    devserver::offerPatch(*server, patch);
    // Taken before the patch is applied, as the packaged text to compare with after the reload.
    const std::string packagedExit = text("exit_notice");
    start();
    ASSERT_TRUE(pumpUntilDialog());
    EXPECT_EQ(dialogTexts(), Strings{StringRes::format("update_desc", UpdateScene::sizeText(patch.bytes.size()))});
    // The offer alone must not fetch the archive; the download waits for the confirm button.
    EXPECT_TRUE(requestsTo("patch/patch.zip").empty());

    tapDialog("btn_confirm");
    // Keeping the scene lets the lambda read its labels on every frame. It stops reading once
    // login has taken over, and it stores a text only when it differs from the last one, so shown
    // holds the sequence of changes.
    auto scene = updateScene();
    Strings shown;
    ASSERT_TRUE(pumpUntil([&] {
        if (!atLogin()) {
            const std::string t = textNamed(scene, "text_updating");
            if (scene->seekNodeByName("text_updating")->isVisible() && (shown.empty() || shown.back() != t)) {
                shown.push_back(t);
            }
        }
        return atLogin() || !dialogTexts().empty();
    }));
    ASSERT_TRUE(atLogin()) << ::testing::PrintToString(dialogTexts());
    // Must hold before back() is used below.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), text("jieya_wait"));
    // All entries but the last must begin with the updating text; rfind with position 0 matches
    // only at the start. The percentages themselves are not checked, because they depend on how
    // the download was cut into pieces.
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[i].rfind(text("updating") + "...", 0), 0u) << shown[i];

    EXPECT_EQ(store().getStringForKey(UpdateScene::kVersionKey), "2");
    // The patched files are found first: the language text after the reload, and the layout.
    EXPECT_NE(text("exit_notice"), packagedExit);
    auto layout = engine::LayoutLoader::load(UpdateScene::kLayout);
    ASSERT_TRUE(layout);
    // Checks where the layout was found: its path has to begin with the update folder inside the
    // writable path.
    EXPECT_EQ(layout.filePath.rfind(engine::FileUtils::getInstance().getWritablePath() + MyApp::kUpdateDir, 0), 0u)
        << layout.filePath;

    // The next start sends the new version; the version file names it, so no dialog.
    server->clearRecords();
    loginArgs.clear();
    // The same application enters the scene again, so this run works with the files and the
    // version that the patch left behind.
    myApp->enterScene("UpdateScene", Json::array({true}));
    frame();
    ASSERT_NE(updateScene(), nullptr);
    EXPECT_NE(updateScene()->seekNodeByName("text_patch_note"), nullptr);
    EXPECT_EQ(textNamed(updateScene(), "text_version"), "V1.2.7(2)");
    ASSERT_TRUE(pumpUntil([this] { return atLogin() || !dialogTexts().empty(); }));
    EXPECT_TRUE(atLogin());
    auto zip = versionChecks("zip");
    ASSERT_EQ(zip.size(), 1u);
    EXPECT_EQ(zip[0].fields["version"], "2");
    // The version file is still read on this start, but with the stored version already at 2 the
    // archive is not.
    EXPECT_EQ(requestsTo("patch/version.txt").size(), 1u);
    EXPECT_TRUE(requestsTo("patch/patch.zip").empty());
}

TEST_F(UpdateSceneTest, ABrokenArchiveGivesTheRetryDialogAndKeepsTheVersion) {
    // The archive is 4096 letters "x", which is no zip file, so the download succeeds and the
    // unpacking fails.
    devserver::offerPatch(*server, {"2", std::string(4096, 'x')});
    start();
    ASSERT_TRUE(pumpUntilDialog());
    tapDialog("btn_confirm");
    ASSERT_TRUE(pumpUntil([this] { return atLogin() || !dialogTexts().empty(); }));
    EXPECT_FALSE(atLogin());
    EXPECT_EQ(dialogTexts(), Strings{text("text_reconnect")});
    // The version may move on only after a successful unpacking. Had "2" been stored here, the
    // next start would take the patch as applied and not offer it again.
    EXPECT_EQ(store().getStringForKey(UpdateScene::kVersionKey), "1");
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + MyApp::kUpdateDir;
    EXPECT_TRUE(engine::FileUtils::listDirectory(dir).empty());
}

TEST_F(UpdateSceneTest, AMissingVersionFileGivesTheRetryDialog) {
    devserver::offerPatch(*server, devserver::buildPatch());
    // The offer itself stands and only the version file is gone. No button is tapped, so the retry
    // dialog as the sole dialog shows that this file is read before the patch is offered.
    server->setHttpHandler("patch/version.txt", "", [](const HttpRequest&) { return HttpReply::status404(); });
    start();
    ASSERT_TRUE(pumpUntil([this] { return atLogin() || !dialogTexts().empty(); }));
    EXPECT_FALSE(atLogin());
    EXPECT_EQ(dialogTexts(), Strings{text("text_reconnect")});
}

TEST_F(UpdateSceneTest, CancellingThePatchStaysAndTheBackKeyOffersOneExitDialog) {
    devserver::offerPatch(*server, devserver::buildPatch());
    start();
    ASSERT_TRUE(pumpUntilDialog());
    tapDialog("btn_cancel");
    // Gives a late dialog or a late hand-over time to appear before their absence is checked.
    advance(1);
    EXPECT_TRUE(dialogTexts().empty());
    EXPECT_FALSE(atLogin());
    EXPECT_TRUE(requestsTo("patch/patch.zip").empty());

    // Pressed twice on purpose: while an exit dialog is open, the second press must not stack
    // another.
    director().dispatchBackKey();
    director().dispatchBackKey();
    auto scene = updateScene();
    auto list = scene->dialogs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->getTag(), UpdateScene::kExitDialogTag);
    EXPECT_EQ(list[0]->getLocalZOrder(), UpdateScene::kExitDialogZOrder);
    EXPECT_EQ(textNamed(list[0], "text_remind"), text("notice"));
    EXPECT_EQ(textNamed(list[0], "text_remind_content"), text("exit_notice"));

    tapDialog("btn_cancel");
    EXPECT_TRUE(scene->dialogs().empty());
    EXPECT_FALSE(director().isEnding());
    // After a cancel the back key has to work again, so closing the dialog must also lift the
    // block on opening one.
    director().dispatchBackKey();
    ASSERT_EQ(scene->dialogs().size(), 1u);
    tapDialog("btn_confirm");
    EXPECT_TRUE(director().isEnding());
}

TEST_F(UpdateSceneTest, TheExitDialogStandsAboveAnotherDialog) {
    g_EntranceIp = g_EntranceHttp = devserver::failingEntranceUrl(*server);
    start();
    ASSERT_TRUE(pumpUntilDialog());
    director().dispatchBackKey();
    auto list = updateScene()->dialogs();
    ASSERT_EQ(list.size(), 2u);
    // The touch reaches the exit dialog on top, not the retry dialog below.
    tapDialog("btn_cancel", 1);
    // The cancel button of the retry dialog ends the application, so a touch that fell through to
    // it would be seen here.
    EXPECT_FALSE(director().isEnding());
    EXPECT_EQ(dialogTexts(), Strings{text("text_reconnect")});
}

TEST_F(UpdateSceneTest, SmallMemoryGivesSixteenBitTexturesAtTheHandOver) {
    // The limit is inclusive: 900 still gets the 16-bit format and 901 keeps the 32-bit one.
    const struct {
        long long memory;
        engine::PixelFormat format;
    } cases[] = {{900, engine::PixelFormat::RGBA4444},
                 {901, engine::PixelFormat::RGBA8888},
                 {512, engine::PixelFormat::RGBA4444}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memory);
        // The default format lives in the singleton, so the 16-bit setting of the case before
        // would otherwise still be there at start.
        engine::TextureCache::resetInstance();
        Common::DeviceInfo info;
        info.totalMemory = c.memory;
        Common::setDeviceInfo(info);
        start();
        // The format must not change while the update scene is showing, only once login follows.
        EXPECT_EQ(engine::TextureCache::getInstance().getDefaultPixelFormat(), engine::PixelFormat::RGBA8888);
        ASSERT_TRUE(pumpUntil([this] { return atLogin(); }));
        EXPECT_EQ(engine::TextureCache::getInstance().getDefaultPixelFormat(), c.format);
        myApp.reset();
        IncludeList::reset();
    }
}

TEST_F(UpdateSceneTest, LeavingTheSceneReloadsTheTextLookup) {
    start();
    ASSERT_TRUE(pumpUntil([this] { return atLogin(); }));
    // A patched table placed later is read when an update scene is left.
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + MyApp::kUpdateDir + "src/app/data/";
    // The packaged table is copied whole with one entry changed, so every other text stays
    // available after the reload.
    auto table = Json::parse(*engine::FileUtils::getInstance().getStringFromFile("app/data/Language_cn.json"));
    table["notice"] = "patched notice";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomic(dir + "Language_cn.json", table.dump()));
    myApp->enterScene("UpdateScene");
    frame();
    // Entering the scene must not read the new table; the change may appear only after the scene
    // has been left.
    EXPECT_NE(text("notice"), "patched notice");
    myApp->enterScene("LoginScene");
    frame();
    EXPECT_EQ(text("notice"), "patched notice");
}

TEST(IPConfigTest, TheSettingsFileGivesTheEntranceUrlsAndABrokenOneKeepsTheDefaults) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("tank-ipconfig-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Strings log;
    // The sink refers to the local log, so it has to be removed before this function ends.
    engine::setLogSink([&log](std::string_view line) { log.emplace_back(line); });
    // Each URL falls back on its own: with only one valid, that one is used and the other keeps
    // its default, yet load() still returns false. A number and an empty string are both refused.
    // No contents at all means that no file is written.
    const struct {
        const char* name;
        std::optional<std::string> contents;
        std::string first, second;
        bool ok;
    } cases[] = {
        {"both", R"({"g_EntranceIp": "http://a/x.php", "g_EntranceHttp": "http://b/x.php"})", "http://a/x.php",
         "http://b/x.php", true},
        {"one", R"({"g_EntranceHttp": "http://b/x.php"})", IPConfig::kDefaultEntrance, "http://b/x.php", false},
        {"wrong kind", R"({"g_EntranceIp": 5, "g_EntranceHttp": ""})", IPConfig::kDefaultEntrance,
         IPConfig::kDefaultEntrance, false},
        {"not JSON", "g_EntranceIp=http://a", IPConfig::kDefaultEntrance, IPConfig::kDefaultEntrance, false},
        {"missing", std::nullopt, IPConfig::kDefaultEntrance, IPConfig::kDefaultEntrance, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IPConfig::reset();
        const fs::path file = dir / (std::string(c.name) + ".json");
        if (c.contents) {
            ASSERT_TRUE(engine::FileUtils::writeFileAtomic(file.string(), *c.contents));
        }
        EXPECT_EQ(IPConfig::load(file.string()), c.ok);
        EXPECT_EQ(g_EntranceIp, c.first);
        EXPECT_EQ(g_EntranceHttp, c.second);
        // Whatever kept a default says so.
        EXPECT_EQ(!log.empty(), !c.ok);
        // Cleared for each case, so that a message from an earlier one cannot satisfy the check.
        log.clear();
    }
    IPConfig::reset();
    std::error_code ec;
    // This overload reports errors through ec instead of throwing, so a failed clean-up does not
    // fail the test.
    fs::remove_all(dir, ec);

    // The shipped setting points at the local devserver.
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    EXPECT_TRUE(IPConfig::load());
    EXPECT_EQ(g_EntranceIp, IPConfig::kDefaultEntrance);
    EXPECT_EQ(g_EntranceHttp, IPConfig::kDefaultEntrance);
    // Drops the resource root set above, which later tests in this process would otherwise use.
    engine::FileUtils::resetInstance();
    engine::setLogSink({});
}

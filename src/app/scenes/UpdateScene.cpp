/*
 * Runs the start-up check as a chain of steps, each begun by the result of the one before: fetch
 * the service addresses, ask whether the app must be replaced, ask for a resource patch, apply it,
 * then enter the login scene. The three JSON queries share requestJson, which keeps one request
 * and one time-out alive at a time in request_. Failures end in a dialog that restarts the scene
 * or quits. Replies, timers and patch handlers hold the scene weakly, so one that arrives after
 * the scene is gone does nothing. The last step, gotoGame, takes effect once.
 */
#include "app/scenes/UpdateScene.h"

#include <algorithm>
#include <cmath>

#include "app/IPConfig.h"
#include "app/IncludeList.h"
#include "app/MyApp.h"
#include "app/cfg/StringRes.h"
#include "app/util/Common.h"
#include "app/net/ResultPrompts.h"
#include "app/net/ConnectHttp.h"
#include "app/util/JsonRecord.h"
#include "app/net/SDKPlatform.h"
#include "app/net/statistics.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/PatchDownloader.h"

namespace {

// One key for the time-out timer, so that a reply or a cancel can unschedule the timer that
// requestJson started.
constexpr const char* kTimeoutKey = "UpdateScene.requestTimeout";
// Given to the root of each dialog built here; dialogs() picks them out of the layer's children by
// it.
constexpr const char* kDialogName = "layer_popout_confirm";

// A text field of a reply; empty (logged) when absent or not a text.
std::string textField(const Json& j, const char* key, const char* what) {
    if (const Json& v = JsonRecord::field(j, key); v.is_string()) return v.get<std::string>();
    engine::logf("UpdateScene: the {} reply has no text \"{}\"", what, key);
    return {};
}

// A whole-number field sent as a number or as decimal text.
std::optional<long long> numberField(const Json& j, const char* key) {
    return JsonRecord::toIntOrText(JsonRecord::field(j, key));
}

// A download percent: a number or numeric text, clamped to 0..100.
std::optional<int> percentOf(const Json& p) {
    // Rounded down so that 100 means finished: 99.9 gives 99, while 150 is clamped to 100 and -3
    // to 0. showProgress switches its text at exactly 100.
    const auto d = JsonRecord::toNumberOrText(p);
    if (!d) return std::nullopt;
    return static_cast<int>(std::floor(std::clamp(*d, 0.0, 100.0)));
}

// A plain function, so it can be passed directly as a dialog action; without an application object
// it does nothing.
void quitApp() {
    if (app) app->exit();
}

}  // namespace

// Loads the text table and the Common data again, so that what a patch has replaced on disk is
// used from here on. Runs after a patch is applied and again when the layer exits.
void reload_script_files() {
    StringRes::reload();
    Common::load();
}

std::shared_ptr<UpdateScene> UpdateScene::create(const Json& args) {
    (void)args;
    // The layer is built after the shared pointer exists, not in the constructor, because
    // createLayer calls weakSelf, which needs an owner.
    auto scene = std::shared_ptr<UpdateScene>(new UpdateScene());
    scene->setContentSize(engine::Director::getInstance().getVisibleSize());
    auto& store = engine::UserDefault::getInstance();
    // A first start has no stored resource version; "1" gives the label and the resource check
    // something to show and send.
    if (store.getStringForKey(kVersionKey).empty()) store.setStringForKey(kVersionKey, "1");
    scene->addChild(scene->createLayer());
    return scene;
}

UpdateScene::~UpdateScene() { cancelRequest(); }

// Needs a living shared owner, so it can't be used while the scene is being constructed or
// destroyed.
std::weak_ptr<UpdateScene> UpdateScene::weakSelf() { return std::static_pointer_cast<UpdateScene>(shared_from_this()); }

std::string UpdateScene::storedVersion() { return engine::UserDefault::getInstance().getStringForKey(kVersionKey); }

engine::NodePtr UpdateScene::createLayer() {
    // A negative language index makes the texts load here; otherwise the ones already in memory
    // are kept.
    if (StringRes::currentLanguage() < 0) StringRes::reload();
    Common::load();

    layer_ = engine::Layer::create();
    auto layout = engine::LayoutLoader::load(kLayout);
    // When the layout fails, the text and bar pointers stay null, which is why each later use
    // tests them first.
    if (layout) {
        layer_->addChild(layout.root);
        versionText_ = layout.find<engine::Text>("text_version");
        bar_ = layout.find<engine::LoadingBar>("progressbar_updating");
        progressText_ = layout.find<engine::Text>("text_updating");
    } else {
        engine::logf("UpdateScene: {} did not load; the scene shows only its dialogs", kLayout);
    }
    // App version first, stored resource version in brackets: app 1.3 with resources 7 reads
    // "V1.3(7)".
    if (versionText_) versionText_->setString("V" + Common::getVersion() + "(" + storedVersion() + ")");
    // The bar and its text stay hidden until showProgress gets its first valid percent.
    if (bar_) bar_->setVisible(false);
    if (progressText_) progressText_->setVisible(false);

    // The back key of this scene while it runs.
    auto weak = weakSelf();
    // The listener sits on the director's event object, not on this scene, so the handler checks
    // that this scene is the running one before it acts.
    engine::Director::getInstance().getEvents().addEventListener(
        engine::kEventKeyBack,
        [weak](const engine::Event&) {
            auto self = weak.lock();
            if (self && engine::Director::getInstance().getRunningScene() == self) self->onBackKey();
        },
        weak);
    // Leaving the stage (for the login scene or a restarted update scene)
    // reloads the two modules once more.
    layer_->addNodeEventListener([](engine::NodeEvent ev) {
        if (ev == engine::NodeEvent::Exit) reload_script_files();
    });

    // The chain starts while the scene is still being built, before create returns it.
    getAllIp([weak](int ok) {
        auto self = weak.lock();
        if (!self) return;
        if (ok) {
            self->getForceUpdate();
        } else {
            self->showConnectFaild();
        }
    });
    return layer_;
}

// ---- requests -----------------------------------------------------------------

void UpdateScene::cancelRequest() {
    // Zero stands for no request. The timer goes together with the request, since one left over
    // would cut short the next request, which uses the same field.
    if (request_) platform::HttpClient::getInstance().cancel(request_);
    request_ = 0;
    unschedule(kTimeoutKey);
}

// Starts a request in place of the pending one. `done` gets the parsed object, or nullopt after a
// transport failure, a status other than 200, a body that isn't a JSON object, or a time-out. It
// isn't called once the scene is gone.
void UpdateScene::requestJson(const std::string& what, const std::string& url, const platform::HttpFields& query,
                              JsonDone done) {
    cancelRequest();
    auto weak = weakSelf();
    platform::HttpOptions options;
    options.timeoutSeconds = kRequestTimeout;
    // Bodies are never logged: the log names the request and the URL without its query.
    const std::string forLog = platform::HttpClient::urlForLog(url);
    request_ = platform::HttpClient::getInstance().get(
        url, query, options, [weak, what, forLog, done](const platform::HttpResponse& r) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before `done` runs, because `done` often starts the next request; clearing
            // afterwards would wipe the new request's id and leave it without cancel or time-out.
            self->request_ = 0;
            self->unschedule(kTimeoutKey);
            if (!r.completed()) {
                engine::logf("UpdateScene: {} request to {} failed: {}", what, forLog,
                             platform::httpErrorName(r.error));
                done(std::nullopt);
                return;
            }
            if (r.status != 200) {
                engine::logf("UpdateScene: {} request to {} answered status {}", what, forLog, r.status);
                done(std::nullopt);
                return;
            }
            // With exceptions turned off, a malformed body gives a discarded value, which the next
            // test catches along with arrays and bare values.
            Json j = Json::parse(r.body, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                engine::logf("UpdateScene: the {} reply from {} is not a JSON object", what, forLog);
                done(std::nullopt);
                return;
            }
            done(j);
        });
    // The time-out also runs on the frame clock, so that it holds whatever the transport does.
    scheduleOnce(
        [weak, what, forLog, done](float) {
            auto self = weak.lock();
            // A reply that came first has set the id to zero, so `done` isn't called a second time
            // from here.
            if (!self || !self->request_) return;
            platform::HttpClient::getInstance().cancel(self->request_);
            self->request_ = 0;
            engine::logf("UpdateScene: {} request to {} timed out", what, forLog);
            done(std::nullopt);
        },
        static_cast<float>(kRequestTimeout), kTimeoutKey);
}

// Overwrites all the addresses at once; a field the reply lacks becomes empty rather than keeping
// its earlier value.
void UpdateScene::storeEntrance(const Json& reply) {
    g_UpdateUrl = textField(reply, "update", "entrance");
    g_LoginConnect = textField(reply, "login", "entrance");
    g_Statics = textField(reply, "count", "entrance");
    gPayUrlPath = textField(reply, "pay", "entrance");
    // Joined without adding a slash, so the reply's pay address has to end with one. The update
    // address is used the same way with "version.php".
    g_PayOrder = gPayUrlPath + "interface.php?act=create_order_sn";
    g_Gonggao = textField(reply, "notice", "entrance");
}

// Tries the first entrance address and, if it yields no JSON object, the second. The callback gets
// 1 once a reply is stored and 0 when both fail; a reply that lacks some fields still counts as 1.
void UpdateScene::getAllIp(std::function<void(int ok)> callback) {
    auto weak = weakSelf();
    requestJson("entrance", g_EntranceIp, {}, [weak, callback](const std::optional<Json>& first) {
        auto self = weak.lock();
        if (!self) return;
        if (first) {
            self->storeEntrance(*first);
            if (callback) callback(1);
            return;
        }
        self->requestJson("entrance", g_EntranceHttp, {}, [weak, callback](const std::optional<Json>& second) {
            auto self = weak.lock();
            if (!self) return;
            // Still inside the first request's completion: this second request can be started here
            // because request_ was already cleared.
            if (second) self->storeEntrance(*second);
            if (callback) callback(second ? 1 : 0);
        });
    });
}

// Asks about the app package by the app's own version. Zero in "is_update" leads on to the
// resource check and any other number to the forced update; a missing or unreadable one is treated
// as a failed connection.
void UpdateScene::getForceUpdate() {
    auto weak = weakSelf();
    requestJson("app check", g_UpdateUrl + "version.php",
                {{"channel_id", SDKPlatform::getSDKId()}, {"type", "apk"}, {"version", Common::getVersion()}},
                [weak](const std::optional<Json>& reply) {
                    auto self = weak.lock();
                    if (!self) return;
                    auto isUpdate = reply ? numberField(*reply, "is_update") : std::nullopt;
                    if (!isUpdate) {
                        // Logged just for a reply that did arrive, as requestJson has already
                        // logged the failed ones.
                        if (reply) engine::log("UpdateScene: the app check reply has no number \"is_update\"");
                        self->showConnectFaild();
                        return;
                    }
                    // An absent value keeps the gift-code entry.
                    gExchange_btn = static_cast<int>(numberField(*reply, "exchange_btn").value_or(1));
                    if (*isUpdate == 0) {
                        self->checkUpdateOnline();
                    } else {
                        self->doforceUpdate(SDKPlatform::getForceUpdateParam(),
                                            textField(*reply, "download_url", "app check"));
                    }
                });
}

// Asks the same script about the resource package, this time with the stored resource version.
// Here 1 alone means a patch: unlike in the app check, any other value or a missing one lets the
// player go on to the game.
void UpdateScene::checkUpdateOnline() {
    auto weak = weakSelf();
    requestJson("resource check", g_UpdateUrl + "version.php",
                {{"channel_id", SDKPlatform::getSDKId()}, {"version", storedVersion()}, {"type", "zip"}},
                [weak](const std::optional<Json>& reply) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (!reply) {
                        self->showConnectFaild();
                        return;
                    }
                    if (numberField(*reply, "is_update").value_or(0) != 1) {
                        self->gotoGame();
                        return;
                    }
                    const std::string zipUrl = textField(*reply, "zip_url", "resource check");
                    const std::string versionUrl = textField(*reply, "get_version", "resource check");
                    if (zipUrl.empty() || versionUrl.empty()) {
                        self->showConnectFaild();
                        return;
                    }
                    // The downloader has to exist before doHotUpdate, which shows the connection
                    // dialog without one.
                    self->getAssetsManager(zipUrl, versionUrl);
                    // The size serves the dialog text alone; a missing or negative one counts as
                    // 0.
                    self->doHotUpdate(std::max(0LL, numberField(*reply, "zip_size").value_or(0)));
                });
}

// ---- dialogs ------------------------------------------------------------------

engine::NodePtr UpdateScene::showDialog(const std::string& message, std::function<void()> onConfirm,
                                        std::function<void()> onCancel, const std::optional<std::string>& title, int z,
                                        int tag) {
    // Returns null, with nothing shown, when the dialog layout or the layer is absent.
    auto layout = engine::LayoutLoader::load(kDialogLayout);
    if (!layout || !layer_) {
        engine::logf("UpdateScene: {} did not load; no dialog", kDialogLayout);
        return nullptr;
    }
    auto root = layout.root;
    root->setName(kDialogName);
    // Without a title the layout's own heading stays.
    if (title) {
        if (auto t = layout.find<engine::Text>("text_remind")) t->setString(*title);
    }
    if (auto t = layout.find<engine::Text>("text_remind_content")) t->setString(message);
    // The buttons belong to the root, so a listener holding the root strongly would form a cycle
    // and keep the dialog alive after its removal.
    std::weak_ptr<engine::Node> weakRoot = root;
    // Wires one button: a click takes the dialog away first and then runs the action, so the
    // action may open another dialog or change the scene. An empty action just closes the dialog,
    // and a button the layout lacks is skipped.
    auto wire = [&](const char* name, const char* titleKey, std::function<void()> act) {
        auto button = layout.find<engine::Button>(name);
        if (!button) return;
        if (auto text = StringRes::get(titleKey)) button->setTitleText(*text);
        button->addClickEventListener([weakRoot, act](engine::Widget*) {
            // Held until the end: removing the dialog releases this button and its listener.
            auto root = weakRoot.lock();
            auto action = act;
            if (root) root->removeFromParent();
            if (action) action();
        });
    };
    wire("btn_confirm", "ok", std::move(onConfirm));
    wire("btn_cancel", "cancel", std::move(onCancel));
    layer_->addChild(root, z, tag);
    return root;
}

std::vector<engine::NodePtr> UpdateScene::dialogs() const {
    std::vector<engine::NodePtr> out;
    if (!layer_) return out;
    for (const auto& c : layer_->getChildren()) {
        if (c->getName() == kDialogName) out.push_back(c);
    }
    return out;
}

// Confirm enters a fresh update scene, which repeats the chain from the entrance request; cancel
// quits.
void UpdateScene::showConnectFaild() {
    showDialog(
        StringRes::text("text_reconnect"),
        [] {
            if (app) app->enterScene("UpdateScene", Json::array({true}));
        },
        quitApp);
}

// The tag marks the exit dialog, so pressing back again while it is open doesn't stack a second
// one.
void UpdateScene::onBackKey() {
    if (!layer_ || layer_->getChildByTag(kExitDialogTag)) return;
    showDialog(StringRes::text("exit_notice"), quitApp, {}, StringRes::text("notice"), kExitDialogZOrder,
               kExitDialogTag);
}

// Both kinds of download start on confirm, and cancel quits. With isIternet the app exits at the
// first report from the download; otherwise it stays open and each report moves the progress bar.
void UpdateScene::doforceUpdate(bool isIternet, const std::string& url) {
    auto weak = weakSelf();
    showDialog(
        StringRes::text("force_update_desc"),
        [weak, isIternet, url] {
            if (isIternet) {
                Common::downloadApk(url, [](const Json&) { quitApp(); });
                return;
            }
            Common::downloadApk(url, [weak](const Json& percent) {
                if (auto self = weak.lock()) self->showProgress(percent, "downloading");
            });
        },
        quitApp);
}

void UpdateScene::showProgress(const Json& percent, const char* key) {
    auto p = percentOf(percent);
    if (!p) {
        // The iOS package download only opens the link and reports no percent.
        engine::log("UpdateScene: a download report without a percent");
        return;
    }
    if (bar_) {
        bar_->setVisible(true);
        bar_->setPercent(static_cast<float>(*p));
    }
    if (progressText_) {
        progressText_->setVisible(true);
        // At 42 the text for `key` is followed by "...42%"; at 100 the waiting text replaces it,
        // as the work after the download may still be running.
        progressText_->setString(*p == 100 ? StringRes::text("jieya_wait")
                                           : StringRes::text(key) + "..." + std::to_string(*p) + "%");
    }
}

// ---- the patch ----------------------------------------------------------------

std::string UpdateScene::sizeText(long long bytes) {
    if (bytes < 0) bytes = 0;
    // Rounded up without adding first, so that no size overflows.
    const long long mb = bytes / 1048576 + (bytes % 1048576 != 0);
    // Up to one megabyte is shown in kilobytes, also rounded up: 1500 bytes give "2K", 1048576
    // give "1024K", and one byte more gives "2M".
    if (mb <= 1) return std::to_string(bytes / 1024 + (bytes % 1024 != 0)) + "K";
    return std::to_string(mb) + "M";
}

std::string UpdateScene::createDownloadDir() {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + MyApp::kUpdateDir;
    if (!engine::FileUtils::createDirectories(dir))
        engine::logf("UpdateScene: cannot create the update folder {}", dir);
    return dir;
}

std::shared_ptr<platform::PatchDownloader> UpdateScene::getAssetsManager(const std::string& packageUrl,
                                                                         const std::string& versionFileUrl) {
    // One downloader per scene: a later call returns the first one with its original addresses,
    // and the arguments are ignored.
    if (downloader_) return downloader_;
    platform::PatchDownloader::Settings settings;
    settings.packageUrl = packageUrl;
    settings.versionFileUrl = versionFileUrl;
    settings.storagePath = createDownloadDir();
    settings.connectTimeoutSeconds = kPatchConnectTimeout;
    downloader_ = platform::PatchDownloader::create(settings);
    downloader_->setConnectionTimeout(kPatchConnectTimeout);
    auto weak = weakSelf();
    // The scene owns the downloader, so its handlers hold the scene weakly; a strong pointer would
    // keep both alive.
    downloader_->setErrorHandler([weak](platform::PatchDownloader::ErrorCode code) {
        if (auto self = weak.lock()) self->onPatchError(static_cast<int>(code));
    });
    downloader_->setProgressHandler([weak](int percent) {
        if (auto self = weak.lock()) self->showProgress(percent, "updating");
    });
    downloader_->setSuccessHandler([weak](const std::string& version) {
        auto self = weak.lock();
        if (!self) return;
        // The new version is stored and the texts reloaded before the hand-over, so the login
        // scene starts with the patched data and the next resource check sends the new version.
        engine::UserDefault::getInstance().setStringForKey(kVersionKey, version);
        engine::logf("UpdateScene: resource version {} applied", version);
        reload_script_files();
        self->gotoGame();
    });
    return downloader_;
}

void UpdateScene::onPatchError(int code) {
    using Code = platform::PatchDownloader::ErrorCode;
    const auto c = static_cast<Code>(code);
    // Having nothing newer isn't a failure here: the player goes on to the game, while the other
    // codes lead to the connection dialog.
    if (c == Code::NoNewVersion) {
        // Once a patch is reported, the version file has the last word.
        gotoGame();
        return;
    }
    engine::logf("UpdateScene: the patch failed: {}", platform::PatchDownloader::errorName(c));
    showConnectFaild();
}

// Compares the stored version with the version file and, if that is newer, asks before
// downloading. Call getAssetsManager first.
void UpdateScene::doHotUpdate(long long size) {
    if (!downloader_) {
        engine::log("UpdateScene: no patch downloader to check with");
        showConnectFaild();
        return;
    }
    auto weak = weakSelf();
    downloader_->checkUpdate(storedVersion(), [weak, size](bool newVersion) {
        auto self = weak.lock();
        // Not newer: the error report that follows decides.
        if (!self || !newVersion) return;
        self->showDialog(StringRes::format("update_desc", sizeText(size)),
                         [weak] {
                             // Progress, success and failure of the download come back through the
                             // handlers set in getAssetsManager.
                             if (auto s = weak.lock(); s && s->downloader_) s->downloader_->update();
                         },
                         {});
    });
}

// ---- the hand-over ------------------------------------------------------------

bool UpdateScene::applyMemoryRule(long long totalMemoryMb) {
    // The limit itself counts as small memory. RGBA4444 takes 16 bits a pixel instead of the 32 of
    // RGBA8888, so a 1024 by 1024 texture needs 2 MB rather than 4, at the cost of colour depth.
    if (totalMemoryMb > kSmallMemoryMb) return false;
    engine::TextureCache::getInstance().setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    return true;
}

void UpdateScene::gotoGame() {
    // Several paths lead here: no patch offered, no newer version in the version file, or a patch
    // applied. The flag keeps a second arrival from initialising the app and entering the login
    // scene again.
    if (handedOver_) return;
    handedOver_ = true;
    // Drops a pending request and its timer, so that a late time-out can't open the connection
    // dialog during the hand-over.
    cancelRequest();
    // The cast also gives null when there is no application object; IncludeList::run then takes
    // the place of init.
    if (auto* myApp = dynamic_cast<MyApp*>(app)) {
        myApp->init();
    } else {
        IncludeList::run();
    }
    // Set before the login scene is entered, so the pixel format is in place when that scene loads
    // its images.
    applyMemoryRule(Common::getSysTotalMemery());
    // The true is LoginScene's autoLogin argument.
    if (app) app->enterScene("LoginScene", Json::array({true}));
}

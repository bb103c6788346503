#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "engine/Scene.h"
#include "platform/HttpClient.h"

namespace engine {
class LoadingBar;
class Text;
}  // namespace engine

namespace platform {
class PatchDownloader;
}

// The first scene the client shows. It asks the entrance service for the
// service URLs (a second address when the first fails), the version service
// whether the app package must be replaced and, when not, whether a resource
// patch exists; it offers and applies the patch, then hands over to the login
// scene. Every failed request ends in the retry-or-exit dialog; the back key
// offers to quit at any time.
class UpdateScene : public engine::Scene {
public:
    static constexpr const char* kLayout = "res/updatecsd/ui_updating_main.csb";
    static constexpr const char* kDialogLayout = "res/updatecsd/layer_popout_confirm.csb";
    // The installed resource version, as text, in the key-value store.
    static constexpr const char* kVersionKey = "current-version-code";
    static constexpr int kExitDialogTag = 999;
    static constexpr int kExitDialogZOrder = 999;
    static constexpr int kDialogZOrder = 100;
    // Entrance and version requests.
    static constexpr double kRequestTimeout = 5.0;
    static constexpr double kPatchConnectTimeout = 30.0;
    // Devices with at most this many megabytes get 16-bit textures.
    static constexpr long long kSmallMemoryMb = 900;

    // args: the argument list of app->enterScene (the start-up passes [true]; unused).
    static std::shared_ptr<UpdateScene> create(const Json& args);
    ~UpdateScene() override;

    // Loads the text lookup and the common helpers, the layout and the version
    // label, installs the back key and the exit hook, starts the entrance request.
    engine::NodePtr createLayer();
    // The entrance request: callback(1) after a successful reply, (0) when both URLs failed.
    void getAllIp(std::function<void(int ok)> callback);
    // The app check; is_update other than 0 is a forced update.
    void getForceUpdate();
    // The forced-update dialog; isIternet: the SDK's forced-update parameter.
    void doforceUpdate(bool isIternet, const std::string& url);
    // The resource check.
    void checkUpdateOnline();
    // The retry-or-exit dialog.
    void showConnectFaild();
    // The patch offer, with the archive's size in bytes.
    void doHotUpdate(long long size);
    // The scene's one patch downloader, made on the first call (later arguments are ignored).
    std::shared_ptr<platform::PatchDownloader> getAssetsManager(const std::string& packageUrl,
                                                                const std::string& versionFileUrl);
    // The hand-over: the application's init, the memory rule, the login scene.
    void gotoGame();

    // The patch size as the dialog shows it: "489K", "2M".
    static std::string sizeText(long long bytes);
    // 16-bit textures with alpha from now on when the memory is at most 900 MB;
    // otherwise the default stays. Returns whether the 16-bit format was chosen.
    static bool applyMemoryRule(long long totalMemoryMb);
    // The writable update folder ("tmpdir/" under the writable folder), created
    // when missing; ends with "/".
    static std::string createDownloadDir();
    // The stored resource version ("1" after the first construction).
    static std::string storedVersion();

    const engine::NodePtr& layer() const { return layer_; }
    // The dialogs on the layer, oldest first.
    std::vector<engine::NodePtr> dialogs() const;
    const std::shared_ptr<platform::PatchDownloader>& downloader() const { return downloader_; }

protected:
    UpdateScene() = default;

private:
    using JsonDone = std::function<void(const std::optional<Json>& reply)>;
    std::weak_ptr<UpdateScene> weakSelf();
    // GET with the 5 s time-out; the reply when it is a JSON object with status 200.
    void requestJson(const std::string& what, const std::string& url, const platform::HttpFields& query, JsonDone done);
    void cancelRequest();
    void storeEntrance(const Json& reply);
    engine::NodePtr showDialog(const std::string& message, std::function<void()> onConfirm,
                               std::function<void()> onCancel, const std::optional<std::string>& title = std::nullopt,
                               int z = kDialogZOrder, int tag = -1);
    void showProgress(const Json& percent, const char* key);
    void onBackKey();
    void onPatchError(int code);

    engine::NodePtr layer_;
    std::shared_ptr<engine::Text> versionText_;
    std::shared_ptr<engine::LoadingBar> bar_;
    std::shared_ptr<engine::Text> progressText_;
    std::shared_ptr<platform::PatchDownloader> downloader_;
    platform::HttpRequestId request_ = 0;
    bool handedOver_ = false;
};

// Re-initialises the text lookup and the common helpers, so that files a
// patch placed in the update folder take effect: StringRes reads its table
// again, Common starts with no code functions.
void reload_script_files();

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"
#include "platform/HttpClient.h"

namespace engine {
class Scene;
class TextField;
}  // namespace engine

// The login service's account paths and the account pop-up. Every request is
// a form POST of action "login.do" with the method in "m" and channelId; a
// reply is a success only when status is true and code is 0.
class LoginView : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/LoginLayer.csb";
    static constexpr int kAccountExists = 1001;
    static constexpr int kWrongPassword = 1002;
    static constexpr int kBadParameters = 1005;
    static constexpr int kGuestUnknown = 1006;
    static constexpr int kMaintenance = 1007;

    // The session start run after a login (Player.initSocket); tests and the
    // dev scene replace it.
    static void setInitSocket(std::function<void()> fn);
    static void initSocket();

    // Self-account mode: the pop-up on the scene, filled from the store for a
    // registered account, logging in at once when autoLogin is set. Channel
    // SDK mode: the SDK logs in and nothing is shown.
    static std::shared_ptr<LoginView> open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin = false);
    std::string typeName() const override { return "LoginView"; }
    // The login of the current mode.
    void Login();
    void close();

    // The guest login of the logo screen: the stored account and password.
    static void guestLogin();
    // The SDK login with the SDK's record.
    static void sdkLogin();

    // Shared by the service paths.
    static platform::HttpFields fields(const std::string& m, platform::HttpFields own);
    static bool isSuccess(const engine::Json& reply);
    static int codeOf(const engine::Json& reply);
    // Any byte outside 0x01-0x7F.
    static bool haveChanese(const std::string& text);
    // Stores the account and password, then every field of data (password and
    // session key through the protected store), hands each pair to the SDK
    // facade, then starts the session.
    static void loginSuccess(const std::string& account, const std::string& password, const engine::Json& data);
    // Every field of data into the store under its own name.
    static void copyIntoStore(const engine::Json& data, bool toSdk);
    static void showOk(const std::string& key);

    std::shared_ptr<engine::TextField> userField() const { return user_; }
    std::shared_ptr<engine::TextField> passwordField() const { return password_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    LoginView() = default;
    void init(const std::shared_ptr<engine::Scene>& scene);

    engine::LayoutResult layout_;
    std::shared_ptr<engine::TextField> user_;
    std::shared_ptr<engine::TextField> password_;
    std::weak_ptr<engine::Scene> scene_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/net/LoginService.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class Scene;
class TextField;
}  // namespace engine

// The account pop-up of self-account mode: account and password fields, the
// login button (LoginService), the register button and close. In channel-SDK
// mode the SDK logs in and no pop-up is shown.
class LoginView : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/LoginLayer.csb";

    // Self-account mode: the pop-up on the scene, filled from the store for a
    // registered account, logging in at once when autoLogin is set. Channel
    // SDK mode: the SDK logs in and nothing is shown. `next` is what follows
    // a successful login (empty: the session start).
    static std::shared_ptr<LoginView> open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin = false,
                                           LoginService::Next next = {});
    std::string typeName() const override { return "LoginView"; }
    // The login of the current mode.
    void Login();
    void close();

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
    LoginService::Next next_;
};

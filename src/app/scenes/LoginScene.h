#pragma once

#include <memory>

#include "app/AppBase.h"
#include "engine/Scene.h"

class LogoView;

// The scene between the update scene and the main city. Every return to login
// builds it afresh: entering it resets the client (the full clean-up), shows
// the logo screen and plays the login music.
class LoginScene : public engine::Scene {
public:
    // args: [autoLogin]; absent or false means no automatic login.
    static std::shared_ptr<LoginScene> create(const Json& args);

    // True when the account pop-up should send a stored registered login at
    // once (entered from the update scene or after a session-ending code).
    bool autoLogin() const { return autoLogin_; }
    // The logo screen added on enter; null before.
    std::shared_ptr<LogoView> logoView() const { return logo_.lock(); }

    void onEnter() override;
    void onExit() override;

protected:
    LoginScene() = default;

private:
    void ctor(bool autoLogin);

    bool autoLogin_ = false;
    std::weak_ptr<LogoView> logo_;
};

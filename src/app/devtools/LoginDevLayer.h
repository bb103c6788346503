#pragma once

#include <memory>

#include "engine/Layer.h"

// A development stand-in for the login scene: a guest button ("btn_guest")
// and an account button ("btn_account"); a login that succeeds opens the
// server list on this layer. Lets a script log in against the devserver
// before the real login scene exists.
class LoginDevLayer : public engine::Layer {
public:
    static std::shared_ptr<LoginDevLayer> create();
    std::string typeName() const override { return "LoginDevLayer"; }

private:
    LoginDevLayer() = default;
    void init();
};

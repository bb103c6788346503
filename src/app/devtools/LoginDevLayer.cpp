/*
 * Wires two buttons to the guest and the account login and hands both the same success callback,
 * which opens the server list on this layer. Choosing a server there only logs its name. The layer
 * must be a direct child of a scene for the account button to work.
 */
#include "app/devtools/LoginDevLayer.h"

#include "app/util/JsonRecord.h"
#include "app/net/LoginService.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/ServerListView.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Scene.h"

std::shared_ptr<LoginDevLayer> LoginDevLayer::create() {
    // init() calls shared_from_this(), so the layer must already be owned by a shared_ptr; that is
    // why this work is not in the constructor.
    std::shared_ptr<LoginDevLayer> layer(new LoginDevLayer());
    layer->init();
    return layer;
}

void LoginDevLayer::init() {
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto guest = engine::Button::create();
    guest->setTitleText("guest");
    guest->setContentSize({200, 70});
    guest->setPosition({200, 300});
    guest->setTouchEnabled(true);
    // A login here opens the server list instead of starting the session.
    auto chooseServer = [weak] {
        // The callback can run after the layer is gone; then nothing opens.
        auto self = weak.lock();
        if (!self) return;
        ServerListView::open(self, [](const engine::Json& server) {
            engine::log("LoginDevLayer: server chosen: " + JsonRecord::getText(server, "name"));
        });
    };
    guest->addClickEventListener([chooseServer](engine::Widget*) { LoginService::guestLogin(chooseServer); });
    addChild(guest, 0, "btn_guest");
    auto account = engine::Button::create();
    account->setTitleText("account");
    account->setContentSize({200, 70});
    account->setPosition({440, 300});
    account->setTouchEnabled(true);
    account->addClickEventListener([weak, chooseServer](engine::Widget*) {
        auto self = weak.lock();
        if (!self) return;
        if (auto scene =
                std::dynamic_pointer_cast<engine::Scene>(self->getParent() ? self->getParent()->ptr() : nullptr))
            LoginView::open(scene, false, chooseServer);
    });
    addChild(account, 0, "btn_account");
}

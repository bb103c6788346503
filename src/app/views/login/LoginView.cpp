/*
 * Logs the player in by one of two routes, chosen by SDKPlatform::isSelfProgram. In self-account
 * mode it builds a pop-up, fills it from stored values and sends the field contents to
 * LoginService; otherwise the SDK logs in and its answer leads to LoginService or back to the
 * login scene. Both routes carry the caller's next step along.
 */
#include "app/views/login/LoginView.h"

#include "app/AppBase.h"
#include "app/views/kit/DialogUtil.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/login/RegisterView.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"

std::shared_ptr<LoginView> LoginView::open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin,
                                           LoginService::Next next) {
    if (!SDKPlatform::isSelfProgram()) {
        // Every later answer of the SDK's listener (an account change, a
        // logout) is handled the same way.
        SDKPlatform::login([next = std::move(next)](bool ok) {
            if (ok) {
                // Passed on as a copy, not moved, because the listener can answer again and needs
                // it then.
                LoginService::sdkLogin(next);
            } else {
                // Afresh, without the automatic login.
                engine::log("LoginView: the SDK login did not succeed");
                if (app) app->enterScene("LoginScene", engine::Json::array({false}));
            }
        });
        // Null here does not mean failure: the SDK login has been started and there is no view to
        // return.
        return nullptr;
    }
    if (!scene) return nullptr;
    std::shared_ptr<LoginView> view(new LoginView());
    view->next_ = std::move(next);
    view->init(scene);
    scene->addChild(view);
    auto& store = engine::UserDefault::getInstance();
    // With any other stored type the fields are left unfilled and autoLogin has no effect.
    if (store.getStringForKey("type") == "1") {
        if (view->user_) view->user_->setString(store.getStringForKey("account"));
        if (view->password_) view->password_->setString(SecureStore::get("password"));
        // Login reads the text fields, so they must be filled before this call.
        if (autoLogin) view->Login();
    }
    return view;
}

void LoginView::init(const std::shared_ptr<engine::Scene>& scene) {
    scene_ = scene;
    layout_ = engine::LayoutLoader::load(kLayout);
    // Without a layout both field pointers stay null, and Login then sends empty strings.
    if (!layout_) return;
    user_ = layout_.find<engine::TextField>("TextField_user");
    password_ = layout_.find<engine::TextField>("TextField_passworld");
    if (password_) password_->setPasswordEnabled(true);
    // The buttons belong to this view's own tree, so their handlers hold it weakly to avoid a
    // cycle.
    std::weak_ptr<LoginView> weak = std::static_pointer_cast<LoginView>(shared_from_this());
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_login"), [weak] {
        if (auto v = weak.lock()) v->Login();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_register"), [weak] {
        auto v = weak.lock();
        // The scene is held weakly too; once it is gone the button does nothing.
        if (v && v->scene_.lock()) RegisterView::open(v->scene_.lock(), false);
    });
    addChild(layout_.root);
}

void LoginView::Login() {
    // The mode is asked again because Login is public and can be called without going through
    // open.
    if (!SDKPlatform::isSelfProgram()) {
        LoginService::sdkLogin(next_);
        return;
    }
    LoginService::login(user_ ? user_->getString() : std::string(), password_ ? password_->getString() : std::string(),
                        next_);
}

void LoginView::close() { removeFromParent(); }

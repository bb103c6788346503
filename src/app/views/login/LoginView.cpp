#include "app/views/login/LoginView.h"

#include "app/AppBase.h"
#include "app/cfg/StringRes.h"
#include "app/unit/Player.h"
#include "app/util/ConnectHttp.h"
#include "app/util/DialogUtil.h"
#include "app/util/SDKPlatform.h"
#include "app/util/SecureStore.h"
#include "app/views/login/RegisterView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"

namespace {

std::function<void()>& initSocketHook() {
    static std::function<void()> hook;
    return hook;
}

// The SDK login's listener runs the login of the last open.
std::weak_ptr<LoginView>& lastView() {
    static std::weak_ptr<LoginView> view;
    return view;
}

// A value of data as text: strings as they are, numbers and flags written out;
// other kinds (objects, lists, null) as their JSON text.
std::string textOf(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

}  // namespace

void LoginView::setInitSocket(std::function<void()> fn) { initSocketHook() = std::move(fn); }

void LoginView::initSocket() {
    if (initSocketHook()) {
        initSocketHook()();
    } else {
        Player::initSocket();
    }
}

platform::HttpFields LoginView::fields(const std::string& m, platform::HttpFields own) {
    platform::HttpFields f{{"action", "login.do"}, {"m", m}};
    for (auto& p : own) f.push_back(std::move(p));
    f.emplace_back("channelId", SDKPlatform::getSDKId());
    return f;
}

bool LoginView::isSuccess(const engine::Json& reply) {
    return reply.is_object() && reply.value("status", false) == true && codeOf(reply) == 0;
}

int LoginView::codeOf(const engine::Json& reply) {
    if (!reply.is_object()) return -1;
    auto it = reply.find("code");
    if (it == reply.end() || !it->is_number()) return -1;
    return it->get<int>();
}

bool LoginView::haveChanese(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x01 || c > 0x7F) return true;
    }
    return false;
}

void LoginView::showOk(const std::string& key) { PromptView::type1("", StringRes::text(key), StringRes::text("ok")); }

void LoginView::copyIntoStore(const engine::Json& data, bool toSdk) {
    if (!data.is_object()) return;
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string value = textOf(it.value());
        SecureStore::set(it.key(), value);
        if (toSdk) SDKPlatform::setData(it.key(), value);
    }
}

void LoginView::loginSuccess(const std::string& account, const std::string& password, const engine::Json& data) {
    SecureStore::set("account", account);
    SecureStore::set("password", password);
    copyIntoStore(data, true);
    engine::UserDefault::getInstance().flush();
    initSocket();
}

namespace {

// The failure reactions of the login methods.
void loginFailed(int code) {
    switch (code) {
        case LoginView::kWrongPassword:
            LoginView::showOk("a_or_p_error");
            break;
        case LoginView::kBadParameters:
            LoginView::showOk("paran_error");
            break;
        case LoginView::kGuestUnknown:
            LoginView::showOk("login_error");
            break;
        default:
            break;
    }
}

}  // namespace

std::shared_ptr<LoginView> LoginView::open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin) {
    if (!SDKPlatform::isSelfProgram()) {
        SDKPlatform::login([](bool ok) {
            if (ok) {
                sdkLogin();
            } else {
                // Afresh, without the automatic login.
                engine::log("LoginView: the SDK login did not succeed");
                if (app) app->enterScene("LoginScene", Json::array({false}));
            }
        });
        return nullptr;
    }
    if (!scene) return nullptr;
    std::shared_ptr<LoginView> view(new LoginView());
    view->init(scene);
    scene->addChild(view);
    lastView() = view;
    auto& store = engine::UserDefault::getInstance();
    if (store.getStringForKey("type") == "1") {
        if (view->user_) view->user_->setString(store.getStringForKey("account"));
        if (view->password_) view->password_->setString(SecureStore::get("password"));
        if (autoLogin) view->Login();
    }
    return view;
}

void LoginView::init(const std::shared_ptr<engine::Scene>& scene) {
    scene_ = scene;
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) return;
    user_ = layout_.find<engine::TextField>("TextField_user");
    password_ = layout_.find<engine::TextField>("TextField_passworld");
    if (password_) password_->setPasswordEnabled(true);
    std::weak_ptr<LoginView> weak = std::static_pointer_cast<LoginView>(shared_from_this());
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_login"), [weak] {
        if (auto v = weak.lock()) v->Login();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_register"), [weak] {
        auto v = weak.lock();
        if (v && v->scene_.lock()) RegisterView::open(v->scene_.lock(), false);
    });
    addChild(layout_.root);
}

void LoginView::Login() {
    if (!SDKPlatform::isSelfProgram()) {
        sdkLogin();
        return;
    }
    const std::string account = user_ ? user_->getString() : std::string();
    const std::string password = password_ ? password_->getString() : std::string();
    if (haveChanese(account) || haveChanese(password)) {
        showOk("can_not_chanese");
        return;
    }
    if (account.empty() || password.empty()) return;
    ConnectHttp::requestHttp(fields("login", {{"account", account}, {"password", password}}),
                             [account, password](const engine::Json& reply) {
                                 if (isSuccess(reply)) {
                                     loginSuccess(account, password, reply.value("data", engine::Json::object()));
                                 } else {
                                     loginFailed(codeOf(reply));
                                 }
                             });
}

void LoginView::close() { removeFromParent(); }

void LoginView::guestLogin() {
    auto& store = engine::UserDefault::getInstance();
    ConnectHttp::requestHttp(fields("guestLogin", {{"account", store.getStringForKey("account")},
                                                   {"password", SecureStore::get("password")}}),
                             [](const engine::Json& reply) {
                                 if (!isSuccess(reply)) return;  // the player may tap again
                                 copyIntoStore(reply.value("data", engine::Json::object()), false);
                                 engine::UserDefault::getInstance().flush();
                                 initSocket();
                             });
}

void LoginView::sdkLogin() {
    const std::string account = SDKPlatform::get("id");
    const std::string token = SDKPlatform::get("token");
    ConnectHttp::requestHttp(fields("sdkLogin", {{"sid", account},
                                                 {"sign", token},
                                                 {"param1", SDKPlatform::get("productCode")},
                                                 {"param2", SDKPlatform::get("channelId")},
                                                 {"param3", SDKPlatform::get("channelUserId")}}),
                             [account, token](const engine::Json& reply) {
                                 if (isSuccess(reply)) {
                                     loginSuccess(account, token, reply.value("data", engine::Json::object()));
                                 } else {
                                     loginFailed(codeOf(reply));
                                 }
                             });
}

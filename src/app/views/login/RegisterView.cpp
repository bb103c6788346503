/*
 * Collects an account name and a password typed twice, and hands them to LoginService together
 * with isBind. open() sets the parent and the mode before init() looks up the fields and wires the
 * buttons; register_() checks the form, and the service's callback closes the pop-up. Parent is
 * held weakly and is looked up again only in close().
 */
#include "app/views/login/RegisterView.h"

#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/net/LoginService.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/TextPromptView.h"
#include "app/views/system/SystemSetView.h"
#include "engine/CheckBox.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace {

constexpr const char* kAgreementFile = "app/data/UserProtocol.txt";

}  // namespace

std::shared_ptr<RegisterView> RegisterView::open(const engine::NodePtr& parent, bool isBind) {
    if (!parent) {
        engine::log("RegisterView: open without a parent");
        return nullptr;
    }
    std::shared_ptr<RegisterView> view(new RegisterView());
    view->Parent = parent;
    view->isBind = isBind;
    view->init();
    parent->addChild(view);
    return view;
}

void RegisterView::init() {
    layout_ = engine::LayoutLoader::load(kLayout);
    // Without a layout the fields stay null and no button is wired; register_() would then read
    // empty strings and send nothing.
    if (!layout_) return;
    name_ = layout_.find<engine::TextField>("TextField_name");
    password_ = layout_.find<engine::TextField>("TextField_passworld");
    repeat_ = layout_.find<engine::TextField>("TextField_passworld_Copy");
    agree_ = layout_.find<engine::CheckBox>("checkbox_desc");
    if (password_) password_->setPasswordEnabled(true);
    if (repeat_) repeat_->setPasswordEnabled(true);
    if (agree_) agree_->setSelected(true);
    std::weak_ptr<RegisterView> weak = std::static_pointer_cast<RegisterView>(shared_from_this());
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("Button_register"), [weak] {
        if (auto v = weak.lock()) v->register_();
    });
    DialogUtil::onTouchEnded(layout_.find<engine::Widget>("btn_agreement"), [weak] {
        auto v = weak.lock();
        if (!v) return;
        auto text = engine::FileUtils::getInstance().getStringFromFile(kAgreementFile);
        if (!text) engine::log("RegisterView: the user agreement is missing");
        // If the file cannot be read, the prompt still opens, with an empty text.
        TextPromptView::open(v, 2, text.value_or(""));
    });
    addChild(layout_.root);
}

void RegisterView::register_() {
    if (agree_ && !agree_->isSelected()) {
        PromptView::type2("", StringRes::text("select_protocal"), StringRes::text("ok"), StringRes::text("cancel"));
        return;
    }
    const std::string account = name_ ? name_->getString() : std::string();
    const std::string password = password_ ? password_->getString() : std::string();
    const std::string repeat = repeat_ ? repeat_->getString() : std::string();
    // Nothing is sent unless all three fields are filled and the passwords match. An empty repeat
    // needs no test of its own, because it already differs from a password that is not empty.
    if (account.empty() || password.empty() || repeat != password) return;
    std::weak_ptr<RegisterView> weak = std::static_pointer_cast<RegisterView>(shared_from_this());
    LoginService::registerAccount(account, password, isBind, [weak] {
        if (auto v = weak.lock()) v->close();
    });
}

void RegisterView::close() {
    // Keeps the view alive to the end of the method, as removeFromParent() may drop its last other
    // owner.
    auto self = shared_from_this();
    if (isBind) {
        // The cast gives null when the parent is gone or is no SystemSetView, and then there is
        // nothing to refresh.
        if (auto menu = std::dynamic_pointer_cast<SystemSetView>(Parent.lock()); menu && menu->canUpdate()) {
            menu->update();
        }
    }
    removeFromParent();
}

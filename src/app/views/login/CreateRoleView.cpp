/*
 * Shows a pop-up for picking one of two portraits and a name, and passes a name that clears the
 * checks to the opener's callback. The layout is loaded first; the starting portrait and random
 * name follow, because both are written into its nodes. Taps then run the same public methods,
 * which share the chosen portrait and the text field, and createRole reads both when the button is
 * released.
 */
#include "app/views/login/CreateRoleView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/RoleNameCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/StringUtil.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Log.h"
#include "engine/TextField.h"
#include "engine/Widget.h"

namespace {

constexpr float kChosenScale = 1.0f;
constexpr float kOtherScale = 0.7f;

// Portraits and the random-name text are not buttons: they are made to take touches.
void onTouchEnd(const engine::NodePtr& node, DialogUtil::Fn fn) {
    // A node that is not a widget skips this step, as the cast gives null.
    if (auto w = std::dynamic_pointer_cast<engine::Widget>(node)) w->setTouchEnabled(true);
    DialogUtil::onTouchEnded(node, std::move(fn));
}

}  // namespace

std::shared_ptr<CreateRoleView> CreateRoleView::open(const engine::NodePtr& scene, CallBack callback) {
    auto view = std::shared_ptr<CreateRoleView>(new CreateRoleView());
    view->callBack_ = std::move(callback);
    view->build();
    if (scene) {
        scene->addChild(view);
    } else {
        engine::log("CreateRoleView: no scene to open on");
    }
    // Has to follow build, which finds the images and the field these two calls change.
    view->selectType(kMale);
    view->randomName(kMale);
    return view;
}

void CreateRoleView::build() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) return;
    addChild(content_.root);
    // shared_from_this needs a shared owner, so open creates the view before it calls build. The
    // handlers hang on the view's own children; a strong pointer in them would keep the view alive
    // in a cycle.
    std::weak_ptr<CreateRoleView> weak = std::static_pointer_cast<CreateRoleView>(shared_from_this());
    auto with = [weak](void (*fn)(CreateRoleView&)) {
        return [weak, fn] {
            if (auto self = weak.lock()) fn(*self);
        };
    };
    onTouchEnd(content_.find("Image_nan"), with([](CreateRoleView& v) { v.selectType(kMale); }));
    onTouchEnd(content_.find("Image_nv"), with([](CreateRoleView& v) { v.selectType(kFemale); }));
    // SelectType is read at the tap, so the name is drawn for the portrait chosen by then.
    onTouchEnd(content_.find("Text_4_Copy"), with([](CreateRoleView& v) { v.randomName(v.SelectType); }));
    onTouchEnd(content_.find("Button_create"), with([](CreateRoleView& v) { v.createRole(); }));
    if (auto field = nameField()) {
        std::weak_ptr<engine::TextField> weakField = field;
        // Touching the field empties it, whether the name was drawn or typed. The listener sits on
        // the field itself, hence the weak pointer.
        field->addTouchEventListener([weakField](engine::Widget*, engine::TouchEventType type) {
            if (type != engine::TouchEventType::BEGAN) return;
            if (auto f = weakField.lock()) f->setString("");
        });
    }
}

std::shared_ptr<engine::TextField> CreateRoleView::nameField() const {
    return content_ ? content_.find<engine::TextField>("TextField_name") : nullptr;
}

// Without a layout or field the name reads as empty, and createRole does not hand that on.
std::string CreateRoleView::getName() const {
    auto field = nameField();
    return field ? field->getString() : std::string();
}

void CreateRoleView::selectType(int portrait) {
    if (portrait != kMale && portrait != kFemale) {
        engine::logf("CreateRoleView: no portrait {}", portrait);
        return;
    }
    // Stored before the layout check, so the choice counts even when there is nothing to paint.
    // The name stays as it was.
    SelectType = portrait;
    if (!content_) return;
    auto paint = [](const engine::NodePtr& image, bool chosen) {
        if (!image) return;
        image->setScale(chosen ? kChosenScale : kOtherScale);
        image->setColor(chosen ? CommonColor::White : CommonColor::Lightgrey);
    };
    paint(content_.find("Image_nan"), portrait == kMale);
    paint(content_.find("Image_nv"), portrait == kFemale);
}

void CreateRoleView::randomName(int portrait) {
    if (auto field = nameField()) field->setString(RoleNameCfg::get(portrait));
}

void CreateRoleView::createRole() {
    const std::string name = getName();
    if (StringUtil::haveSpecialCode(name)) {
        PromptView::type1("", StringRes::text("error_input01"), StringRes::text("ok"));
        return;
    }
    // A length of 16 passes and 17 is refused.
    if (StringUtil::getLength(name) > kMaxNameLength) {
        auto handle = PromptView::type1("", StringRes::text("name_length_limit"), StringRes::text("ok"));
        handle.setTextColor(CommonColor::Red);
        return;
    }
    if (name.empty()) return;
    // The callback gets a shared pointer, so the view outlives its own removal during the call.
    if (callBack_) callBack_(name, SelectType, std::static_pointer_cast<CreateRoleView>(shared_from_this()));
}

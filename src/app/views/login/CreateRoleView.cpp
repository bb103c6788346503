#include "app/views/login/CreateRoleView.h"

std::shared_ptr<CreateRoleView> CreateRoleView::open(const engine::NodePtr& scene, CallBack) {
    auto view = std::shared_ptr<CreateRoleView>(new CreateRoleView());
    if (scene) scene->addChild(view);
    return view;
}

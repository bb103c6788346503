#include "app/scenes/LoginScene.h"

std::shared_ptr<LoginScene> LoginScene::create(const Json&) { return std::shared_ptr<LoginScene>(new LoginScene()); }

#include "app/scenes/UpdateScene.h"

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Text.h"

std::shared_ptr<UpdateScene> UpdateScene::create(const Json& args) {
    (void)args;
    auto scene = std::shared_ptr<UpdateScene>(new UpdateScene());
    scene->setContentSize(engine::Director::getInstance().getVisibleSize());
    scene->build();
    return scene;
}

void UpdateScene::build() {
    const auto size = getContentSize();
    status_ = engine::Text::create("Starting", "", 28);
    status_->setName("Text_status");
    status_->setAnchorPoint({0.5f, 0.5f});
    status_->setPosition(size.width / 2, size.height / 2 + 60);
    addChild(status_, 1);

    start_ = engine::Button::create();
    start_->setName("Button_start");
    start_->setTitleText("Start");
    start_->setTitleFontSize(28);
    start_->setContentSize({240, 72});
    start_->setAnchorPoint({0.5f, 0.5f});
    start_->setPosition(size.width / 2, size.height / 2 - 60);
    std::weak_ptr<engine::Text> status = status_;
    start_->addClickEventListener([status](engine::Widget*) {
        if (auto s = status.lock()) s->setString("Started");
    });
    addChild(start_, 1);
}

/*
 * Applies shared looks and behaviour to nodes passed in by the caller, keeping no state of its
 * own; a null node is ignored.
 */
#include "app/views/kit/CommonWidgets.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/net/SDKPlatform.h"
#include "app/views/kit/showShader.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Text.h"
#include "engine/Widget.h"

void Common::initBackKey(const std::shared_ptr<engine::Node>& scene) {
    if (!scene) return;
    engine::Director::getInstance().getEvents().addEventListener(
        engine::kEventKeyBack, [](const engine::Event&) { SDKPlatform::exit(); }, scene);
}

void Common::setButtonEnabled(const std::shared_ptr<engine::Widget>& button, bool flag, bool keepLook) {
    if (!button) return;
    if (!flag && !keepLook) {
        // Only a real Button gets the grey look; another kind of widget just has its three flags
        // changed.
        if (auto b = engine::nodeCast<engine::Button>(button)) showShader::buttonToGray(b);
    }
    button->setBright(flag);
    button->setEnabled(flag);
    button->setTouchEnabled(flag);
}

void Common::setBtnTouchEnable(const std::shared_ptr<engine::Widget>& button, bool flag) {
    setButtonEnabled(button, flag);
}

void Common::changePic(const std::shared_ptr<engine::ImageView>& image, const std::string& path) {
    if (!image) return;
    image->loadTexture(path);
    if (image->isScale9Enabled()) {
        // The size is read after loading, so the insets match the new picture and not the one it
        // replaced.
        const engine::Size s = image->getVirtualRendererSize();
        image->setCapInsets(engine::Rect(0, 0, s.width, s.height));
    }
}

void Common::layerCenter(const std::shared_ptr<engine::Node>& node) {
    if (!node) return;
    // The anchor is moved to the middle first, so that the position names the node's centre and
    // not a corner.
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition({320, 568});
}

std::optional<engine::Color3B> Common::getUnitTitleColor(const Tank::Row& row) {
    return CommonColor::tankTitleColor(row.color);
}

void Common::setUnitTitleColor(const std::shared_ptr<engine::Text>& text, const Tank::Row& row) {
    if (!text) return;
    // A row without a title colour leaves the text's present colour untouched.
    if (auto c = getUnitTitleColor(row)) text->setTextColor(engine::Color4B(c->r, c->g, c->b, 255));
}

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/data/Tank.h"
#include "engine/Types.h"

namespace engine {
class ImageView;
class Node;
class Text;
class Widget;
}  // namespace engine

// The widget helpers of the Common helpers, and the back key.
namespace Common {

// The back key of the scene asks SDKPlatform::exit; the listener goes with the scene.
void initBackKey(const std::shared_ptr<engine::Node>& scene);

// The one way to enable or disable a button: bright, enabled and touchable
// together. A button being disabled first gets its grey disabled look
// (showShader::buttonToGray), so it looks off wherever it is turned off;
// keepLook leaves its colours (a chosen tab).
void setButtonEnabled(const std::shared_ptr<engine::Widget>& button, bool flag, bool keepLook = false);
// The same as setButtonEnabled.
void setBtnTouchEnable(const std::shared_ptr<engine::Widget>& button, bool flag);
// Loads the picture; a nine-slice image's cap insets become the whole picture.
void changePic(const std::shared_ptr<engine::ImageView>& image, const std::string& path);
// Centres the node on the design screen (320, 568).
void layerCenter(const std::shared_ptr<engine::Node>& node);
// The unit's name colour ("TankTitleColor" and its `color`); none outside 1 to 8.
std::optional<engine::Color3B> getUnitTitleColor(const Tank::Row& row);
void setUnitTitleColor(const std::shared_ptr<engine::Text>& text, const Tank::Row& row);

}  // namespace Common

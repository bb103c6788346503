#include "app/config.h"

#include "engine/Director.h"

namespace config {

void apply() {
    // Portrait, filling the screen: the design size is the visible size; the
    // window backend scales it to the window.
    engine::Director::getInstance().setDesignResolution(
        {static_cast<float>(CONFIG_SCREEN_WIDTH), static_cast<float>(CONFIG_SCREEN_HEIGHT)});
}

}  // namespace config

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/util/RichDescript.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/Widget.h"

namespace engine {
class Button;
}

// Rich text layout and small widget helpers shared by the screens.
namespace SpecialView {

// The font of every text run: the system font for Chinese, else Arial.
std::string fontName();

// Replaces the widget's children by the text laid out at the widget's width,
// from the bottom up, and sets the widget's height to the text's height. The
// descript's own interval is not read here.
void addRichText(const engine::NodePtr& widget, const RichDescript& descript, float interval = 0);
// One line: the first text in White, the second in Green, both size 20.
void addRichTextDefault(const engine::NodePtr& widget, const std::string& first, const std::string& second);
// Bright, enabled and touchable all set to enable; disabling greys the
// button's disabled look first unless keepLook is set.
void setEnabled(const std::shared_ptr<engine::Button>& button, bool enable, bool keepLook = false);
// Installs the widget's touch listener: events of the given type only; the
// release plays the button sound first.
void registerEvent(const std::shared_ptr<engine::Widget>& widget, engine::TouchEventType type,
                   std::function<void(engine::Widget*, engine::TouchEventType)> handler);

}  // namespace SpecialView

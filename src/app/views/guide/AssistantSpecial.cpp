/*
 * Maps a step id to a small action that opens a window, handing back an empty function for ids
 * without one.
 */
#include "app/views/guide/AssistantSpecial.h"

#include "app/scenes/WorldScene.h"
#include "app/views/Ranks/Ranks.h"
#include "app/views/chat/ChatMainView.h"

namespace AssistantSpecial {

Hook get(int stepId) {
    switch (stepId) {
        case 29:
            return [](const std::shared_ptr<WorldScene>&) {
                if (auto chat = ChatMainView::getInstanse()) chat->open();
            };
        case 30:
            return [](const std::shared_ptr<WorldScene>& city) {
                // Without a city there is nothing to attach the window to, so the hook does
                // nothing.
                if (!city) return;
                if (auto window = Ranks::create(city)) city->addChild(window);
            };
        default:
            return {};
    }
}

}  // namespace AssistantSpecial

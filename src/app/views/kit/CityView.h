#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"

// The running main city scene: empty before the first entry into the game
// world and once the scene has gone. The parent of most windows.
extern std::weak_ptr<engine::Scene> gWorldScene;

// What a window asks of the main city without including the city: the scene
// that parents the windows, the base reload and the page shown. The city's
// side is a hook that the screens' registry fills (registerScreenHooks);
// without it, or without a running city, these give null and do nothing.
namespace CityView {

// The city's pages.
enum Page { kNoPage = 0, kBasePage = 1, kOutsidePage = 2, kWorldPage = 3 };

class Hook {
public:
    virtual ~Hook() = default;
    // The main city itself while it runs; null otherwise (gWorldScene may
    // hold another scene standing in for it).
    virtual engine::NodePtr city() = 0;
    // Asks the server for the base again and redraws the city from it.
    virtual void reloadBase(bool showWait) = 0;
    // The page the city shows; kNoPage without a city.
    virtual int page() = 0;
    // Shows that page.
    virtual void showPage(int page) = 0;
    // Goes on to the world map, or to the base while the player's level keeps it closed.
    virtual void toField() = 0;
};
void setHook(std::shared_ptr<Hook> hook);

// gWorldScene, locked.
engine::NodePtr scene();
engine::NodePtr city();
void reloadBase(bool showWait = true);
int page();
void showPage(int page);
void toField();

}  // namespace CityView

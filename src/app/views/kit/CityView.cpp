/*
 * Forwards requests to a single replaceable hook and answers with null, kNoPage or no action while
 * none is set.
 */
#include "app/views/kit/CityView.h"

#include <utility>

#include "engine/Scene.h"

std::weak_ptr<engine::Scene> gWorldScene;

namespace CityView {

namespace {
std::shared_ptr<Hook>& hook() {
    static std::shared_ptr<Hook> h;
    return h;
}
}  // namespace

void setHook(std::shared_ptr<Hook> h) { hook() = std::move(h); }

engine::NodePtr scene() { return gWorldScene.lock(); }

engine::NodePtr city() { return hook() ? hook()->city() : nullptr; }

void reloadBase(bool showWait) {
    // The local copy keeps the hook alive during the call even if setHook replaces it meanwhile.
    if (auto h = hook()) h->reloadBase(showWait);
}

int page() { return hook() ? hook()->page() : kNoPage; }

void showPage(int page) {
    if (auto h = hook()) h->showPage(page);
}

void toField() {
    if (auto h = hook()) h->toField();
}

}  // namespace CityView

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/net/Connect.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The parts every event window of the activity centre shares: the large
// panel with title and close, the ways such a window closes, leaving the
// centre for another screen, a weak handle that drops what arrives after the
// window has closed, the gold check and the claim button's states.
namespace EventWindow {

using Fn = std::function<void()>;
using Json = engine::Json;

// The activity centre as its event windows see it (MainActivity is one).
class Hub {
public:
    virtual ~Hub() = default;
    // Fetches the activity list again and redraws the activities tab.
    virtual void getActivityList() = 0;
};

// The hub that is this node or one of its ancestors; null without one.
std::shared_ptr<engine::Node> hubOf(const engine::NodePtr& node);
// Reloads the hub's list when the parent is (or lies in) the hub; nothing otherwise.
void reloadHub(const engine::NodePtr& parent);
// Removes the hub above the node at once (no slide, none of its close
// refreshes) and runs `go`, which leads the player elsewhere. Without a
// hub `go` runs all the same.
void removeHubThenGo(const engine::NodePtr& from, Fn go);
// After a jump into the game: removes the hub above the window at once, as
// removeHubThenGo does; without a hub above it, the window leaves by itself.
void leaveAfterJump(const engine::NodePtr& window);

// How a window closes: sliding down in 0.3 s or at once, and whether it
// asks the hub (its parent) to reload the list. Each event's table says which.
struct CloseStyle {
    bool slide = true;
    bool reloadHub = false;
};
inline constexpr CloseStyle kSlideReload{true, true};
inline constexpr CloseStyle kSlide{true, false};
inline constexpr CloseStyle kRemoveReload{false, true};
inline constexpr CloseStyle kRemove{false, false};

// Marks the window closed (its handles drop what comes later), runs the
// style and removes it. A second call does nothing.
void close(const engine::NodePtr& window, CloseStyle style);
// The standard tabbed close: a PanelTabLayer window marks itself closed in
// its close() override, then runs the PanelTabLayer close (refreshes, slide,
// removal, the guide's event).
void markClosed(const engine::NodePtr& window);
// True once close or markClosed has run on the node, or once it has left its
// parent (the running scene, which has none, is open).
bool isClosed(const engine::Node* window);

// A weak handle: the window while it is open, null once it has closed or gone.
template <typename T>
class Handle {
public:
    Handle() = default;
    explicit Handle(const std::shared_ptr<T>& window) : weak_(window) {}
    std::shared_ptr<T> lock() const {
        auto w = weak_.lock();
        return w && !isClosed(w.get()) ? w : nullptr;
    }
    explicit operator bool() const { return lock() != nullptr; }

private:
    std::weak_ptr<T> weak_;
};

// A reply handler that runs `fn` with the window only while it is open: a
// reply that arrives after the window closed touches nothing and sends nothing.
template <typename T>
Connect::Callback whileOpen(const std::shared_ptr<T>& window, std::function<void(T& self, const Json& reply)> fn) {
    return [handle = Handle<T>(window), fn = std::move(fn)](const Json& reply) {
        if (auto self = handle.lock()) fn(*self, reply);
    };
}
// Sends a request whose reply reaches the window only while it is open.
template <typename T>
void send(const std::shared_ptr<T>& window, const std::string& action, const std::string& method, const Json& data,
          std::function<void(T& self, const Json& reply)> fn, bool wait = true) {
    Connect::sendMsg(action, method, data, whileOpen<T>(window, std::move(fn)), wait);
}
// A push handler of the window while it is open; close() drops the
// registration (Connect::unregister) for every name listened to this way.
void listen(const engine::NodePtr& window, const std::string& push, Connect::PushHandler handler);

// The shared gold check: runs `fn` when the player holds at least `price`
// gold; otherwise offers the recharge window and `fn` does not run.
void withGold(long long price, Fn fn);

// The state of an event reward in the replies.
enum RewardState { kNotYet = 0, kClaimable = 1, kClaimed = 2, kNotEntitled = 3 };
// Draws and wires a claim button: claimable is bright and runs `claim`;
// not yet and claimed are grey and do nothing; not entitled looks bright but
// its tap shows the toast `new_server_combat1` and sends nothing. The
// button's title, when it has one, reads `act_claim`, `act_not_yet`,
// `act_claimed` or `act_not_entitled`. Any other value counts as not yet.
void setClaimButton(const std::shared_ptr<engine::Button>& button, int64_t state, Fn claim);

// The large panel: the full-screen frame with title and close button that
// plain-layer event windows load into themselves.
inline constexpr const char* kLargePanel = "csd/public/PanelBgLarge.csb";

// A plain-layer event window on the large panel. A kind derives from it,
// calls initPanel with its title and close style, adds its content and is
// added to the hub with show().
class Window : public engine::Layer {
public:
    std::string typeName() const override { return "EventWindow"; }
    // The close button's action: close(this, style).
    virtual void closeWindow();
    const engine::LayoutResult& panel() const { return panel_; }
    std::shared_ptr<engine::Text> title() const { return title_; }

    // Adds the window to the parent and slides it up (or not).
    static void show(const engine::NodePtr& parent, const std::shared_ptr<Window>& window, bool slide = true);

protected:
    Window() = default;
    // False (logged) when the panel layout cannot be loaded.
    bool initPanel(std::string_view title, CloseStyle style);

    CloseStyle style_ = kSlide;
    engine::LayoutResult panel_;
    std::shared_ptr<engine::Text> title_;
};

}  // namespace EventWindow

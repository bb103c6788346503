#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "engine/Types.h"

// What the client core (state, wire, tables, texts, formulas) asks of the
// screens. The core includes no screen: the screens fill these hooks at
// start-up (registerScreenHooks in views/ScreenRegistry.h), and tests of the
// core fill them with doubles. A hook that nobody filled logs what was asked
// and does nothing, so the core also runs with no screen at all.
namespace ScreenHooks {

using Fn = std::function<void()>;
inline constexpr int kDialogZOrder = 900;

// The modal dialogs and toasts the core shows.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A notice with one button.
    virtual void notice(std::string_view title, std::string_view content, std::string_view caption, Fn fn,
                        int zOrder) = 0;
    // A question: the confirming action on the left, the cancel on the right.
    virtual void question(std::string_view title, std::string_view content, std::string_view leftCaption,
                          std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) = 0;
    // The gold-spending question that the player may have switched off.
    virtual void goldQuestion(std::string_view title, std::string_view content, std::string_view leftCaption,
                              std::string_view rightCaption, Fn leftFn, Fn rightFn, int zOrder) = 0;
    // The offer of the recharge window for the gold missing.
    virtual void goldShort(long long needed, long long owned) = 0;
    // The rename dialog; the function receives the name entered.
    virtual void changeName(std::function<void(const std::string& name)> nameFn) = 0;
    // A toast above every scene.
    virtual void toast(std::string_view text) = 0;
    // The recharge window on the main city.
    virtual void recharge() = 0;
    // The dialog offering more march queues.
    virtual void moreQueues() = 0;
};

// The wait layer that covers the running scene while a request is out.
class WaitLayer {
public:
    virtual ~WaitLayer() = default;
    // Shows it (replacing one shown) and returns it; null without a running scene.
    virtual engine::NodePtr open() = 0;
    virtual void close() = 0;
    // The layer on screen, or null.
    virtual engine::NodePtr current() = 0;
};

// The novice guide as the core reports to it.
class Guide {
public:
    virtual ~Guide() = default;
    // The action and method of a code-1 reply, or a window's own pair.
    virtual void complete(const std::string& action, const std::string& method, const engine::Json& obj) = 0;
    // Right after the main city is entered, with that scene.
    virtual void start(const engine::NodePtr& city) = 0;
    // Whether a guide step runs now.
    virtual bool running() = 0;
};

// A part of the player state that a core module has just folded a push or a
// reply into; the screens redraw what shows it (City::changed).
struct StateChange {
    enum class What {
        Record,          // the player record (top bar: gold, vip, guild, name, ...)
        Level,           // a level up; data: the push (its `type` says what went up)
        Power,           // the combat power; data: the push (its `change` is the rise)
        Units,           // the unit stock, the unit bonuses or attributes
        Generals,        // the generals cache
        Garrisons,       // the garrisons in the base
        HostileMarches,  // the marches coming at the base
        Tips,            // the hints record
        Notices,         // the notices
        Items,           // the counts of new bag items
        March,           // a march of the player's; data: the march record's fields
    };
    What what = What::Record;
    engine::Json data;
    // March: the repair count the change carried, and whether the march ended.
    std::optional<int64_t> repairCount;
    bool removed = false;
};

// The main city as the core refreshes it.
class City {
public:
    virtual ~City() = default;
    // The running main city scene; null before the first entry and once it has gone.
    virtual engine::NodePtr scene() = 0;
    // Reloads the base from the server (after a command centre finished).
    virtual void reloadBase() = 0;
    // The checks the city makes once the session start has entered it.
    virtual void entered() = 0;
    // A core module changed the player state: the screens that show it redraw.
    virtual void changed(const StateChange& what) = 0;
};

// The screens of the session start.
class SessionScreens {
public:
    // Told the name and portrait chosen, and how to close the view once the
    // role exists (a refused name leaves it open).
    using RoleChosen = std::function<void(const std::string& name, int portrait, Fn closeView)>;
    virtual ~SessionScreens() = default;
    // Opens the role view on the running scene, closing one already open.
    virtual void openRoleView(RoleChosen chosen) = 0;
};

// The gift pop-ups of the main city that the core opens (MainMapPopoutUtils).
class Popouts {
public:
    virtual ~Popouts() = default;
    // The combat-power gift pop-up on the parent; claimable: its claim form,
    // with the gift the player state holds.
    virtual void attackRaise(const engine::NodePtr& parent, bool claimable) = 0;
    // The new-player gift pop-up on the parent.
    virtual void newPlayerPkg(const engine::NodePtr& parent) = 0;
};

void setDialogs(std::shared_ptr<Dialogs> hook);
void setWaitLayer(std::shared_ptr<WaitLayer> hook);
void setGuide(std::shared_ptr<Guide> hook);
void setCity(std::shared_ptr<City> hook);
void setSessionScreens(std::shared_ptr<SessionScreens> hook);
void setPopouts(std::shared_ptr<Popouts> hook);

// The hook in use, never null: one that logs and does nothing while none is
// set. Shared, so a hook replaced while it runs lives to the end of the call.
std::shared_ptr<Dialogs> dialogs();
std::shared_ptr<WaitLayer> waitLayer();
std::shared_ptr<Guide> guide();
std::shared_ptr<City> city();
std::shared_ptr<SessionScreens> sessionScreens();
std::shared_ptr<Popouts> popouts();

// Empties every hook.
void reset();

}  // namespace ScreenHooks

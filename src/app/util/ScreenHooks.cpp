#include "app/util/ScreenHooks.h"

#include "engine/Log.h"

namespace ScreenHooks {

namespace {

// The stand-ins while no screen filled a hook: each call is logged (the text
// shown to the player included, never a request body) and nothing runs.
class NoDialogs : public Dialogs {
public:
    void notice(std::string_view, std::string_view content, std::string_view, Fn, int) override {
        engine::logf("no dialog screen: notice '{}' not shown", content);
    }
    void question(std::string_view, std::string_view content, std::string_view, std::string_view, Fn, Fn,
                  int) override {
        engine::logf("no dialog screen: question '{}' not shown", content);
    }
    void goldQuestion(std::string_view, std::string_view content, std::string_view, std::string_view, Fn, Fn,
                      int) override {
        engine::logf("no dialog screen: gold question '{}' not shown", content);
    }
    void goldShort(long long needed, long long owned) override {
        engine::logf("no dialog screen: gold short ({} needed, {} owned) not shown", needed, owned);
    }
    void changeName(std::function<void(const std::string&)>) override {
        engine::log("no dialog screen: rename dialog not shown");
    }
    void toast(std::string_view text) override { engine::logf("no dialog screen: toast '{}' not shown", text); }
    void recharge() override { engine::log("no dialog screen: recharge window not shown"); }
    void moreQueues() override { engine::log("no dialog screen: march-queue dialog not shown"); }
};

// open gives null here just as it may without a running scene, so callers have to accept a missing
// layer in either case.
class NoWaitLayer : public WaitLayer {
public:
    engine::NodePtr open() override { return nullptr; }
    void close() override {}
    engine::NodePtr current() override { return nullptr; }
};

// Reports that no step is running, so code that waits for the guide to finish is not held up by
// it.
class NoGuide : public Guide {
public:
    void complete(const std::string&, const std::string&, const engine::Json&) override {}
    void start(const engine::NodePtr&) override { engine::log("no guide screen: the guide does not start"); }
    bool running() override { return false; }
};

class NoCity : public City {
public:
    engine::NodePtr scene() override { return nullptr; }
    void reloadBase() override { engine::log("no city screen: base not reloaded"); }
    void entered() override {}
    // Nothing shows the state without a city: nothing to redraw, and nothing logged for every push.
    void changed(const StateChange&) override {}
};

class NoSessionScreens : public SessionScreens {
public:
    void openRoleView(RoleChosen) override { engine::log("no role screen: the role view does not open"); }
};

class NoPopouts : public Popouts {
public:
    void attackRaise(const engine::NodePtr&, bool) override {
        engine::log("no pop-up screen: the combat-power gift is not shown");
    }
    void newPlayerPkg(const engine::NodePtr&) override {
        engine::log("no pop-up screen: the new-player gift is not shown");
    }
};

struct Hooks {
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<WaitLayer> waitLayer;
    std::shared_ptr<Guide> guide;
    std::shared_ptr<City> city;
    std::shared_ptr<SessionScreens> sessionScreens;
    std::shared_ptr<Popouts> popouts;
};

// Built on first use, so a setter may be called before anything else here has run.
Hooks& hooks() {
    static Hooks h;
    return h;
}

template <typename Hook, typename None>
std::shared_ptr<Hook> inUse(const std::shared_ptr<Hook>& hook) {
    static const std::shared_ptr<Hook> none = std::make_shared<None>();
    return hook ? hook : none;
}

}  // namespace

void setDialogs(std::shared_ptr<Dialogs> hook) { hooks().dialogs = std::move(hook); }
void setWaitLayer(std::shared_ptr<WaitLayer> hook) { hooks().waitLayer = std::move(hook); }
void setGuide(std::shared_ptr<Guide> hook) { hooks().guide = std::move(hook); }
void setCity(std::shared_ptr<City> hook) { hooks().city = std::move(hook); }
void setSessionScreens(std::shared_ptr<SessionScreens> hook) { hooks().sessionScreens = std::move(hook); }
void setPopouts(std::shared_ptr<Popouts> hook) { hooks().popouts = std::move(hook); }

std::shared_ptr<Dialogs> dialogs() { return inUse<Dialogs, NoDialogs>(hooks().dialogs); }
std::shared_ptr<WaitLayer> waitLayer() { return inUse<WaitLayer, NoWaitLayer>(hooks().waitLayer); }
std::shared_ptr<Guide> guide() { return inUse<Guide, NoGuide>(hooks().guide); }
std::shared_ptr<City> city() { return inUse<City, NoCity>(hooks().city); }
std::shared_ptr<SessionScreens> sessionScreens() {
    return inUse<SessionScreens, NoSessionScreens>(hooks().sessionScreens);
}
std::shared_ptr<Popouts> popouts() { return inUse<Popouts, NoPopouts>(hooks().popouts); }

// Assigning a fresh Hooks releases only the references held here; a hook that a caller still holds
// lives until that caller lets go.
void reset() { hooks() = Hooks{}; }

}  // namespace ScreenHooks

/*
 * Checks how a dispatcher matches event names, which listeners it calls and in what order, and how
 * it copes with listeners that are added, removed, orphaned or throw while a dispatch runs.
 * Listeners append a letter to a shared string, so one comparison shows both who was called and in
 * which order. The fixture's dispatcher and string serve one test; the name table makes its own
 * dispatcher per case, and the removal table empties the shared pair before each case.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Guard.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class EventsTest : public EngineFixture {
public:
    Events events;
    std::string calls;
    // A listener that notes its letter when called.
    Events::Handle add(std::string_view name, char letter, std::weak_ptr<Node> owner = {}) {
        // With no owner given the weak pointer is empty, and expired() is true for it just as for
        // an owner that has died. The tests want the first kind called and the second dropped, so
        // the dispatcher has to tell the two apart.
        return events.addEventListener(
            name, [this, letter](const Event&) { calls += letter; }, std::move(owner));
    }
};

}  // namespace

TEST_F(EventsTest, NamesMatchWithoutRegardToCase) {
    struct Case {
        const char* listened;
        const char* dispatched;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"KEY_BACK", "key_back", true},
        {"key_back", "KEY_BACK", true},
        {"Battle.End", "bATTLE.eND", true},
        {"KEY_BACK", "KEY_BACK ", false},
        {"KEY_BACK", "KEY_BAC", false},
        {"", "", true},
        {"a-1", "A-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.listened << "\" / \"" << c.dispatched << '"');
        Events ev;
        int n = 0;
        ev.addEventListener(c.listened, [&](const Event&) { ++n; });
        // Query, return value and actual call must agree. Only case may differ: a trailing space
        // or a missing letter is another name.
        EXPECT_EQ(ev.hasEventListener(c.dispatched), c.matches);
        EXPECT_EQ(ev.dispatchEvent(c.dispatched), c.matches ? 1u : 0u);
        EXPECT_EQ(n, c.matches ? 1 : 0);
        ev.removeEventListenersByEvent(c.dispatched);
        // Removal matches names the same way: "KEY_BACK " leaves the "KEY_BACK" listener in place,
        // so the count stays 1.
        EXPECT_EQ(ev.listenerCount(), c.matches ? 0u : 1u);
    }
}

TEST_F(EventsTest, ListenersGetTheNameAsDispatchedAndTheData) {
    Event seen;
    events.addEventListener("score", [&](const Event& e) { seen = e; });
    events.dispatchEvent("SCORE", Json{{"points", 12}});
    // The event carries the dispatcher's spelling, not the "score" it was registered under.
    EXPECT_EQ(seen.name, "SCORE");
    EXPECT_EQ(seen.data["points"], 12);
}

// Removals during a dispatch, however made, take effect at once.
TEST_F(EventsTest, ListenerRemovedDuringADispatchIsNotCalledAfterwards) {
    struct Case {
        const char* name;
        std::function<void(EventsTest&, Events::Handle later)> remove;
    };
    const std::vector<Case> cases = {
        {"by handle", [](EventsTest& t, Events::Handle h) { t.events.removeEventListener(h); }},
        {"by event", [](EventsTest& t, Events::Handle) { t.events.removeEventListenersByEvent("GO"); }},
        {"all", [](EventsTest& t, Events::Handle) { t.events.removeAllEventListeners(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the "by handle" case the first listener outlives its round, holding references to
        // that round's c and later. It must go before the next dispatch.
        events.removeAllEventListeners();
        calls.clear();
        Events::Handle later = 0;
        // Registered first so that it runs before 'b'. It takes later by reference because that
        // handle exists only after the next add.
        events.addEventListener("go", [&](const Event&) {
            calls += 'a';
            c.remove(*this, later);
        });
        later = add("go", 'b');
        EXPECT_EQ(events.dispatchEvent("go"), 1u);
        EXPECT_EQ(calls, "a");
        events.dispatchEvent("go");
        // By handle, 'a' runs again and removes a handle already gone; in the other two cases
        // nobody is left. The absence of 'b' is what all three share.
        EXPECT_EQ(calls.find('b'), std::string::npos);
    }
}

TEST_F(EventsTest, ListenerRemovingItselfRunsToItsEndOnce) {
    Events::Handle self = 0;
    std::string captured = "still here";
    std::string seen;
    // self is taken by reference, as it is assigned only after the lambda is made; captured is a
    // copy inside the listener itself.
    self = events.addEventListener("go", [&, captured](const Event&) {
        events.removeEventListener(self);
        seen = captured;  // its own state must outlive the removal
    });
    events.dispatchEvent("go");
    events.dispatchEvent("go");
    EXPECT_EQ(seen, "still here");
    EXPECT_EQ(events.listenerCount(), 0u);
}

TEST_F(EventsTest, ListenerAddedDuringADispatchIsCalledFromTheNextOne) {
    bool added = false;
    events.addEventListener("go", [&](const Event&) {
        calls += 'a';
        if (!added) {
            added = true;
            // "GO" is the same event as "go", so the new listener joins the very list being
            // walked.
            add("GO", 'n');
        }
    });
    events.dispatchEvent("go");
    EXPECT_EQ(calls, "a");
    events.dispatchEvent("go");
    EXPECT_EQ(calls, "aan");
}

TEST_F(EventsTest, NestedDispatchKeepsRemovalsForTheOuterOne) {
    Events::Handle victim = 0;
    int depth = 0;
    events.addEventListener("go", [&](const Event&) {
        calls += 'a';
        if (depth++ == 0) {
            events.dispatchEvent("go");  // inner: a, b, removes c
            events.removeEventListener(victim);
        }
    });
    add("go", 'b');
    victim = add("go", 'c');
    events.dispatchEvent("go");
    // Outer 'a', then the inner dispatch "abc", then the outer one resumes with 'b' and skips the
    // removed 'c': a + abc + b.
    EXPECT_EQ(calls, "aabcb");
    EXPECT_EQ(events.listenerCount(), 2u);
}

TEST_F(EventsTest, ListenerOfAGoneOwnerIsDroppedUncalled) {
    auto owner = Node::create();
    add("go", 'o', owner);
    add("go", 'x');
    EXPECT_EQ(events.dispatchEvent("go"), 2u);
    owner.reset();
    // The count leaves the orphan out even before another dispatch comes across it.
    EXPECT_EQ(events.listenerCount(), 1u);
    EXPECT_EQ(events.dispatchEvent("go"), 1u);
    EXPECT_EQ(calls, "oxx");

    // An owner already gone when the listener is added.
    auto gone = Node::create();
    std::weak_ptr<Node> weakGone = gone;
    gone.reset();
    add("late", 'l', weakGone);
    EXPECT_FALSE(events.hasEventListener("late"));
    EXPECT_EQ(events.dispatchEvent("late"), 0u);
    EXPECT_EQ(calls, "oxx");
}

TEST_F(EventsTest, ThrowingListenerIsReportedAndTheOthersStillRun) {
    std::vector<std::string> where;
    setErrorHandler([&](std::string_view w, std::string_view, const std::string&) { where.emplace_back(w); });
    events.addEventListener("Go", [](const Event&) { throw std::runtime_error("bad"); });
    add("go", 'b');
    // The throwing listener counts as called. The report names the event in lower case, though it
    // was added as "Go" and sent as "GO".
    EXPECT_EQ(events.dispatchEvent("GO"), 2u);
    EXPECT_EQ(calls, "b");
    EXPECT_EQ(where, (std::vector<std::string>{"event go"}));
}

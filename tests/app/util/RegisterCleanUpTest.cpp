/*
 * Two pieces of session state are covered: a registry of clean-up functions and a cache of server
 * replies that empties itself through that registry. A clean-up runs the every-time functions and,
 * unless it is for a reconnect, the full-only ones after them. The cache keeps one entry per
 * action, which is absent, pending, current or stale, and callers that ask during a fetch wait on
 * the entry together. Requests are only recorded here, so each test decides when and in what order
 * replies and failures arrive.
 */
#include "app/util/RegisterCleanUp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/support/UiKitFixture.h"
#include "app/net/ReplyCache.h"
#include "engine/Guard.h"
#include "engine/Log.h"

using engine::Json;
using Strings = std::vector<std::string>;

// ---- the registry -------------------------------------------------------------

class RegisterCleanUpTest : public ::testing::Test {
protected:
    // The registry is static and may hold functions from elsewhere, so it is emptied first. Errors
    // are collected by message, and log output is swallowed.
    void SetUp() override {
        RegisterCleanUp::reset();
        engine::setErrorHandler(
            [this](std::string_view, std::string_view message, const std::string&) { errors.emplace_back(message); });
        engine::setLogSink([](std::string_view) {});
    }
    // The registered functions and the error handler capture this fixture, so they must be gone
    // before it is destroyed.
    void TearDown() override {
        RegisterCleanUp::reset();
        engine::setErrorHandler({});
        engine::setLogSink({});
    }

    // The name is captured by value because the function runs long after the argument is gone.
    RegisterCleanUp::Func note(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
    Strings ran;
    Strings errors;
};

// The two groups are registered interleaved, yet each keeps its own order of registration and the
// full-only group comes last. Passing false is the same as leaving the flag out.
TEST_F(RegisterCleanUpTest, EveryTimeFunctionsRunFirstAndFullOnlyOnesOnlyWithoutTheReconnectFlag) {
    RegisterCleanUp::register_(note("cache"));
    RegisterCleanUp::register_(note("socket"), true);
    RegisterCleanUp::register_(note("troops"));
    RegisterCleanUp::register_(note("player"), true);
    RegisterCleanUp::register_(note("guide"), false);

    const struct {
        bool isReconnect;
        Strings expected;
    } cases[] = {
        {false, {"cache", "troops", "guide", "socket", "player"}},
        {true, {"cache", "troops", "guide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isReconnect);
        ran.clear();
        RegisterCleanUp::handle(c.isReconnect);
        EXPECT_EQ(ran, c.expected);
    }
}

// Registrations are neither merged by name nor replaced: three entries mean three runs in one
// clean-up. A function registered repeatedly must therefore tolerate running several times in a
// row.
TEST_F(RegisterCleanUpTest, AFunctionRegisteredAgainRunsAgain) {
    // The main city registers its full-only function at every entry into the world.
    for (int i = 0; i < 3; ++i) RegisterCleanUp::register_(note("city"), true, "city");
    RegisterCleanUp::handle();
    EXPECT_EQ(ran, Strings(3, "city"));
    EXPECT_EQ(RegisterCleanUp::names(true), Strings(3, "city"));
}

// The exception is caught around each single function and passed to the error handler. The rest of
// its group and the full-only group after it still run.
TEST_F(RegisterCleanUpTest, AFailingFunctionDoesNotStopTheOthers) {
    RegisterCleanUp::register_([] { throw std::runtime_error("broken reset"); }, false, "broken");
    RegisterCleanUp::register_(note("next"));
    RegisterCleanUp::register_(note("socket"), true);
    RegisterCleanUp::handle();
    EXPECT_EQ(ran, (Strings{"next", "socket"}));
    EXPECT_EQ(errors, Strings{"broken reset"});
}

// A running clean-up keeps to the functions it started with, so one that registers another cannot
// prolong it. In the second run "first" registers "late" once more, and that new entry waits
// again.
TEST_F(RegisterCleanUpTest, AFunctionRegisteredDuringACleanUpWaitsForTheNextOne) {
    RegisterCleanUp::register_([this] {
        ran.push_back("first");
        RegisterCleanUp::register_(note("late"));
    });
    RegisterCleanUp::handle(true);
    EXPECT_EQ(ran, Strings{"first"});
    ran.clear();
    RegisterCleanUp::handle(true);
    EXPECT_EQ(ran, (Strings{"first", "late"}));
}

// ---- the reply cache ------------------------------------------------------------

// Requests go to the fixture's record; a test answers them by hand.
class SingletonTest : public UiKitFixture {
protected:
    // The registry has to be emptied before Singleton::load, because load hooks the cache into it;
    // the other way round the hook would be lost and no clean-up would reach the cache.
    void SetUp() override {
        UiKitFixture::SetUp();
        RegisterCleanUp::reset();
        Singleton::clear();
        Singleton::load();
    }
    void TearDown() override {
        Singleton::clear();
        RegisterCleanUp::reset();
        UiKitFixture::TearDown();
    }

    // Gets the research list, recording what the caller receives under its name.
    void get(const std::string& caller) {
        Singleton::get(kAction, kMethod, [this, caller](const Json& d) { got.push_back(caller + " " + d.dump()); });
    }
    // Calls the recorded callback directly, as an arriving reply would. at() throws if the request
    // was never sent, and a request may be answered late or after it has failed.
    void reply(size_t request, const Json& data) { sent.at(request).callback(data); }
    void failRequest(size_t request, int code) { sent.at(request).onFail(code); }

    static constexpr const char* kAction = "TechnologyAction";
    static constexpr const char* kMethod = "getTechnologyList";
    Strings got;
};

// The first get sends a request without data and answers nothing yet. The second is served from
// memory before get returns, with no further request.
TEST_F(SingletonTest, AFetchedReplyAnswersLaterGetsFromMemory) {
    get("a");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, kAction);
    EXPECT_EQ(sent[0].method, kMethod);
    EXPECT_TRUE(sent[0].data.is_null());
    EXPECT_TRUE(sent[0].isShowUI);
    EXPECT_TRUE(got.empty());

    reply(0, {{"list", {1, 2}}});
    EXPECT_EQ(got, Strings{R"(a {"list":[1,2]})"});
    get("b");
    EXPECT_EQ(got.back(), R"(b {"list":[1,2]})");
    EXPECT_EQ(sent.size(), 1u);
}

// The second caller joins the pending entry instead of sending its own request, and the one reply
// serves both in the order they asked.
TEST_F(SingletonTest, CallersWhileAFetchIsPendingAreAllAnsweredByItsReply) {
    get("a");
    get("b");
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Pending);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(got.empty()) << "no caller is handed an empty value";
    reply(0, {{"n", 1}});
    EXPECT_EQ(got, (Strings{R"(a {"n":1})", R"(b {"n":1})"}));
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Current);
}

// A failure removes the entry along with its waiting callers, who are not called. The next get
// starts afresh, and its reply reaches only the new caller.
TEST_F(SingletonTest, AFailedFetchLeavesNoEntrySoTheNextGetFetchesAgain) {
    const int failures[] = {7, -2, Connect::kFailTimeout, Connect::kFailNoLink};
    for (int code : failures) {
        SCOPED_TRACE(code);
        sent.clear();
        got.clear();
        get("a");
        failRequest(0, code);
        EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::None);
        EXPECT_TRUE(got.empty());
        get("b");
        ASSERT_EQ(sent.size(), 2u);
        reply(1, {{"n", 2}});
        EXPECT_EQ(got, Strings{R"(b {"n":2})"});
        // Removes the entry that the second request filled; otherwise the next failure code would
        // be served from memory and send nothing.
        Singleton::clear();
    }
}

// Each request stays tied to the callers who waited for it. The late reply to the first one
// answers "a" but neither fills the entry nor answers "b", who waits for the second request.
TEST_F(SingletonTest, AReplyAfterItsTimeoutAnswersItsCallersWithoutReplacingANewerFetch) {
    get("a");
    failRequest(0, Connect::kFailTimeout);
    get("b");
    reply(0, {{"n", "late"}});
    EXPECT_EQ(got, Strings{R"(a {"n":"late"})"});
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Pending);
    reply(1, {{"n", "new"}});
    EXPECT_EQ(got.back(), R"(b {"n":"new"})");
    EXPECT_EQ(Singleton::value(kAction), (Json{{"n", "new"}}));
}

TEST_F(SingletonTest, AStaleEntryIsFetchedAgainAndTheNewReplyReplacesTheValue) {
    get("a");
    reply(0, {{"n", 1}});
    // Marks the entry as stale without fetching; the request goes out with the next get, and that
    // caller gets the new value, not the old one.
    Singleton::setFromServer(kAction, kMethod);
    get("b");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].isShowUI);
    reply(1, {{"n", 2}});
    EXPECT_EQ(got.back(), R"(b {"n":2})");
    EXPECT_EQ(Singleton::value(kAction), (Json{{"n", 2}}));
    Singleton::setFromServer("NeverFetched", kMethod);
    // An action that was never fetched has nothing to mark, so no entry appears.
    EXPECT_EQ(Singleton::state("NeverFetched"), Singleton::EntryState::None);
}

// A value set by hand counts like a fetched one, so a get after it sends no request.
TEST_F(SingletonTest, SetCreatesACurrentEntry) {
    Singleton::set(kAction, kMethod, {{"n", 9}});
    get("a");
    EXPECT_EQ(got, Strings{R"(a {"n":9})"});
    EXPECT_TRUE(sent.empty());
}

// A set overtakes the fetch: it answers the waiting callers at once and makes the entry current.
// The reply that follows finds itself outdated and changes neither the value nor the callers.
TEST_F(SingletonTest, ASetWhileAFetchIsPendingKeepsItsValueAgainstTheLateReply) {
    get("a");
    get("b");
    ASSERT_EQ(sent.size(), 1u);
    Singleton::set(kAction, kMethod, {{"n", "set"}});
    // The waiting callers get the value set, not nothing.
    EXPECT_EQ(got, (Strings{R"(a {"n":"set"})", R"(b {"n":"set"})"}));
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Current);

    reply(0, {{"n", "late"}});
    EXPECT_EQ(Singleton::value(kAction), (Json{{"n", "set"}}));
    EXPECT_EQ(got.size(), 2u) << "nobody is answered twice";
    get("c");
    EXPECT_EQ(got.back(), R"(c {"n":"set"})");
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SingletonTest, ASetOvertakingAFetchThatThenFailsStillHoldsItsValue) {
    get("a");
    Singleton::set(kAction, kMethod, {{"n", 3}});
    // A failure normally removes the entry, but this one belongs to a fetch that the set has
    // already replaced, so the value stays.
    failRequest(0, Connect::kFailTimeout);
    EXPECT_EQ(got, Strings{R"(a {"n":3})"});
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Current);
    get("b");
    EXPECT_EQ(got.back(), R"(b {"n":3})");
    EXPECT_EQ(sent.size(), 1u);
}

// The callback sets a value and asks again while the outer set is still handing out its own. That
// works only if the outer set stores its value and detaches the waiting callers before it calls
// them: "a" is then called once, the inner get sees 2, and 2 is what remains.
TEST_F(SingletonTest, ACallerAnsweredBySetMayUseTheCacheAgain) {
    Singleton::get(kAction, kMethod, [this](const Json& d) {
        got.push_back("a " + d.dump());
        Singleton::set(kAction, kMethod, {{"n", 2}});
        get("inner");
    });
    Singleton::set(kAction, kMethod, {{"n", 1}});
    EXPECT_EQ(got, (Strings{R"(a {"n":1})", R"(inner {"n":2})"}));
    EXPECT_EQ(Singleton::value(kAction), (Json{{"n", 2}}));
}

TEST_F(SingletonTest, TheEveryTimeCleanUpEmptiesTheCache) {
    get("a");
    reply(0, {{"n", 1}});
    RegisterCleanUp::handle(true);
    get("b");
    EXPECT_EQ(sent.size(), 2u);
    // Only "a" has been answered, since "b" now waits for the second request instead of getting
    // the emptied value.
    EXPECT_EQ(got.size(), 1u);
}

/*
 * Runs the tank-devserver executable as a child process and checks its line of ports, its exit
 * status and the effect of its options. A wrapper class spawns the program with its output on a
 * pipe, hands that output out by line under a deadline, and ends and reaps the child. The tests
 * that talk to the server take its ports from the first printed line, then use HTTP for a session
 * key and a game link for the requests that need it.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"
#include "devserver/WorldMap.h"

extern char** environ;

using namespace devserver;
using namespace std::chrono_literals;

namespace {

// The tank-devserver program as a child process with its standard output on a pipe.
class Program {
public:
    // The path goes in front as argv[0]. The argv pointers refer into the strings of args, which
    // is a by-value copy and so stays alive until the spawn has returned.
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), TANK_DEVSERVER_PROGRAM);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // After a failed spawn the value of pid_ is not to be relied on, so it is set back to -1,
        // which started() and the destructor test for.
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // The parent also gives up its own write end below. While it stayed open, a read on the
        // pipe would not report end of file after the child's exit.
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        fd_ = out[0];
    }
    // Covers a test that a failed assertion ends early: the child is killed and reaped. After
    // wait() pid_ is -1, so the signal is not sent to a number the system may have reused.
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }

    bool started() const { return pid_ > 0; }

    // One line of its output, or nothing when none comes within the time-out.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = 10s) {
        // The deadline is fixed once, so output arriving in small pieces cannot stretch the
        // time-out.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The buffer comes before the pipe, because one read may bring several lines; what
            // follows the newline stays for the next call.
            if (auto nl = buf_.find('\n'); nl != std::string::npos) {
                std::string line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // This also keeps a negative number from poll, which would take it as waiting without
            // limit.
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char c[256];
            ssize_t n = ::read(fd_, c, sizeof c);
            // Zero means the child closed its output. Text without a final newline stays in buf_
            // and is not returned.
            if (n <= 0) return std::nullopt;
            buf_.append(c, static_cast<size_t>(n));
        }
    }

    // Sends the signal and returns the exit status.
    int terminate(int sig) {
        kill(pid_, sig);
        return wait();
    }
    // Blocks until the child ends. A death by signal is told apart from an exit by adding 128:
    // SIGTERM, number 15, gives 143, so the 0 the tests expect means the program handled the
    // signal and exited by itself.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buf_;
};

}  // namespace

TEST(DevServerProgram, PrintsItsPortsAndAnswersTheSessionStart) {
    // Port 0 lets the system pick free ports, so the printed line is the only way to learn them.
    Program p({"--http-port", "0", "--game-port", "0", "--chat-port", "0", "--quiet"});
    ASSERT_TRUE(p.started()) << "cannot start " TANK_DEVSERVER_PROGRAM " (build the tank-devserver target)";
    auto line = p.readLine();
    ASSERT_TRUE(line);
    int httpPort = 0, gamePort = 0, chatPort = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "devserver http=127.0.0.1:%d game=127.0.0.1:%d chat=127.0.0.1:%d", &httpPort,
                          &gamePort, &chatPort),
              3)
        << *line;
    EXPECT_GT(chatPort, 0);

    httplib::Client http("127.0.0.1", httpPort);
    http.set_read_timeout(5);
    auto res = http.Post(
        "/login.do",
        httplib::Params{
            {"action", "login.do"}, {"m", "guestLogin"}, {"account", ""}, {"password", ""}, {"channelId", "998"}});
    ASSERT_TRUE(res);
    const Json login = Json::parse(res->body);
    ASSERT_EQ(login["code"], 0);
    EXPECT_EQ(login["data"]["chatPort"], chatPort);

    BlockingLink link;
    ASSERT_TRUE(link.connect(gamePort));
    const Json init{{"sessionKey", login["data"]["sessionKey"]}, {"channelId", "998"}, {"serverId", 1}};
    ASSERT_TRUE(link.send("LoginAction", "initLogin", init.dump(), "initLogin1"));
    auto reply = link.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 1);
    EXPECT_EQ(reply->callback, "initLogin1");
    EXPECT_EQ(Json::parse(reply->json)["state"], 0);  // a new guest has no role yet

    EXPECT_EQ(p.terminate(SIGTERM), 0);
}

TEST(DevServerProgram, StopsOnInterrupt) {
    Program p({"--quiet"});
    ASSERT_TRUE(p.started()) << "cannot start " TANK_DEVSERVER_PROGRAM " (build the tank-devserver target)";
    // Waiting for the first line lets the start-up get as far as its output before the signal is
    // sent.
    ASSERT_TRUE(p.readLine());
    EXPECT_EQ(p.terminate(SIGINT), 0);
}

TEST(DevServerProgram, RefusesAMissingFixtureFolder) {
    Program p({"--fixtures", "/nonexistent/fixtures"});
    ASSERT_TRUE(p.started()) << "cannot start " TANK_DEVSERVER_PROGRAM " (build the tank-devserver target)";
    // No signal is sent here: the program has to end by itself, or this call blocks.
    EXPECT_NE(p.wait(), 0);
}

TEST(DevServerProgram, GeneratesTheWorldOfItsSeed) {
    Program p({"--world-seed", "7", "--quiet"});
    ASSERT_TRUE(p.started()) << "cannot start " TANK_DEVSERVER_PROGRAM " (build the tank-devserver target)";
    auto line = p.readLine();
    ASSERT_TRUE(line);
    int httpPort = 0, gamePort = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "devserver http=127.0.0.1:%d game=127.0.0.1:%d", &httpPort, &gamePort), 2);
    httplib::Client http("127.0.0.1", httpPort);
    http.set_read_timeout(5);
    auto res = http.Post("/login.do", httplib::Params{{"action", "login.do"},
                                                      {"m", "login"},
                                                      {"account", "demo"},
                                                      {"password", "demo123"},
                                                      {"channelId", "998"}});
    ASSERT_TRUE(res);
    BlockingLink link;
    ASSERT_TRUE(link.connect(gamePort));
    const Json init{{"sessionKey", Json::parse(res->body)["data"]["sessionKey"]}, {"serverId", 1}};
    struct Step {
        const char* action;
        const char* method;
        Json data;
    };
    // The order matters: initLogin ties the link to the session, loadPlayer picks the role, and
    // intoWorld needs both. The loop overwrites world each time, so the reply of the last step
    // remains.
    const Step steps[] = {{"LoginAction", "initLogin", init},
                          {"LoginAction", "loadPlayer", {{"playerId", 10001}}},
                          {"WorldAction", "intoWorld", {{"x", 301}, {"y", 301}}}};
    Json world;
    for (const auto& [action, method, data] : steps) {
        ASSERT_TRUE(link.send(action, method, data.dump(), method));
        auto reply = link.receive();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->code, 1) << method;
        world = Json::parse(reply->json);
    }
    // The same fixtures and seed in this process give the same cells; seed 0 others.
    World mine;
    mine.load(TANK_DEVSERVER_FIXTURES, Endpoints{});
    mine.setWorldSeed(7);
    EXPECT_EQ(world, intoWorldReply(mine, 10001, 301, 301));
    mine.setWorldSeed(0);
    EXPECT_NE(world, intoWorldReply(mine, 10001, 301, 301));
    EXPECT_EQ(p.terminate(SIGTERM), 0);
}

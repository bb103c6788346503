// tank-devserver: the local test server as a program, for demos and for the
// end-to-end tests. Prints one line with the bound addresses, then serves
// until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/Campaign.h"
#include "devserver/DevServer.h"
#include "devserver/Marches.h"
#include "devserver/Patch.h"
#include "devserver/Troops.h"
#include "devserver/WorldDialogs.h"
#include "devserver/Payments.h"
#include "devserver/WorldMap.h"

namespace {

// Replaces an existing file. A request gives a line such as "game WorldAction intoWorld
// fields=x,y"; data that is not an object leaves the list after "fields=" empty. A file that
// cannot be opened puts the stream in a failed state, which the return value reports.
bool writeRecord(const devserver::DevServer& server, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& r : server.tcpRequests()) {
        out << (r.side == devserver::Side::Game ? "game" : "chat") << ' ' << r.action << ' ' << r.method << " fields=";
        if (r.data.is_object()) {
            bool first = true;
            for (const auto& [k, v] : r.data.items()) {
                (void)v;
                out << (first ? "" : ",") << k;
                first = false;
            }
        }
        out << '\n';
    }
    return static_cast<bool>(out);
}

// One timed push of --push.
struct Push {
    double seconds = 0;
    std::string name;
    devserver::Json body;
};

// "SECONDS:NAME:BODY", without spaces, so that it survives a word list.
std::optional<Push> parsePush(const std::string& spec) {
    const size_t a = spec.find(':');
    // The first two colons alone split the text, so the JSON may contain more: 2.5:ping:{"x":3}
    // has a = 3 and b = 8. A missing first colon is passed on as npos, because npos + 1 would wrap
    // to 0 and search from the start again.
    const size_t b = a == std::string::npos ? a : spec.find(':', a + 1);
    if (b == std::string::npos || b == a + 1) return std::nullopt;
    Push p;
    try {
        size_t used = 0;
        p.seconds = std::stod(spec.substr(0, a), &used);
        // Comparing used with a refuses trailing characters, as in "2x". The negated range test
        // refuses NaN as well, since every comparison with NaN is false.
        if (used != a || !(p.seconds >= 0 && p.seconds <= 86400)) return std::nullopt;
        p.name = spec.substr(a + 1, b - a - 1);
        // Both stod and parse throw on bad input, an empty number or an empty body included, so
        // the catch below turns all of these into nullopt.
        p.body = devserver::Json::parse(spec.substr(b + 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tank-devserver: local stand-in for the game's HTTP services and its game and chat servers"};
    devserver::Options opt;
    app.add_option("--http-port", opt.httpPort, "HTTP port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--game-port", opt.gamePort, "game server port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--chat-port", opt.chatPort, "chat server port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--fixtures", opt.fixtures, "folder of the fixture files")->check(CLI::ExistingDirectory);
    app.add_option("--aes-settings", opt.aesSettings, "cipher settings of the pay order (JSON with aes_key, aes_iv)")
        ->check(CLI::ExistingFile);
    std::string recordPath;
    app.add_option("--record", recordPath,
                   "on stop, write each game and chat request as a line: side, action, method and the names of "
                   "its fields (never their values)");
    bool offerPatchFlag = false;
    app.add_flag("--offer-patch", offerPatchFlag,
                 "the resource check offers the built-in patch (a patched update-screen layout and one text)");
    bool testPaymentsFlag = false;
    app.add_flag("--test-payments", testPaymentsFlag,
                 "credit gold packs and the month card without any payment (buyGold, the desktop SDK's pay call); "
                 "off: purchases are refused");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "no log lines of the server threads");
    std::vector<std::string> pushSpecs;
    app.add_option("--push", pushSpecs,
                   "SECONDS:NAME:BODY: SECONDS after the start, push NAME with the JSON BODY to every game link "
                   "(a demo or a picture of a push's effect; a notifyOccupyWorldInfo cell also becomes the world "
                   "map's record of its x, y); may be repeated");
    uint64_t worldSeed = 0;
    app.add_option("--world-seed", worldSeed,
                   "seed of the generated world map cells (0, the default, gives the usual world)");
    int64_t marchSeconds = 0;
    app.add_option("--march-seconds", marchSeconds,
                   "every march leg takes this many seconds (0, the default: by the distance)")
        ->check(CLI::Range(int64_t{0}, int64_t{86400}));
    // Returns from main right here on --help or a bad option, before any thread or socket exists.
    CLI11_PARSE(app, argc, argv);

    if (quiet) opt.log = [](std::string_view) {};

    // Block the signals in every thread; this one waits for them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this must come before the
    // server and the two threads below. An unblocked thread could take the signal with its default
    // action, ending the process before the record is written.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    devserver::DevServer server(opt);
    // Set before start, so that no request is answered from a world with another seed.
    server.world().setWorldSeed(worldSeed);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tank-devserver: %s\n", e.what());
        return 1;
    }
    if (offerPatchFlag) {
        try {
            devserver::offerPatch(server, devserver::buildPatch());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tank-devserver: no patch: %s\n", e.what());
            return 1;
        }
    }
    if (testPaymentsFlag) devserver::setTestPayments(server.world(), true);
    if (marchSeconds > 0) devserver::installMarchHandlers(server, {.clock = {}, .legSeconds = marchSeconds});
    // These are the ports really bound, so a caller that asked for port 0 learns the chosen ones
    // from this line.
    std::printf("devserver http=127.0.0.1:%d game=127.0.0.1:%d chat=127.0.0.1:%d\n", server.httpPort(),
                server.gamePort(), server.chatPort());
    std::printf("entrance %s\n", server.entranceUrl().c_str());
    if (testPaymentsFlag) std::printf("test payments on: purchases are credited without any payment\n");
    // Output to a pipe is buffered in blocks; without the flush, a test waiting for the address
    // line might not see it while the server runs.
    std::fflush(stdout);

    // The timed pushes, each on the server's own clock; a stop ends the wait.
    std::vector<Push> pushes;
    for (const auto& spec : pushSpecs) {
        auto p = parsePush(spec);
        if (!p) {
            std::fprintf(stderr, "tank-devserver: --push wants SECONDS:NAME:JSON, not: %s\n", spec.c_str());
            return 1;
        }
        pushes.push_back(std::move(*p));
    }
    // A stable sort keeps pushes with equal seconds in the order of the command line.
    std::stable_sort(pushes.begin(), pushes.end(), [](const Push& a, const Push& b) { return a.seconds < b.seconds; });
    std::jthread pusher;
    if (!pushes.empty()) {
        // The list is copied into the thread but the server is only referenced, so the thread has
        // to end before the server does.
        pusher = std::jthread([&server, pushes](std::stop_token stop) {
            // The seconds count from the start of this thread, on a clock that changes of the
            // system time do not move.
            const auto start = std::chrono::steady_clock::now();
            for (const auto& p : pushes) {
                const auto at = start + std::chrono::duration<double>(p.seconds);
                // Waits in short slices because sleep_for does not wake on a stop request. A push
                // can therefore be some 50 ms late, and a stop is noticed about as fast.
                while (!stop.stop_requested() && std::chrono::steady_clock::now() < at) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (stop.stop_requested()) return;
                // A march or world cell push also changes the world the way the push says.
                if (!devserver::pushMarchToAll(server, p.name, p.body) &&
                    !devserver::pushWorldCellToAll(server, p.name, p.body) &&
                    !devserver::pushTaskWorldToAll(server, p.name, p.body) &&
                    !devserver::pushPveBuffToAll(server, p.name, p.body)) {
                    // Reached only if all four calls above returned false; the first one to return
                    // true ends the chain, so a push is not sent a second time in its plain form.
                    server.push(p.name, p.body);
                }
            }
        });
    }

    // The marches move on the server's clock.
    std::jthread marcher([&server](std::stop_token stop) {
        while (!stop.stop_requested()) {
            // Looked up again on each round, and a round without a book does nothing.
            if (auto book = devserver::marchesOf(server.world())) book->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    int sig = 0;
    // Works only because the signals are blocked: one that arrived during the start stays pending
    // and is taken here at once.
    sigwait(&set, &sig);
    // With no --push the thread was never started and is not joinable. Both threads use the
    // server, so they are stopped and joined before server.stop().
    if (pusher.joinable()) {
        pusher.request_stop();
        pusher.join();
    }
    marcher.request_stop();
    marcher.join();
    std::fprintf(stderr, "tank-devserver: signal %d, stopping\n", sig);
    server.stop();
    // Written after the stop, so that requests handled up to the end are in the file. A failed
    // write makes the exit code 1.
    if (!recordPath.empty() && !writeRecord(server, recordPath)) {
        std::fprintf(stderr, "tank-devserver: cannot write %s\n", recordPath.c_str());
        return 1;
    }
    return 0;
}

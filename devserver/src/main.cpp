// tank-devserver: the local test server as a program, for demos and for the
// end-to-end tests. Prints one line with the bound addresses, then serves
// until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "devserver/DevServer.h"
#include "devserver/Patch.h"

namespace {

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
    bool quiet = false;
    app.add_flag("--quiet", quiet, "no log lines of the server threads");
    CLI11_PARSE(app, argc, argv);

    if (quiet) opt.log = [](std::string_view) {};

    // Block the signals in every thread; this one waits for them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    devserver::DevServer server(opt);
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
    std::printf("devserver http=127.0.0.1:%d game=127.0.0.1:%d chat=127.0.0.1:%d\n", server.httpPort(),
                server.gamePort(), server.chatPort());
    std::printf("entrance %s\n", server.entranceUrl().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&set, &sig);
    std::fprintf(stderr, "tank-devserver: signal %d, stopping\n", sig);
    server.stop();
    if (!recordPath.empty() && !writeRecord(server, recordPath)) {
        std::fprintf(stderr, "tank-devserver: cannot write %s\n", recordPath.c_str());
        return 1;
    }
    return 0;
}

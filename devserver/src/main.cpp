// tank-devserver: the local test server as a program, for demos and for the
// end-to-end tests. Prints one line with the bound addresses, then serves
// until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "devserver/DevServer.h"

int main(int argc, char** argv) {
    CLI::App app{"tank-devserver: local stand-in for the game's HTTP services and its game and chat servers"};
    devserver::Options opt;
    app.add_option("--http-port", opt.httpPort, "HTTP port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--game-port", opt.gamePort, "game server port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--chat-port", opt.chatPort, "chat server port (0 = a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--fixtures", opt.fixtures, "folder of the fixture files")->check(CLI::ExistingDirectory);
    app.add_option("--aes-settings", opt.aesSettings, "cipher settings of the pay order (JSON with aes_key, aes_iv)")
        ->check(CLI::ExistingFile);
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
    std::printf("devserver http=127.0.0.1:%d game=127.0.0.1:%d chat=127.0.0.1:%d\n", server.httpPort(),
                server.gamePort(), server.chatPort());
    std::printf("entrance %s\n", server.entranceUrl().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&set, &sig);
    std::fprintf(stderr, "tank-devserver: signal %d, stopping\n", sig);
    server.stop();
    return 0;
}

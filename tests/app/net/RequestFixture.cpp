/*
 * Runs the client's request layer over a real loopback socket against an in-process server, with
 * the test deciding when the client reads. SetUp clears the static state the request layer keeps
 * between tests and then starts the server; connect() opens a link, and deliver() waits in real
 * time for the server's bytes before moving the virtual clock by one socket tick. Because arrival
 * is awaited first, that single tick finds the data there. link_ remembers the newest server-side
 * link, so that a reconnect can be told from the link before it.
 */
#include "app/net/RequestFixture.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "app/OrvNet/OrvSocketTCP.h"
#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/unit/PlayerData.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Director.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"
#include "platform/OrvNetData.h"
#include "support/LoopbackServer.h"

namespace {

// The bytes queued for reading at fd, without taking them.
std::string peekAll(int fd) {
    // A peek sees at most the first 65,536 queued bytes. Nothing queued, a closed peer and an
    // error alike come back as an empty string.
    std::string buf(1 << 16, '\0');
    ssize_t n = ::recv(fd, buf.data(), buf.size(), MSG_PEEK | MSG_DONTWAIT);
    return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : std::string();
}

// Steps over frames made of a 4-byte length and that many bytes; the length does not count its own
// 4 bytes. A frame cut off at the end is left out: 14 bytes holding a frame of length 10, then 6
// bytes whose prefix says 5, give 1, as only 2 of the 5 are there.
size_t completeFrames(const std::string& bytes) {
    size_t count = 0;
    size_t pos = 0;
    while (bytes.size() - pos >= 4) {
        const uint32_t len = platform::readFrameLength(reinterpret_cast<const uint8_t*>(bytes.data() + pos));
        // The loop condition guarantees 4 bytes after pos, so this unsigned subtraction cannot
        // wrap.
        if (bytes.size() - pos - 4 < len) break;
        pos += 4 + len;
        ++count;
    }
    return count;
}

// Waits on the kernel (poll with a time-out, never a sleep on the virtual
// clock) until the socket holds `frames` whole frames.
bool waitForFrames(int fd, int frames, int timeoutMs = 5000) {
    // Real time, not the virtual clock, which stands still while this loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (static_cast<int>(completeFrames(peekAll(fd))) >= frames) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The 10 ms limit brings the loop back to its deadline check even when nothing arrives.
        // With part of a frame already queued, poll returns at once and the loop just looks again.
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 10);
    }
}

}  // namespace

void RequestFixture::SetUp() {
    UiKitFixture::SetUp();
    Connect::setSink({});
    Connect::cleanUp();
    Connect::closeLoad();
    // The registry is emptied before Connect::load() fills it; the other way round, the request
    // layer's clean-up would be lost.
    RegisterCleanUp::reset();
    Connect::load();
    Common::load();
    NoviceGuide::reset();
    NoviceGuide::setCompleteListener([this](const std::string& action, const std::string& method) {
        guide.push_back(action + "." + method);
    });
    Prompt_1::load();
    engine::UserDefault::getInstance().setStringForKey(Connect::kSessionKey, "session-under-test");

    app_ = std::make_unique<AppBase>();
    app_->registerScene("LoginScene", [this](const Json&) {
        ++loginScenes;
        RegisterCleanUp::handle();
        return engine::Scene::create();
    });

    devserver::Options o;
    o.log = [](std::string_view) {};
    server_ = std::make_unique<devserver::DevServer>(o);
    server_->start();
}

// The client lets go of its link while the server still exists, and the base fixture is torn down
// last, the reverse of SetUp.
void RequestFixture::TearDown() {
    Connect::cleanUp();
    Connect::closeLoad();
    NoviceGuide::reset();
    RegisterCleanUp::reset();
    Common::load();
    PlayerData::Relese();
    app_.reset();
    server_.reset();
    UiKitFixture::TearDown();
}

void RequestFixture::connect() {
    // Taken before the call, so the wait is for exactly one more callback, on a first link as on a
    // later one.
    const size_t before = connects.size();
    Connect::conect("127.0.0.1", server_->gamePort(), [this](bool isReconnect) {
        connects.push_back(isReconnect);
        if (onConnected) onConnected(isReconnect);
    });
    waitConnects(before + 1);
}

void RequestFixture::waitConnects(size_t count) {
    for (int i = 0; i < 50 && connects.size() < count; ++i) {
        // Fetched again in each round, so that a socket replaced during the wait is the one
        // polled.
        auto sock = Connect::getSocket();
        ASSERT_NE(sock, nullptr);
        waitWritable(sock->tcp().nativeHandle(), 100);
        advance(OrvSocketTCP::SOCKET_TICK_TIME);
    }
    // Equality also catches a callback that ran more often than expected.
    ASSERT_EQ(connects.size(), count);
    // The server may not have taken the link in yet: wait for a link newer
    // than the last one seen (ids only grow).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto links = server_->connections(devserver::Side::Game);
        if (!links.empty() && *std::max_element(links.begin(), links.end()) > link_) {
            link_ = *std::max_element(links.begin(), links.end());
            return;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not take the link in";
        // Waits in slices of 10 ms for one link more than now listed, then compares ids again.
        // With link_ at 3 and links {3}, a new link 4 ends the loop. Without a new link since the
        // last call, the deadline fails the test.
        server_->waitForConnections(devserver::Side::Game, links.size() + 1, devserver::Millis{10});
    }
}

int RequestFixture::serverLink() { return link_; }

void RequestFixture::deliver(int frames, bool closed) {
    auto sock = Connect::getSocket();
    ASSERT_NE(sock, nullptr);
    const int fd = sock->tcp().nativeHandle();
    ASSERT_TRUE(waitForFrames(fd, frames)) << "the client did not receive " << frames << " frame(s)";
    if (closed) {
        ASSERT_TRUE(waitForIncoming(fd, 0, true));
    }
    advance(OrvSocketTCP::SOCKET_TICK_TIME);
}

// Also empty when the dialog has no text node of that name.
std::string RequestFixture::dialogText() {
    auto page = PromptView::currentPage();
    if (!page) return {};
    auto content = std::dynamic_pointer_cast<engine::Text>(page->seekNodeByName("Text_content"));
    return content ? content->getString() : std::string();
}

void RequestFixture::tapDialogOk() {
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr) << "no dialog";
    tap(page->seekNodeByName("Button_ok"));
}

// Looks at direct children of the scene only, and gives 0 when no scene runs.
int RequestFixture::waitLayers() {
    int count = 0;
    auto running = director().getRunningScene();
    if (!running) return 0;
    for (const auto& c : running->getChildren()) {
        if (c->getName() == Connect::kWaitLayerName) ++count;
    }
    return count;
}

// An unknown key yields a visible marker with its name, which then shows up in the failed
// comparison.
std::string RequestFixture::text(const std::string& key) {
    return StringRes::get(key).value_or("<missing " + key + ">");
}

#include "devserver/DevServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Impl.h"
#include "devserver/Airdrop.h"
#include "devserver/Activities.h"
#include "devserver/RankEvents.h"
#include "devserver/SignIns.h"
#include "devserver/GoalEvents.h"
#include "devserver/Arena.h"
#include "devserver/Payments.h"
#include "devserver/Vip.h"
#include "devserver/RechargeEvents.h"
#include "devserver/ShopEvents.h"
#include "devserver/ArmyGroupRaces.h"
#include "devserver/ArmyGroups.h"
#include "devserver/BagShop.h"
#include "devserver/Campaign.h"
#include "devserver/Buffs.h"
#include "devserver/ChatCard.h"
#include "devserver/Guide.h"
#include "devserver/City.h"
#include "devserver/CityMenu.h"
#include "devserver/CityStatus.h"
#include "devserver/Construction.h"
#include "devserver/Devices.h"
#include "devserver/Factory.h"
#include "devserver/Gametips.h"
#include "devserver/Marches.h"
#include "devserver/Notices.h"
#include "devserver/Research.h"
#include "devserver/Settings.h"
#include "devserver/Settlements.h"
#include "devserver/Shortcuts.h"
#include "devserver/Parts.h"
#include "devserver/PlayerInfo.h"
#include "devserver/Supply.h"
#include "devserver/Wheels.h"
#include "devserver/SlotEvents.h"
#include "devserver/Territory.h"
#include "devserver/Tasks.h"
#include "devserver/Academy.h"
#include "devserver/Fights.h"
#include "devserver/Troops.h"
#include "devserver/Mail.h"
#include "devserver/Reports.h"
#include "devserver/Friends.h"
#include "devserver/WorldDialogs.h"
#include "devserver/WorldMap.h"

namespace devserver {

const char* sideName(Side side) { return side == Side::Game ? "game" : "chat"; }

// ---- Reply helpers ---------------------------------------------------------

Reply Reply::ok(Json body) {
    // A reply made here holds exactly one unnamed frame. withCode() relies on that when it edits
    // the front frame.
    Reply r;
    Frame f;
    f.body = std::move(body);
    r.frames.push_back(std::move(f));
    return r;
}

Reply Reply::withCode(int32_t code, Json body) {
    Reply r = ok(std::move(body));
    r.frames.front().code = code;
    return r;
}

// No frames and no drop: the request gets no answer, and the reply does not ask for the link to be
// closed.
Reply Reply::none() { return Reply{}; }

// Leaves the frame list empty, so a delayed() chained after this changes the drop time rather than
// a frame's delay.
Reply Reply::dropLink(Millis after) {
    Reply r;
    r.drop = true;
    r.dropDelay = after;
    return r;
}

// Acts on the first frame only. With frames present the drop delay stays as it was, even after
// thenDrop(), so give thenDrop() its own time.
Reply& Reply::delayed(Millis d) {
    if (!frames.empty()) {
        frames.front().delay = d;
    } else {
        dropDelay = d;
    }
    return *this;
}

// Copies the last frame as it stands and sets the copy's delay to zero. For example,
// ok(body).delayed(200 ms).twice() holds two equal frames with delays of 200 ms and 0 ms. A reply
// without frames is left unchanged.
Reply& Reply::twice() {
    if (!frames.empty()) {
        Frame again = frames.back();
        again.delay = Millis{0};
        frames.push_back(std::move(again));
    }
    return *this;
}

Reply& Reply::thenPush(std::string name, Json body, Millis after, int32_t code) {
    Frame f;
    f.name = std::move(name);
    f.body = std::move(body);
    f.delay = after;
    f.code = code;
    frames.push_back(std::move(f));
    return *this;
}

// Unlike dropLink(), keeps the frames already queued in the reply. A second call replaces the
// earlier delay.
Reply& Reply::thenDrop(Millis after) {
    drop = true;
    dropDelay = after;
    return *this;
}

HttpReply HttpReply::json(const Json& j) {
    HttpReply r;
    r.body = j.dump();
    return r;
}

HttpReply HttpReply::text(std::string body) {
    HttpReply r;
    r.body = std::move(body);
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

HttpReply HttpReply::status404() {
    HttpReply r = text("not found");
    r.status = 404;
    return r;
}

// The status field is a boolean derived from the code: code 0 gives true, any other code gives
// false. The HTTP status itself is not touched, so a refused login differs only in its body.
HttpReply HttpReply::login(int code, Json data) {
    return json(Json{{"status", code == 0}, {"code", code}, {"data", std::move(data)}});
}

// ---- Impl ------------------------------------------------------------------

DevServer::Impl::Impl(DevServer& o, Options options) : owner(o), opt(std::move(options)) {}

void DevServer::Impl::log(std::string_view line) const {
    // Held while the callback runs too, so lines from different threads reach it one at a time.
    // The callback must not log through this server again.
    std::lock_guard lk(logMu);
    if (opt.log) {
        opt.log(line);
        return;
    }
    // A string_view need not end in a null byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "[devserver] %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

void DevServer::Impl::installDefaults() {
    // The tables are built in locals without the lock and put in place together at the end.
    // Assignment through t[k] means a later group replaces an earlier one that has the same action
    // and method, so the order of these lines decides who wins.
    TcpHandlers t;
    addGameHandlers(t, *this);
    addChatHandlers(t, *this);
    addPlayerHandlers(t, *this);
    for (auto& [k, h] : bagShopHandlers(world)) t[k] = h;
    for (auto& [k, h] : airdropHandlers(world)) t[k] = h;
    for (auto& [k, h] : settlementHandlers(world)) t[k] = h;
    for (auto& [k, h] : cityHandlers(world)) t[k] = h;
    for (auto& [k, h] : worldMapHandlers(world)) t[k] = h;
    for (auto& [k, h] : worldDialogHandlers(world)) t[k] = h;
    for (auto& [k, h] : cityMenuHandlers(world)) t[k] = h;
    for (auto& [k, h] : constructionHandlers(world, [this](std::string_view l) { log(l); })) t[k] = h;
    for (auto& [k, h] : factoryHandlers(world)) t[k] = h;
    for (auto& [k, h] : researchHandlers(world)) t[k] = h;
    for (auto& [k, h] : deviceHandlers(world)) t[k] = h;
    for (auto& [k, h] : buffHandlers(world)) t[k] = h;
    // The shortcut and badge records ask the jobs of the handlers installed when they are asked for.
    auto askInstalled = [this](const TcpRequest& req) {
        // The handler is copied out and the lock released before the call, since the handler may
        // itself look up others through this same function. Looking it up per call also means an
        // override set later through setHandler() is the one asked.
        TcpHandler handler;
        {
            std::lock_guard lk(regMu);
            auto it = tcp.find({req.action, req.method});
            if (it != tcp.end()) handler = it->second;
        }
        return handler ? handler(req) : Reply::none();
    };
    for (auto& [k, h] : shortcutHandlers(world, askInstalled)) t[k] = h;
    for (auto& [k, h] : gametipsHandlers(world, askInstalled)) t[k] = h;
    for (auto& [k, h] : cityStatusHandlers(world)) t[k] = h;
    for (auto& [k, h] : chatCardHandlers(world)) t[k] = h;
    for (auto& [k, h] : guideHandlers(world)) t[k] = h;
    for (auto& [k, h] : campaignHandlers(world)) t[k] = h;
    for (auto& [k, h] : troopHandlers(world)) t[k] = h;
    for (auto& [k, h] : fightHandlers(world)) t[k] = h;
    for (auto& [k, h] : supplyHandlers(world)) t[k] = h;
    for (auto& [k, h] : territoryHandlers(world)) t[k] = h;
    for (auto& [k, h] : settingsHandlers(world)) t[k] = h;
    for (auto& [k, h] : playerInfoHandlers(world)) t[k] = h;
    for (auto& [k, h] : arenaHandlers(world)) t[k] = h;
    for (auto& [k, h] : paymentHandlers(world)) t[k] = h;
    for (auto& [k, h] : vipHandlers(world)) t[k] = h;
    for (auto& [k, h] : rechargeEventHandlers(world)) t[k] = h;
    for (auto& [k, h] : shopEventHandlers(world)) t[k] = h;
    for (auto& [k, h] : activityHandlers(world)) t[k] = h;
    for (auto& [k, h] : rankEventHandlers(world)) t[k] = h;
    for (auto& [k, h] : signInHandlers(world)) t[k] = h;
    for (auto& [k, h] : goalEventHandlers(world)) t[k] = h;
    for (auto& [k, h] : taskHandlers(world)) t[k] = h;
    for (auto& [k, h] : partsHandlers(world)) t[k] = h;
    for (auto& [k, h] : academyHandlers(world)) t[k] = h;
    for (auto& [k, h] : armyGroupHandlers(world)) t[k] = h;
    for (auto& [k, h] : wheelHandlers(world)) t[k] = h;
    for (auto& [k, h] : slotEventHandlers(world)) t[k] = h;
    for (auto& [k, h] : gatherRaceHandlers(world)) t[k] = h;
    // Takes the DevServer itself instead of the world. The constructor calls this method from its
    // body, so impl_ is already set when the reference is handed over.
    for (auto& [k, h] : marchHandlers(owner)) t[k] = h;
    for (auto& [k, h] : mailHandlers(world)) t[k] = h;
    for (auto& [k, h] : friendHandlers(world)) t[k] = h;
    for (auto& [k, h] : noticeHandlers(world)) t[k] = h;
    for (auto& [k, h] : reportHandlers(world)) t[k] = h;
    HttpHandlers h;
    addHttpHandlers(h, *this);
    addPaymentHttpHandlers(h, *this);
    // Runs after the two add calls, so a notice handler replaces an entry of theirs under the same
    // key.
    for (auto& [k, handler] : noticeHttpHandlers(world)) h[k] = handler;
    std::lock_guard lk(regMu);
    // Copied before the move: the defaults must stay complete for defaultHandler() and
    // restoreDefaults() while the live table is changed.
    tcpDefaults = t;
    tcp = std::move(t);
    httpDefaults = h;
    http = std::move(h);
}

Reply DevServer::Impl::dispatchTcp(const TcpRequest& req) {
    // Names only: request bodies carry session keys.
    log(std::string("tcp: ") + sideName(req.side) + " link " + std::to_string(req.connection) + ": " + req.action +
        " " + req.method + " (" + req.callback + ")");
    {
        // Recorded before the lookup, so requests without a handler are kept as well. A waiter can
        // therefore wake before the handler has run: a record proves arrival, not that the reply
        // was made.
        std::lock_guard lk(recMu);
        TcpRecord rec;
        // Fills only the request part of the record; what TcpRecord adds keeps its initial values.
        static_cast<TcpRequest&>(rec) = req;
        tcpRec.push_back(std::move(rec));
    }
    recCv.notify_all();
    TcpHandler h;
    {
        // A copy of the handler is taken so it can run unlocked. It may then call setHandler(),
        // even to replace itself, without deadlock or being destroyed in mid-call.
        std::lock_guard lk(regMu);
        auto it = tcp.find({req.action, req.method});
        if (it != tcp.end()) h = it->second;
    }
    if (!h) {
        log("tcp: no handler for " + req.action + " " + req.method);
        // With answerUnknown the client gets an empty ok reply; otherwise it hears nothing and has
        // to run into its own timeout.
        return opt.answerUnknown ? Reply::ok() : Reply::none();
    }
    try {
        return h(req);
    } catch (const std::exception& e) {
        // A throwing handler is logged and turned into no reply, which keeps the exception from
        // reaching the loop that called in.
        log("tcp: handler of " + req.action + " " + req.method + " threw: " + e.what());
        return Reply::none();
    }
}

void DevServer::Impl::handleHttp(const httplib::Request& req, httplib::Response& res) {
    // Called on cpp-httplib's worker threads, so several requests can be in here at once; shared
    // tables and records are touched only under their locks.
    HttpRequest r;
    r.verb = req.method;
    r.path = req.path;
    while (!r.path.empty() && r.path.front() == '/') r.path.erase(0, 1);
    // Query fields first, then form fields (the form wins on a clash).
    for (const auto& [k, v] : req.params) r.fields[k] = v;
    for (const auto& [k, f] : req.files) r.fields[k] = f.content;
    r.body = req.body;
    // The m field picks the handler together with the path. It may come from the query or from the
    // form, and stays empty when neither has it.
    if (auto it = r.fields.find("m"); it != r.fields.end()) r.m = it->second;
    {
        std::lock_guard lk(recMu);
        HttpRecord rec;
        static_cast<HttpRequest&>(rec) = r;
        httpRec.push_back(std::move(rec));
    }
    recCv.notify_all();
    log("http: " + r.verb + " /" + r.path + (r.m.empty() ? "" : " m=" + r.m));  // field values carry credentials

    HttpHandler h;
    {
        std::lock_guard lk(regMu);
        // An exact match on path and m goes first, then the entry with an empty m serves as the
        // fallback for that path. With entries {a.php, x} and {a.php, ""}, m=x takes the first
        // while m=y or no m takes the second.
        auto it = http.find({r.path, r.m});
        if (it == http.end()) it = http.find({r.path, ""});
        if (it != http.end()) h = it->second;
    }
    HttpReply reply;
    if (!h) {
        log("http: no handler for " + r.verb + " /" + r.path + (r.m.empty() ? "" : " m=" + r.m));
        reply = HttpReply::status404();
    } else {
        try {
            reply = h(r);
        } catch (const std::exception& e) {
            log("http: handler of /" + r.path + " threw: " + e.what());
            reply = HttpReply::text("handler failed");
            reply.status = 500;
        }
    }
    // Waits on the stop signal instead of sleeping, so stop() cuts a long delay short. The reply
    // is then sent at once, not discarded.
    if (reply.delay.count() > 0) {
        std::unique_lock lk(stopMu);
        stopCv.wait_for(lk, reply.delay, [this] { return stopping; });
    }
    res.status = reply.status;
    if (reply.drop) {
        // Promise more bytes than are sent and give up half-way: the client
        // sees the connection end in the middle of the reply.
        auto body = std::make_shared<std::string>(reply.body.empty() ? std::string(64, ' ') : reply.body);
        // A body of 100 bytes is announced as 200: the first call writes 100, the next comes with
        // offset 100 and returns false, which ends the connection. An empty body is replaced by 64
        // spaces above, because twice zero would make a complete reply.
        const size_t promised = body->size() * 2;
        // The provider runs after this method has returned, when the local reply is gone, so it
        // shares ownership of the bytes.
        res.set_content_provider(promised, reply.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= body->size()) return false;
            sink.write(body->data() + offset, body->size() - offset);
            return true;
        });
        return;
    }
    res.set_content(reply.body, reply.contentType);
}

// ---- DevServer -------------------------------------------------------------

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {
    // Handlers are in place before start(), so a caller can override or remove them before the
    // first request arrives.
    impl_->installDefaults();
}

DevServer::~DevServer() { stop(); }

void DevServer::start() {
    auto& m = *impl_;
    // A second start() on a running server does nothing.
    if (m.running) return;
    {
        std::lock_guard lk(m.stopMu);
        // Cleared again so that a server restarted after stop() still honours reply delays.
        m.stopping = false;
    }
    // The callbacks hold a plain reference to Impl, so the loop must not outlive it; the
    // destructor's stop() sees to that.
    m.tcpLoop = std::make_unique<TcpLoop>([&m](const TcpRequest& r) { return m.dispatchTcp(r); },
                                          [&m](Side side, int id) {
                                              for (const auto& f : m.onClose) f(side, id);
                                          },
                                          [&m](const std::string& line) { m.log(line); });
    m.tcpLoop->bind(Side::Game, m.opt.gamePort);
    m.tcpLoop->bind(Side::Chat, m.opt.chatPort);

    m.httpServer = std::make_unique<httplib::Server>();
    auto& svr = *m.httpServer;
    // In seconds. An idle kept-alive connection occupies a worker thread, so it is let go quickly.
    svr.set_keep_alive_timeout(1);
    auto handler = [&m](const httplib::Request& req, httplib::Response& res) { m.handleHttp(req, res); };
    // One catch-all pattern per verb; the real routing by path and m happens in handleHttp(),
    // which lets the tables change while the server runs.
    svr.Get(".*", handler);
    svr.Post(".*", handler);
    if (m.opt.httpPort == 0) {
        // The system picks the port here, and the number it returns is stored, so httpPort() and
        // httpBase() give the real port and not the 0 from the options.
        m.httpPort = svr.bind_to_any_port("127.0.0.1");
        if (m.httpPort <= 0) throw std::runtime_error("devserver: cannot bind the HTTP side to a free port");
    } else {
        if (!svr.bind_to_port("127.0.0.1", m.opt.httpPort))
            throw std::runtime_error("devserver: cannot listen on 127.0.0.1:" + std::to_string(m.opt.httpPort) +
                                     " for the HTTP side");
        m.httpPort = m.opt.httpPort;
    }

    // Built from the ports actually bound, which is why binding comes before the world is loaded.
    Endpoints ep;
    ep.httpPort = m.httpPort;
    ep.gamePort = m.tcpLoop->port(Side::Game);
    ep.chatPort = m.tcpLoop->port(Side::Chat);
    const std::string fixtures = m.opt.fixtures.empty() ? std::string(TANK_DEVSERVER_FIXTURES) : m.opt.fixtures;
    try {
        m.world.load(fixtures, ep);
    } catch (...) {
        svr.stop();  // closes the bound socket
        m.httpServer.reset();
        m.tcpLoop.reset();
        throw;
    }

    const std::string aesPath =
        m.opt.aesSettings.empty() ? platform::AesHelper::defaultSettingsPath() : m.opt.aesSettings;
    // Without a setting the cipher is not asked at all: its log lines would go
    // to the program's standard output, whose first line tells the ports.
    std::error_code missing;
    // The error_code overload does not throw; a path that cannot be examined counts as no file.
    const bool haveFile = !aesPath.empty() && std::filesystem::exists(aesPath, missing);
    const bool haveEnv = std::getenv("TANK_AES_KEY") && std::getenv("TANK_AES_IV");
    // An existing file wins over the environment, which counts only when both variables are set.
    // Failure is logged and start() goes on, since only pay orders need the cipher.
    if (!(haveFile || haveEnv) || !m.aes.loadSettings(haveFile ? aesPath : std::string())) {
        m.log("pay order: no cipher setting in " + aesPath + " (scripts/setup writes one); pay orders will fail");
    }

    // Tells the wait below that listening has already ended, for instance because it failed at
    // once; is_running() alone would then keep it looping forever. Shared ownership keeps the flag
    // alive for the thread.
    auto listenEnded = std::make_shared<std::atomic<bool>>(false);
    m.httpThread = std::thread([&svr, listenEnded] {
        svr.listen_after_bind();
        *listenEnded = true;
    });
    // cpp-httplib ignores a stop() that comes before its loop runs, so wait
    // for the loop here; a stop right after start must not hang.
    while (!svr.is_running() && !*listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Started last, when the world is loaded and HTTP has been waited for.
    m.tcpLoop->start();
    m.running = true;
    m.log("listening: http=127.0.0.1:" + std::to_string(ep.httpPort) +
          " game=127.0.0.1:" + std::to_string(ep.gamePort) + " chat=127.0.0.1:" + std::to_string(ep.chatPort));
}

void DevServer::stop() {
    auto& m = *impl_;
    {
        std::lock_guard lk(m.stopMu);
        // Set under the mutex so that a handler between checking the flag and going to sleep
        // cannot miss the notification.
        m.stopping = true;
    }
    m.stopCv.notify_all();
    if (m.httpServer) {
        // The order matters: stop() ends the listen loop, the join waits for the thread that uses
        // the server by reference, and only then is the server destroyed. Null checks let this run
        // on a server that was never started, as the destructor may do.
        m.httpServer->stop();
        if (m.httpThread.joinable()) m.httpThread.join();
        m.httpServer.reset();
    }
    if (m.tcpLoop) {
        m.tcpLoop->stop();
        m.tcpLoop.reset();
    }
    m.running = false;
}

bool DevServer::running() const { return impl_->running; }
// Keeps the last bound port after stop(), while gamePort() and chatPort() go back to 0 once the
// loop is gone.
int DevServer::httpPort() const { return impl_->httpPort; }
int DevServer::gamePort() const { return impl_->tcpLoop ? impl_->tcpLoop->port(Side::Game) : 0; }
int DevServer::chatPort() const { return impl_->tcpLoop ? impl_->tcpLoop->port(Side::Chat) : 0; }
std::string DevServer::httpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort()); }
std::string DevServer::entranceUrl() const { return httpBase() + "/mbx_assist/getDomains.php"; }
World& DevServer::world() { return impl_->world; }

// An empty handler removes the entry instead of bringing back the default; such requests then
// count as unknown in dispatchTcp(). A call already under way finishes with the handler it copied.
void DevServer::setHandler(const std::string& action, const std::string& method, TcpHandler handler) {
    std::lock_guard lk(impl_->regMu);
    if (handler) {
        impl_->tcp[{action, method}] = std::move(handler);
    } else {
        impl_->tcp.erase({action, method});
    }
}

void DevServer::setHttpHandler(const std::string& path, const std::string& m, HttpHandler handler) {
    // Leading slashes are stripped as in handleHttp(), so "/a.php" and "a.php" name the same
    // entry.
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    std::lock_guard lk(impl_->regMu);
    if (handler) {
        impl_->http[{p, m}] = std::move(handler);
    } else {
        impl_->http.erase({p, m});
    }
}

// Reads the untouched defaults, not the live table, so an override can fetch the original and call
// it from within. Returns an empty handler when there is no default; test it before calling.
TcpHandler DevServer::defaultHandler(const std::string& action, const std::string& method) const {
    std::lock_guard lk(impl_->regMu);
    auto it = impl_->tcpDefaults.find({action, method});
    return it == impl_->tcpDefaults.end() ? TcpHandler{} : it->second;
}

// The path is looked up as given, so pass it without a leading slash. There is no fallback to an
// empty m here.
HttpHandler DevServer::defaultHttpHandler(const std::string& path, const std::string& m) const {
    std::lock_guard lk(impl_->regMu);
    auto it = impl_->httpDefaults.find({path, m});
    return it == impl_->httpDefaults.end() ? HttpHandler{} : it->second;
}

// Throws away all overrides, including files set up by serveFile(), and brings back entries that
// were removed. The records are left alone.
void DevServer::restoreDefaults() {
    std::lock_guard lk(impl_->regMu);
    impl_->tcp = impl_->tcpDefaults;
    impl_->http = impl_->httpDefaults;
}

void DevServer::serveFile(const std::string& path, std::string bytes, std::string contentType) {
    // Handlers are copied for each request; sharing the bytes keeps those copies cheap, and only
    // the reply body is a fresh copy.
    auto content = std::make_shared<const std::string>(std::move(bytes));
    // Registered with an empty m, so it also answers requests whose m has no entry of its own
    // under this path.
    setHttpHandler(path, "", [content, contentType](const HttpRequest&) {
        HttpReply r;
        r.body = *content;
        r.contentType = contentType;
        return r;
    });
}

std::vector<TcpRecord> DevServer::tcpRequests() const {
    // Returns a copy, so the caller can go through it while new requests are still being recorded.
    std::lock_guard lk(impl_->recMu);
    return impl_->tcpRec;
}

std::vector<HttpRecord> DevServer::httpRequests() const {
    std::lock_guard lk(impl_->recMu);
    return impl_->httpRec;
}

void DevServer::clearRecords() {
    // Clear before triggering an action to make the wait and count methods see only what follows.
    std::lock_guard lk(impl_->recMu);
    impl_->tcpRec.clear();
    impl_->httpRec.clear();
}

std::optional<TcpRecord> DevServer::waitForRequest(const std::function<bool(const TcpRecord&)>& match, Millis timeout) {
    std::unique_lock lk(impl_->recMu);
    std::optional<TcpRecord> found;
    // The condition is checked before sleeping and scans from the oldest record, so a request that
    // arrived earlier is returned at once. On timeout the result is empty. match runs with recMu
    // held and must not call the server's record methods.
    impl_->recCv.wait_for(lk, timeout, [&] {
        for (const auto& r : impl_->tcpRec) {
            if (match(r)) {
                // Copied while the lock is held, because the vector may grow or be cleared once it
                // is released.
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<TcpRecord> DevServer::waitForRequest(const std::string& action, const std::string& method,
                                                   Millis timeout) {
    return waitForRequest([&](const TcpRecord& r) { return r.action == action && r.method == method; }, timeout);
}

std::optional<HttpRecord> DevServer::waitForHttp(const std::function<bool(const HttpRecord&)>& match, Millis timeout) {
    std::unique_lock lk(impl_->recMu);
    std::optional<HttpRecord> found;
    impl_->recCv.wait_for(lk, timeout, [&] {
        for (const auto& r : impl_->httpRec) {
            if (match(r)) {
                found = r;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<HttpRecord> DevServer::waitForHttp(const std::string& path, const std::string& m, Millis timeout) {
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    // An empty m accepts any m, so it means "any request to this path" and not "requests without
    // m".
    return waitForHttp([&](const HttpRecord& r) { return r.path == p && (m.empty() || r.m == m); }, timeout);
}

size_t DevServer::countRequests(const std::string& action, const std::string& method) const {
    std::lock_guard lk(impl_->recMu);
    size_t n = 0;
    // Each comparison yields a bool that adds 0 or 1.
    for (const auto& r : impl_->tcpRec) n += r.action == action && r.method == method;
    return n;
}

DevServer::Settled DevServer::settle(Millis timeout) {
    // Without a running loop there is nothing to wait for, and a value-initialised result comes
    // back immediately.
    if (!impl_->tcpLoop) return {};
    const TcpLoop::Settled s = impl_->tcpLoop->settle(timeout);
    return {s.caughtUp, s.written, s.later};
}

std::vector<int> DevServer::connections(Side side) const {
    return impl_->tcpLoop ? impl_->tcpLoop->connections(side) : std::vector<int>{};
}

bool DevServer::waitForConnections(Side side, size_t count, Millis timeout) {
    return impl_->tcpLoop && impl_->tcpLoop->waitForConnections(side, count, timeout);
}

void DevServer::push(const std::string& name, const Json& body, Side side, int32_t code) {
    // Pushing while the server is not started is silently ignored; sendFrame(), drop() and
    // dropAll() do the same.
    if (!impl_->tcpLoop) return;
    Frame f;
    f.name = name;
    f.body = body;
    f.code = code;
    impl_->tcpLoop->send(-1, side, true, encodeFrame(f, name), TcpLoop::Clock::now());
}

void DevServer::pushTo(int connection, const std::string& name, const Json& body, int32_t code) {
    Frame f;
    f.name = name;
    f.body = body;
    f.code = code;
    sendFrame(connection, std::move(f));
}

void DevServer::sendFrame(int connection, Frame frame) {
    if (!impl_->tcpLoop) return;
    // The frame's own delay counts from this call, so a frame with a 500 ms delay is handed over
    // with a send time half a second ahead and the caller does not block for it. A frame without a
    // name is encoded with an empty one.
    impl_->tcpLoop->send(connection, Side::Game, false, encodeFrame(frame, frame.name.value_or("")),
                         TcpLoop::Clock::now() + frame.delay);
}

void DevServer::drop(int connection) {
    if (impl_->tcpLoop) impl_->tcpLoop->drop(connection, TcpLoop::Clock::now());
}

void DevServer::dropAll(Side side) {
    if (impl_->tcpLoop) impl_->tcpLoop->dropAll(side);
}

void DevServer::log(std::string_view line) const { impl_->log(line); }

}  // namespace devserver

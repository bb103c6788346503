#include "app/views/chat/ChatServer.h"

#include "app/OrvNet/OrvSocketTCP.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/OrvNetData.h"

namespace {

using engine::Json;
using Link = std::shared_ptr<OrvSocketTCP>;

struct State {
    Link socket;
    bool loggedIn = false;
    int next = 0;
    ChatServer::ChatSink sink;
};

State& st() {
    static State s;
    return s;
}

bool isCurrent(const Link& link) { return link && link == st().socket; }

// The login: the session key and who the player is, as the chat lines show it.
Json loginBody() {
    Json body{{"sessionKey", SecureStore::get(Connect::kSessionKey)}};
    if (PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData()) {
        const BasicData b = PlayerData::getInstanse()->basic();
        body["guildId"] = b.guildId;
        body["name"] = b.name;
        body["warLv"] = b.warLv;
        body["vip"] = b.vipLv;
        body["lv"] = b.lv;
        body["guildName"] = b.guildName;
        body["combat"] = b.comat;
        body["job"] = b.job;
        body["state"] = b.state;
    }
    return body;
}

void send(const Link& link, const char* method, const Json& body, const char* callback) {
    const std::string frame =
        platform::OrvNetDataSend("ChatAction", method, JsonRecord::dump(body), callback, SDKPlatform::getSDKIdNumber());
    if (frame.empty()) {
        engine::logf("ChatServer: ChatAction.{} cannot be encoded; not sent", method);
        return;
    }
    link->send(frame);
}

void onLogin(const engine::Event& e) {
    const int code = static_cast<int>(JsonRecord::getInt(e.data, "code", 0));
    if (code != 1) {
        engine::logf("ChatServer: login answered code {}", code);
        Common::showCodeInfo(code);
        return;
    }
    const Json& data = JsonRecord::field(e.data, "data");
    if (JsonRecord::getInt(data, "state", 0) != 1) {
        engine::log("ChatServer: login not accepted");
        return;
    }
    st().loggedIn = true;
    engine::log("ChatServer: logged in");
}

}  // namespace

void ChatServer::connect() {
    auto& s = st();
    if (s.socket) return;
    auto& store = engine::UserDefault::getInstance();
    const std::string host = store.getStringForKey("chatIp");
    const std::string port = store.getStringForKey("chatPort");
    Link link = OrvSocketTCP::create(host, port, false);
    link->setName("ChatSocket");
    std::weak_ptr<OrvSocketTCP> weak = link;

    link->addEventListener(OrvSocketTCP::EVENT_CONNECTED, [weak](const engine::Event&) {
        auto self = weak.lock();
        if (!isCurrent(self)) return;
        send(self, "loginInit", loginBody(), kLoginCallback);
    });
    for (const char* ev :
         {OrvSocketTCP::EVENT_CLOSE, OrvSocketTCP::EVENT_CLOSED, OrvSocketTCP::EVENT_CONNECT_FAILURE}) {
        link->addEventListener(ev, [weak](const engine::Event&) {
            auto self = weak.lock();
            if (!isCurrent(self)) return;
            engine::log("ChatServer: chat link closed");
            st().socket.reset();
            st().loggedIn = false;
        });
    }
    link->addEventListener(kLoginCallback, [weak](const engine::Event& e) {
        if (isCurrent(weak.lock())) onLogin(e);
    });

    s.socket = link;
    s.loggedIn = false;
    if (!link->connect()) {
        engine::log("ChatServer: no chat address stored; not connecting");
        if (isCurrent(link)) s.socket.reset();
    }
}

void ChatServer::disconect() {
    auto& s = st();
    if (Link link = s.socket) {
        link->removeAllEventListeners();
        link->forceClose();
    }
    s.socket.reset();
    s.loggedIn = false;
}

std::shared_ptr<OrvSocketTCP> ChatServer::socket() { return st().socket; }

bool ChatServer::isLoggedIn() { return st().loggedIn; }

void ChatServer::showLittle(const engine::NodePtr& scene) {
    if (!scene || scene->getChildByName("chatShowTopBtn")) return;
    auto button = engine::Node::create();
    button->setName("chatShowTopBtn");
    scene->addChild(button, gTopLay);
    auto line = engine::Node::create();
    line->setName("chatShow");
    line->setVisible(false);
    scene->addChild(line, gTopLay);
}

void ChatServer::setLittleVisible(bool visible) {
    auto city = gWorldScene.lock();
    auto button = city ? city->getChildByName("chatShowTopBtn") : nullptr;
    if (!button) return;
    button->setVisible(visible && !NoviceGuide::getState().value_or(false));
}

void ChatServer::setSink(ChatSink sink) { st().sink = std::move(sink); }

void ChatServer::sendMsg(const std::string& method, const Json& data, ChatHandler handler) {
    auto& s = st();
    if (s.sink) {
        s.sink(method, data, std::move(handler));
        return;
    }
    Link link = s.socket;
    if (!link) {
        engine::logf("ChatServer: no chat link; ChatAction.{} not sent", method);
        return;
    }
    const std::string callback = method + std::to_string(++s.next);
    auto handle = std::make_shared<OrvSocketTCP::Handle>();
    std::weak_ptr<OrvSocketTCP> weak = link;
    *handle = link->addEventListener(callback, [weak, handle, handler, method](const engine::Event& e) {
        // Copies: removing the listener may free this closure.
        const ChatHandler run = handler;
        const std::string name = method;
        const engine::Json reply = e.data;
        if (auto self = weak.lock()) self->removeEventListener(*handle);
        const int code = static_cast<int>(JsonRecord::getInt(reply, "code", 0));
        if (code != 1) {
            engine::logf("ChatServer: ChatAction.{} answered code {}", name, code);
            Common::showCodeInfo(code);
            return;
        }
        if (run) run(JsonRecord::field(reply, "data"));
    });
    send(link, method.c_str(), data, callback.c_str());
}

// The chat server: who a chat link is comes from its session key alone (the
// fields a client claims in loginInit are not read); lines go to everyone
// (world), to the sender's army group, or to the named player and the
// sender, never to a player who blocked the sender; the sender always gets
// its own line back. A login is answered with the recent world lines.
#include <algorithm>
#include <ctime>
#include <deque>

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

// Lines longer than this are cut (bytes; a cut inside a character is left to the client's repair).
constexpr size_t kMaxContent = 512;
constexpr size_t kRecentLines = 10;
constexpr int kBlockLimit = 50;

struct ChatUser {
    int64_t playerId = 0;
    std::string name;
    int64_t guildId = 0;
    std::string guildName;
    int64_t job = 0, vip = 0, lv = 0, warLv = 0, combat = 0;
};

struct Blocked {
    int64_t id = 0;
    std::string name;
};

struct ChatState {
    std::mutex mu;
    std::map<int, ChatUser> users;                   // chat link -> who logged in on it
    std::map<int64_t, std::vector<Blocked>> blocks;  // player -> whom they blocked, kept across links
    std::deque<Json> recent;                         // the last world lines
};

std::string text(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// The role a session key belongs to: the role loaded with it, else the
// account's role (the first server's).
std::optional<int64_t> roleOfSession(World& world, const std::string& key) {
    if (key.empty()) return std::nullopt;
    if (auto id = world.resumable(key)) return id;
    auto account = world.accountOfSession(key);
    if (!account) return std::nullopt;
    auto acc = world.account(*account);
    if (!acc || acc->roles.empty()) return std::nullopt;
    return acc->roles.begin()->second;
}

ChatUser userOf(World& world, int64_t playerId) {
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    ChatUser u;
    u.playerId = playerId;
    u.name = text(info, "name");
    u.guildId = intField(info, "guildId").value_or(0);
    u.guildName = text(info, "guildName");
    u.job = intField(info, "job").value_or(0);
    u.vip = intField(info, "vipLv").value_or(0);
    u.lv = intField(info, "lv").value_or(0);
    u.warLv = intField(info, "warLv").value_or(0);
    u.combat = intField(info, "comat").value_or(0);
    return u;
}

bool blocks(const ChatState& s, int64_t who, int64_t sender) {
    auto it = s.blocks.find(who);
    if (it == s.blocks.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const Blocked& b) { return b.id == sender; });
}

std::string clockText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[8];
    std::strftime(buf, sizeof buf, "%H:%M", &tm);
    return buf;
}

Json lineOf(const ChatUser& from, int channel, int type, const std::string& content, const std::string& toName,
            const Json& recordId) {
    return Json{{"fromId", from.playerId},
                {"fromName", from.name},
                {"toName", toName},
                {"channel", channel},
                {"type", type},
                {"content", formEncode(content)},
                {"time", clockText()},
                {"job", from.job},
                {"warLv", from.warLv},
                {"vip", from.vip},
                {"lv", from.lv},
                {"combat", from.combat},
                {"guildName", from.guildName},
                {"recordId", recordId}};
}

Reply framesTo(const std::vector<int>& links, const std::string& name, const Json& body) {
    Reply r;
    for (int id : links) {
        Frame f;
        f.name = name;
        f.body = body;
        f.to = id;
        r.frames.push_back(std::move(f));
    }
    return r;
}

}  // namespace

void addChatHandlers(TcpHandlers& into, DevServer::Impl& impl) {
    auto state = std::make_shared<ChatState>();
    World& world = impl.world;
    impl.onClose.push_back([state](Side side, int id) {
        if (side != Side::Chat) return;
        std::lock_guard lk(state->mu);
        state->users.erase(id);
    });

    // {sessionKey, ...} -> {state 1, who the server knows the player as}, then the recent world lines.
    into[{"ChatAction", "loginInit"}] = [state, &world](const TcpRequest& req) {
        const auto id = roleOfSession(world, text(req.data, "sessionKey"));
        if (!id || !world.playerInfo(*id)) return Reply::ok({{"state", 0}});
        const ChatUser u = userOf(world, *id);
        Json recent = Json::array();
        {
            std::lock_guard lk(state->mu);
            state->users[req.connection] = u;
            for (const auto& l : state->recent) recent.push_back(l);
        }
        Reply r = Reply::ok({{"state", 1},
                             {"name", u.name},
                             {"guildId", u.guildId},
                             {"guildName", u.guildName},
                             {"job", u.job},
                             {"vip", u.vip}});
        if (!recent.empty()) r.thenPush("chatInfos", {{"infos", recent}});
        return r;
    };

    into[{"ChatAction", "heart"}] = [](const TcpRequest&) { return Reply::ok(); };

    // {channel, content, toName, type, recordId} -> a "chat" frame to each who may read it.
    into[{"ChatAction", "sendMsg"}] = [state](const TcpRequest& req) {
        const int64_t channel = intField(req.data, "channel").value_or(0);
        const int64_t type = intField(req.data, "type").value_or(1);
        std::string content = text(req.data, "content");
        const std::string toName = text(req.data, "toName");
        Reply refused;
        refused.frames.push_back(Frame{});
        refused.frames.front().name = "chat";
        auto refuse = [&](int32_t code) {
            refused.frames.front().code = code;
            return refused;
        };
        std::lock_guard lk(state->mu);
        auto me = state->users.find(req.connection);
        if (me == state->users.end()) return refuse(codes::kNoSession);
        const ChatUser& from = me->second;
        if (channel < 1 || channel > 3 || (type != 1 && type != 3 && type != 4) || content.empty()) {
            return refuse(codes::kInvalid);
        }
        if (channel == 2 && from.guildId == 0) return refuse(codes::kNotMet);
        if (channel == 3 && (toName.empty() || toName == from.name)) return refuse(codes::kInvalid);
        if (content.size() > kMaxContent) content.resize(kMaxContent);
        const Json& rec = memberOf(req.data, "recordId");
        const Json recordId = rec.is_number_integer() ? rec : Json("");
        const Json line = lineOf(from, static_cast<int>(channel), static_cast<int>(type), content, toName, recordId);
        std::vector<int> to;
        for (const auto& [link, u] : state->users) {
            bool reads = false;
            if (u.playerId == from.playerId) {
                reads = true;  // the sender, on every link it has
            } else if (channel == 1) {
                reads = true;
            } else if (channel == 2) {
                reads = u.guildId == from.guildId;
            } else {
                reads = u.name == toName;
            }
            if (reads && u.playerId != from.playerId && blocks(*state, u.playerId, from.playerId)) reads = false;
            if (reads) to.push_back(link);
        }
        if (channel == 1) {
            state->recent.push_back(line);
            while (state->recent.size() > kRecentLines) state->recent.pop_front();
        }
        return framesTo(to, "chat", line);
    };

    into[{"ChatAction", "showShield"}] = [state](const TcpRequest& req) {
        std::lock_guard lk(state->mu);
        auto me = state->users.find(req.connection);
        if (me == state->users.end()) return Reply::withCode(codes::kNoSession);
        Json rows = Json::array();
        for (const auto& b : state->blocks[me->second.playerId]) rows.push_back({{"shieldId", b.id}, {"name", b.name}});
        return Reply::ok({{"shieldVOs", rows}, {"nowCount", rows.size()}, {"allCount", kBlockLimit}});
    };

    // {shieldId, shieldName}: a player to block -> {state 1}; state 0 when already blocked or the list is full.
    into[{"ChatAction", "shieldChatPlayer"}] = [state, &world](const TcpRequest& req) {
        const int64_t id = intField(req.data, "shieldId").value_or(0);
        const std::string name = text(req.data, "shieldName");
        if (id <= 0 || name.empty()) return Reply::withCode(codes::kInvalid);
        std::lock_guard lk(state->mu);
        auto me = state->users.find(req.connection);
        if (me == state->users.end()) return Reply::withCode(codes::kNoSession);
        if (id == me->second.playerId) return Reply::withCode(codes::kInvalid);
        if (!world.playerInfo(id)) return Reply::withCode(codes::kGone);
        auto& list = state->blocks[me->second.playerId];
        const bool has = std::any_of(list.begin(), list.end(), [&](const Blocked& b) { return b.id == id; });
        if (has || static_cast<int>(list.size()) >= kBlockLimit) return Reply::ok({{"state", 0}});
        // The name the server knows, not the one the client sent.
        list.push_back({id, text(world.playerInfo(id).value_or(Json::object()), "name")});
        return Reply::ok({{"state", 1}});
    };

    // {unshieldId} -> {state 1} when it was on the list, else {state 0}.
    into[{"ChatAction", "unShieldChatPlayer"}] = [state](const TcpRequest& req) {
        const int64_t id = intField(req.data, "unshieldId").value_or(0);
        std::lock_guard lk(state->mu);
        auto me = state->users.find(req.connection);
        if (me == state->users.end()) return Reply::withCode(codes::kNoSession);
        auto& list = state->blocks[me->second.playerId];
        const auto before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Blocked& b) { return b.id == id; }), list.end());
        return Reply::ok({{"state", list.size() < before ? 1 : 0}});
    };
}

}  // namespace devserver
